/*
 * Builds byte images of the package's fixed-length files from small tables. Each file is made of
 * records shaped by `record`, which places texts at 1-based positions in a filled string.
 * `writeCompanies` writes company files under `coge` itself. The other builders return the bytes
 * for a test to write wherever it needs them.
 */
#include "tests/invoiceimport/PackageBuilder.h"

#include <algorithm>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace pellirontest {

// Each text overwrites from its 1-based position. A text that runs past the end lengthens the
// string, and the final resize cuts it back to `length`. For example, record(5, {{4,"abc"}}) gives
// "   abc" and then "   ab".
std::string record(size_t length, const Fields& fields, char fill) {
    std::string r(length, fill);
    for (const auto& [position, text] : fields) r.replace(position - 1, text.size(), text);
    r.resize(length, fill);
    return r;
}

fs::path coge(const fs::path& drive) {
    return drive / "qorn" / "coge";
}

void writeCompanies(const fs::path& drive, const std::vector<Company>& companies) {
    for (const Company& c : companies) {
        const std::string n = std::to_string(c.number);
        // Record 1 holds the in-use mark, the name, the tax code and the VAT number. Records 2 to
        // `records` are blank, except record 10, which holds `chartKind` at 178; with fewer than
        // 10 records that byte is never written.
        std::string bytes = record(600, {{1, c.inUse ? "$" : " "}, {3, c.name}, {134, c.taxCode}, {150, c.vatNumber}});
        for (int r = 2; r <= c.records; ++r)
            bytes += record(600, r == 10 ? Fields{{178, byteValue(c.chartKind)}} : Fields{});
        // The file name joins "dittg", the company number and its suffix, e.g.
        // coge/12/dittg12.024.
        testsupport::writeFile(coge(drive) / n / ("dittg" + n + c.suffix), bytes);
    }
}

std::string chart(const std::vector<Account>& accounts) {
    int last = 0;
    for (const Account& a : accounts) last = std::max(last, a.number);
    // Sized to the highest account number, so account n occupies bytes (n-1)*500 to n*500-1.
    // Numbers not listed stay all blanks, and an empty list gives an empty file.
    std::string bytes(static_cast<size_t>(last) * 500, ' ');
    for (const Account& a : accounts)
        bytes.replace(static_cast<size_t>(a.number - 1) * 500, 500,
                      record(500, {{1, a.inUse ? "$" : " "},
                                   {4, a.name},
                                   {62, byteValue(a.kind)},
                                   {76, byteValue(a.idKind)},
                                   {88, a.identifier}}));
    return bytes;
}

std::string causali(const std::vector<std::pair<int, std::string>>& descriptions, int records) {
    std::string bytes;
    // Every record carries "$", even one without a description. If a code appears twice, the later
    // description wins.
    for (int n = 1; n <= records; ++n) {
        std::string text;
        for (const auto& [code, description] : descriptions)
            if (code == n) text = description;
        bytes += record(100, {{1, "$"}, {2, text}});
    }
    return bytes;
}

std::string codiciIva(const std::vector<std::string>& descriptions) {
    Fields fields{{1, "$"}};
    // Description i goes at 15*(i+1)-13: positions 2, 17, 32 and so on, one 15-character slot each
    // after the "$".
    for (size_t i = 0; i < descriptions.size(); ++i) fields.push_back({15 * (i + 1) - 13, descriptions[i]});
    return record(600, fields);
}

std::string raccordo(const std::vector<std::string>& codes, const std::vector<std::string>& accounts) {
    // Codes and accounts are joined as given, with no padding, so the caller passes them at their
    // stored widths.
    std::string r = "$";
    for (const std::string& c : codes) r += c;
    for (const std::string& a : accounts) r += a;
    return r + " ";
}

std::string queueRecord(const std::string& key, const Fields& fields) {
    std::string r = record(600, {{1, "$"}, {265, key}, {300, "0"}, {423, "000000000"}});
    // Index 437 is position 438. The 163 bytes up to position 600 become NUL after the key fields
    // are placed, and `fields` are placed afterwards so they can overwrite those NULs.
    r.replace(437, 163, std::string(163, '\0'));
    for (const auto& [position, text] : fields) r.replace(position - 1, text.size(), text);
    return r;
}

std::string cancelledRecord() {
    return "$" + std::string(599, 'X');
}

}  // namespace pellirontest
