/*
 * Builds the 1300-byte fixed-width records the register tests write as exports. Doc and Header put
 * each field at its 1-based export position and width into a FixedRecord, right-aligning the
 * amounts. RegisterFixture::put writes the header as regd.tmp and the documents back to back as
 * the document export. run then builds a RegisterForm over a fresh environment() and returns its
 * status, so put must come first for the program to find its files.
 */
#include "tests/reports/vatregister/RegisterFixture.h"

namespace registertest {

// Each VAT row takes a 77-byte block starting at 77 + 77k. For the second row, k = 1 gives p =
// 154: code at 154, taxable at 160, VAT at 172, description at 189 and text at 217, as in the
// layout test's second VAT line.
std::string Doc::record() const {
    samples::FixedRecord r(1300);
    r.put(2, date, 10).put(12, docDate, 10).put(22, number, 6).put(41, section, 3).put(44, protocol, 5);
    r.putRight(49, total, 12).put(73, field9, 2).put(75, field10, 2);
    for (size_t k = 0; k < vat.size(); ++k) {
        const int p = 77 + 77 * static_cast<int>(k);
        r.put(p, vat[k].code, 6).putRight(p + 6, vat[k].taxable, 12).putRight(p + 18, vat[k].vat, 12);
        r.put(p + 35, vat[k].description, 27).put(p + 63, vat[k].text, 14);
    }
    // Customer, sub-account code and name, and the amount at 727 are all written in every record.
    // The register reads 727 as field 64 and the sub-account layout reads it as field 66, so one
    // record serves both programs.
    r.put(616, customer, 20).put(695, subCode, 4).put(699, subName, 28).putRight(727, fallback, 12);
    return r.text();
}

std::string Header::record() const {
    samples::FixedRecord h(1300);
    h.put(2, "ALFA COMMERCIO S.R.L.", 34).put(39, "01234567890", 11).put(50, "RSSMRA80A01H501U", 16);
    h.put(66, "000042", 6).put(72, "ROMA (RM)", 16).put(88, "VIA APPIA 7", 24).put(112, "INGROSSO", 24);
    h.put(136, "COLONNE DEL REGISTRO", 132).put(400, lastPage, 4).put(404, "REGISTRO IVA VENDITE", 32);
    h.put(436, "2024", 4).put(443, pageNumbers, 1).putRight(444, std::to_string(documents), 6);
    h.put(450, "GENNAIO", 18);
    for (const auto& [field, text] : amounts) {
        // Fields 54 and up are 12-byte amounts in a row from 808; for example, field 57 goes to
        // 808 + 36 = 844.
        if (field >= 54) {
            h.putRight(808 + 12 * (field - 54), text, 12);
        } else {
            // Fields 22 to 53 come in groups of four that are 42 bytes apart: three 12-byte
            // amounts, then one 6-byte field. Field 25 gives g = 0, i = 3, so it goes to 508 with
            // width 6; field 26 gives g = 1, i = 0, so it goes to 514 with width 12.
            const int g = (field - 22) / 4, i = (field - 22) % 4;
            h.putRight(472 + 42 * g + 12 * i, text, i == 3 ? 6 : 12);
        }
    }
    h.put(1193, deferredVat, 10);
    return h.text();
}

// Returns n default documents that differ only in number, from "1" to n; n = 0 gives no documents.
std::vector<Doc> plainDocs(int n) {
    std::vector<Doc> docs(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) docs[static_cast<size_t>(i)].number = std::to_string(i + 1);
    return docs;
}

void RegisterFixture::put(const Header& header, const std::vector<Doc>& docs, const std::string& exportName) {
    putExport("regd.tmp", header.record());
    std::string bytes;
    // Records are joined with no separator, so document k starts at byte 1300 (k - 1); with no
    // documents, the export is written empty.
    for (const Doc& d : docs) bytes += d.record();
    putExport(exportName, bytes);
}

int RegisterFixture::run(const vatregister::RegisterVariant& variant) {
    vatregister::RegisterForm form(variant, environment());
    return form.run();
}

}  // namespace registertest
