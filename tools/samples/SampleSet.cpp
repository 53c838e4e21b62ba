/*
 * Writes the whole sample set under a given folder, using its subfolders "c:" and "d:" as the two
 * drives. Drive C gets the drive file pointing at D, the register, journal and statement exports.
 * Drive D gets the templates and the invoice importer's package files. writeWindowSamples
 * separately writes the sample invoices and customer files into another folder.
 */
#include "tools/samples/SampleSet.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/samples/CustomerSample.h"
#include "tools/samples/InvoiceImportSample.h"
#include "tools/samples/JournalSample.h"
#include "tools/samples/RegisterSample.h"
#include "tools/samples/SampleTemplates.h"

namespace fs = std::filesystem;

namespace samples {

namespace {
// Creates missing folders and truncates any existing file. A failed open or write leaves the
// stream bad and throws with the path.
void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}
}  // namespace

void writeSampleSet(const fs::path& dosdevices) {
    const fs::path c = dosdevices / "c:", d = dosdevices / "d:";
    writeBytes(c / "disco.ute", diskFile('D'));

    std::ostringstream documents;
    // The header comes back only after every document has been streamed, so its totals agree with
    // regi.tmp.
    const std::string header = writeRegister(RegisterOptions{}, documents);
    writeBytes(c / "qorn" / "regd.tmp", header);
    writeBytes(c / "qorn" / "regi.tmp", documents.str());
    // The same document bytes serve as regi1.tmp, because the records already carry the
    // sub-account.
    writeBytes(c / "qorn" / "regi1.tmp", documents.str());

    writeBytes(c / "qorn" / "giod.tmp", journalExport(JournalOptions{}));
    writeBytes(c / "qorn" / "mliq.tmp", statementRecord(true));

    writeListingTemplate(d / "qorn" / "coge" / "vuoto.pdf", "QORN");
    writeStatementTemplates(d / "qorn" / "coge", "QORN");
    for (const SampleFile& file : importerFiles()) writeBytes(d / file.path, file.bytes);
}

void writeWindowSamples(const fs::path& folder) {
    for (const SampleFile& invoice : sampleInvoices()) writeBytes(folder / "invoices" / invoice.path, invoice.bytes);
    writeBytes(folder / "customers" / "clienti.txt", customerSource());
    writeBytes(folder / "customers" / "cli_anagrafica.sql", customerTableSql());
}

}  // namespace samples
