/*
 * Builds a made-up general journal export from a seeded splitmix64 sequence: a header record
 * followed by one 1000-character record per operation, each operation a debit line balanced by
 * credit lines. journalExport draws causes, accounts and amounts from the constant tables in a
 * fixed order, builds the operation records first and the header afterwards, then returns the
 * header in front of them. journalHeadingFor squeezes a 152-column printed heading into the 132
 * characters the header stores. statementRecord builds a single VAT statement record that does not
 * depend on any seed.
 */
#include "tools/samples/JournalSample.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tools/samples/FixedRecord.h"
#include "tools/samples/SampleRandom.h"

namespace samples {

namespace {

struct Account {
    const char* code;
    const char* name;
};
constexpr std::array<Account, 10> kAccounts = {{
    {"1401", "Clienti Italia"},
    {"2601", "Fornitori Italia"},
    {"5801", "Erario c/IVA vendite"},
    {"5802", "Erario c/IVA acquisti"},
    {"7001", "Ricavi vendite merci"},
    {"6001", "Acquisti merci"},
    {"1801", "Banca Popolare c/c"},
    {"1701", "Cassa contanti"},
    {"6501", "Spese telefoniche"},
    {"6502", "Energia elettrica"},
}};

struct Cause {
    const char* code;
    const char* name;
};
// Each name is padded to 13 characters, the width of the cause name field at column 36.
constexpr std::array<Cause, 4> kCauses = {{
    {"001", "FATTURA VEND."},
    {"011", "FATTURA ACQ. "},
    {"031", "INCASSO      "},
    {"041", "PAGAMENTO    "},
}};

// Keeps only the last two digits and zero-pads them, so 5 gives "05" and 124 gives "24".
std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n % 100);
    return text;
}

}  // namespace

// Pads or cuts `printed` to 152 characters, then copies six slices by 1-based column into the
// 132-character heading and drops the rest. For example, "DESCRIZIONE" at printed column 40 lands
// at 30, "DARE" at 134 lands at 113 and "AVERE" at 148 at 128.
std::string journalHeadingFor(const std::string& printed) {
    std::string p = printed;
    p.resize(152, ' ');
    std::string h(132, ' ');
    auto from = [&](size_t hAt, size_t pAt, size_t length) { h.replace(hAt - 1, length, p.substr(pAt - 1, length)); };
    from(1, 1, 5);
    from(7, 9, 10);
    from(17, 19, 8);
    from(30, 40, 50);
    from(86, 107, 34);
    from(121, 141, 12);
    return h;
}

std::string journalExport(const JournalOptions& options) {
    // Every call to below advances this state, so the order of the draws below fixes every byte;
    // adding or moving a draw changes all the output after it.
    uint64_t state = options.seed;
    auto below = [&](int n) { return static_cast<int>(splitmix64(state) % static_cast<uint64_t>(n)); };
    std::string records;
    for (int n = 1; n <= options.operations; ++n) {
        FixedRecord r(1000);
        char number[16];
        std::snprintf(number, sizeof number, "%06d", 12000 + n);
        // Spreads the operations evenly over days 1 to 28 of January. With the default 200,
        // operation 1 falls on day 1 and operation 200 on 1 + 199 * 28 / 200 = 28.
        const int day = 1 + (n - 1) * 28 / std::max(1, options.operations);
        const std::string date = twoDigits(day) + "/01/24";
        const Cause& cause = kCauses[static_cast<size_t>(below(4))];
        r.put(2, number, 6).put(8, date, 8).put(16, date, 8).put(24, "   ", 3);
        r.put(27, std::to_string(100 + n), 6).put(33, cause.code, 3).put(36, cause.name, 13);
        r.put(81, "OPERAZIONE DEL " + date + " N." + std::to_string(n), 34);
        // A first line in debit, then the lines in credit that balance it; one operation in
        // fifty uses all eleven lines.
        const int lines = n % 50 == 0 ? 11 : 2 + below(3);
        // Between 1000 and 500999 cents.
        const long long total = 1000 + below(500000);
        long long remaining = total;
        for (int k = 0; k < lines; ++k) {
            const Account& account = kAccounts[static_cast<size_t>(below(static_cast<int>(kAccounts.size())))];
            long long inDebit = 0, inCredit = 0;
            if (k == 0) {
                inDebit = total;
            } else {
                // Each credit line but the last takes half of what is left and the last takes the
                // rest, so the credits always sum to the debit. For example, 1001 over two credit
                // lines gives 500 and 501.
                inCredit = k + 1 == lines ? remaining : remaining / 2;
                remaining -= inCredit;
            }
            // Line k takes 67 characters: its code at p, its debit at p + 5 and its credit at p +
            // 20. Later lines put their name in the 32 characters before the code. The first line
            // puts it at 49 instead, because p - 32 = 83 would overwrite the description at 81.
            // Eleven lines end at column 819.
            const int p = 115 + 67 * k;
            r.put(k == 0 ? 49 : 150 + 67 * (k - 1), account.name, 32).put(p, account.code, 5);
            // A zero amount leaves the field blank rather than printing 0.
            r.putRight(p + 5, inDebit ? amountText(inDebit) : "", 15);
            r.putRight(p + 20, inCredit ? amountText(inCredit) : "", 15);
        }
        records += r.text();
    }
    FixedRecord h(1000);
    h.put(2, "ESEMPIO S.R.L.", 34).put(36, "COMMERCIO ALL'INGROSSO", 24).put(60, "000001", 6);
    h.put(66, "VIA DEL CORSO 101", 24).put(90, "ROMA", 16).put(106, "00186", 5).put(111, "RM", 2);
    h.put(113, "01234567890", 11).put(124, "01234567890", 16).put(140, "DAL 01/01/2024 AL 31/01/2024", 30);
    h.put(170, "LIBRO GIORNALE", 68).put(239, "2024", 4);
    // The heading is laid out at its printed columns and only then compressed by
    // journalHeadingFor.
    std::string printed(152, ' ');
    auto at = [&](size_t column, const std::string& text) { printed.replace(column - 1, text.size(), text); };
    at(1, "N.OP.");
    at(9, "DATA REG.");
    at(19, "CAUS.");
    at(40, "DESCRIZIONE");
    at(57, "DATA DOC");
    at(67, "NUM.");
    at(74, "CONTO");
    at(118, "CODICE");
    at(134, "DARE");
    at(148, "AVERE");
    h.put(243, journalHeadingFor(printed), 132);
    h.putRight(375, std::to_string(options.lastPagePrinted), 6);
    h.putRight(393, amountText(123456789), 12).putRight(405, amountText(123456789), 12);
    // One more than the operation count, for example 201 with the default 200.
    h.putRight(424, std::to_string(options.operations + 1), 6);
    return h.text() + records;
}

// The first block's two leading fields are written at 130 and 132 above. Blocks 2 and 3 get
// "02"/"06" and "03"/"09" at their start. Every block then holds 15 right-aligned amounts of 9
// characters, where row r of block b is 1000 * (r + 1) * (b + 1) + 25 * r cents. For example, row
// 2 of the second block is 6050.
std::string statementRecord(bool fourPages) {
    FixedRecord r(600);
    r.put(2, "2024", 4).put(6, "01234567890ABCDE", 16).put(22, "01234567890", 11).put(33, "01", 2);
    r.put(35, "X", 1).put(36, "ROSSI MARIO", 16).put(52, "ESEMPIO S.R.L.", 34).put(87, "RM", 2);
    r.put(89, "ROMA", 16).put(105, "VIA DEL CORSO 1", 16).put(121, "1", 1).put(122, "16042024", 8);
    r.put(130, "01", 2).put(132, "03", 2).put(134, fourPages ? "1" : "0", 1);
    const int blocks[3][2] = {{130, 135}, {270, 274}, {409, 413}};
    for (int b = 0; b < 3; ++b) {
        if (b > 0) r.put(blocks[b][0], twoDigits(b + 1), 2).put(blocks[b][0] + 2, twoDigits(3 * b + 3), 2);
        for (int row = 0; row < 15; ++row)
            r.putRight(blocks[b][1] + 9 * row, amountText(1000LL * (row + 1) * (b + 1) + 25 * row), 9);
    }
    return r.text();
}

}  // namespace samples
