#pragma once
// The whole sample installation: the package's files in a dosdevices folder, and beside it
// the files a user picks in the two windows.
#include <filesystem>

namespace samples {

/// Writes into `dosdevices`: on drive C the drive file (naming D: as the data drive) and the
/// exports, on drive D the template pages and the files the invoice importer reads.
void writeSampleSet(const std::filesystem::path& dosdevices);

/// Writes into `folder` the files picked in the windows: the FatturaPA invoices in
/// invoices/, and in customers/ the customer importer's source file clienti.txt and
/// cli_anagrafica.sql, which makes its SQLite destination.
void writeWindowSamples(const std::filesystem::path& folder);

}  // namespace samples
