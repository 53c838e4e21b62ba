#pragma once
// What the invoice importer reads on the sample installation: the package's files on the data
// drive (year, companies, charts of accounts, transaction and VAT codes, the link table of
// document kinds, an import queue) and three FatturaPA invoices between the sample companies
// and their customers and suppliers.
#include <filesystem>
#include <string>
#include <vector>

namespace samples {

/// A file of the sample: its path, relative to the folder it goes into, and its bytes.
struct SampleFile {
    std::filesystem::path path;
    std::string bytes;
};

/// The package's files that the invoice importer reads, by their paths on the data drive:
/// RIVUV/anno1.dat (2024), and in qorn/coge the companies 1 and 2 with their charts of
/// accounts, causa, peivg, racfe.dat and the import queue of company 1 holding two invoices.
std::vector<SampleFile> importerFiles();

/// The sample invoices, by their file names (XML in UTF-8): a sale of company 1 with two VAT
/// rates and a row excluded from VAT (Natura N1); a bill of company 2 to company 1 with a
/// pension-fund contribution and a withholding; a purchase of company 1 from a supplier whose
/// name holds an apostrophe.
std::vector<SampleFile> sampleInvoices();

}  // namespace samples
