/*
 * Generates a seeded VAT sales register. RegisterGenerator makes 1300-character document records
 * one at a time, each with up to seven VAT lines. While doing so it adds the amounts to per-rate
 * sums, to three special sums and to a running total. header() writes those sums into the header
 * record, so it reflects only the documents made before it is called. writeRegister streams every
 * document first and returns the header last, and diskFile builds the 10-character drive record.
 */
#include "tools/samples/RegisterSample.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "tools/samples/FixedRecord.h"
#include "tools/samples/SampleRandom.h"

namespace samples {

namespace {

struct VatCode {
    const char* code;
    int ratePercent;  // -1: no VAT on this code
    const char* description;
    const char* text;  // printed in place of the VAT for codes 100 to 300
};
// The index matters: entries 0 to 3 are the four rate groups matching kRates in header(), and
// entries 4, 5 and 6 are routed by index to the exempt, article-eight and out-of-scope sums.
constexpr std::array<VatCode, 7> kCodes = {{
    {"22", 22, "IVA 22%", ""},
    {"10", 10, "IVA 10%", ""},
    {"4", 4, "IVA 4%", ""},
    {"5", 5, "IVA 5%", ""},
    {"150", -1, "ESENTE ART.10 DPR 633/72", "ESENTE ART.10"},
    {"201", -1, "NON IMP. ART.8 C.1 LETT.A", "N.I. ART.8"},
    {"310", -1, "FUORI CAMPO IVA ART.2", ""},
}};

constexpr std::array<const char*, 12> kCustomers = {
    "ROSSI MARIO",          "BIANCHI SRL",          "VERDI & FIGLI SNC", "FERRAMENTA NERI",
    "ALFA IMPIANTI SPA",    "GAMMA SERVIZI SRL",    "ESPOSITO LUCA",     "TRATTORIA DA GINO",
    "STUDIO TECNICO BRUNO", "EDILIZIA COLOMBO SRL", "COMUNE DI SORIANO", "ASL ROMA 5",
};

// The column heading of the register (header field 9), placed over the document line.
std::string columnHeading() {
    std::string h(132, ' ');
    // Columns here are 0-based offsets into the heading string.
    auto at = [&](size_t column, std::string_view text) { h.replace(column, text.size(), text); };
    at(0, "DATA REG.");
    at(11, "PROT.");
    at(16, "CLIENTE");
    at(37, "TIPO DOCUMENTO");
    at(58, "DATA DOC.");
    at(69, "NUMERO");
    at(76, "SZ");
    at(81, "IMPONIBILE");
    at(92, "COD.");
    at(102, "IMPOSTA");
    at(116, "TOTALE");
    return h;
}

// Turns a 0-based day of January to March 2024 (February has 29 days) into a date. For example, 31
// gives 01/02/2024 and 60 gives 01/03/2024. nextDocument keeps the day within 0 to 90.
std::string date(int dayOfQuarter) {
    static constexpr int kMonthDays[] = {31, 29, 31};
    int month = 0;
    while (month < 2 && dayOfQuarter >= kMonthDays[month]) dayOfQuarter -= kMonthDays[month++];
    char text[40];
    std::snprintf(text, sizeof text, "%02d/%02d/2024", dayOfQuarter + 1, month + 1);
    return text;
}

std::string amount12(long long cents) {
    FixedRecord r(12);
    r.putRight(1, amountText(cents), 12);
    return r.text();
}

}  // namespace

RegisterGenerator::RegisterGenerator(RegisterOptions options) : m_options(options), m_state(options.seed) {}

uint64_t RegisterGenerator::next() {
    return splitmix64(m_state);
}

std::string RegisterGenerator::nextDocument() {
    const int n = ++m_made;
    // Every 23rd document is a credit note (type 2, with negative amounts) and every 31st is
    // otherwise type 12. A number divisible by both, such as 713, is a credit note because 23 is
    // tested first.
    const int type = n % 23 == 0 ? 2 : n % 31 == 0 ? 12 : 1;
    const int sign = type == 2 ? -1 : 1;
    // Spreads the documents over days 0 to 90. With the default 300, document 300 gets 299 * 91 /
    // 300 = 90.
    const int day = static_cast<int>(static_cast<long long>(n - 1) * 91 / std::max(1, m_options.documents));
    FixedRecord r(1300);
    r.put(2, date(day), 10);
    // The document date is up to two days before registration, and only once the day is past 2.
    r.put(12, date(day > 2 ? day - below(3) : day), 10);
    r.put(22, std::to_string(n), 6);  // left-aligned: the program right-aligns it
    r.put(28, "IT0" + std::to_string(1000000000 + below(900000000)), 13);
    r.put(41, type == 2 ? "NC" : "A", 3);
    char protocol[8];
    std::snprintf(protocol, sizeof protocol, "%05d", n % 100000);
    r.put(44, protocol, 5);
    r.putRight(73, std::to_string(type), 2);
    r.putRight(75, std::to_string(type), 2);
    r.put(616, kCustomers[static_cast<size_t>(below(static_cast<int>(kCustomers.size())))], 20);

    // VAT lines: mostly one or two, now and then all seven.
    const int lines = n % 37 == 0 ? 7 : 1 + (below(10) < 3 ? 1 : 0) + (below(20) == 0 ? 1 : 0);
    long long total = 0;
    for (int k = 0; k < lines; ++k) {
        // The first line is code 22 seven times in ten and otherwise one of the four rate codes.
        // Later lines may take any of the seven codes, so a code can repeat within a document.
        const size_t c = k == 0 ? static_cast<size_t>(below(10) < 7 ? 0 : below(4))
                                : static_cast<size_t>(below(static_cast<int>(kCodes.size())));
        const VatCode& code = kCodes[c];
        const long long taxable = sign * (1000 + static_cast<long long>(below(250000)));
        // Adding ±50 before the truncating division rounds half away from zero. For example, 1234
        // at 22% gives (27148 + 50) / 100 = 271, and the credit note -1234 gives -271.
        const long long tax = code.ratePercent < 0 ? 0 : (taxable * code.ratePercent + (sign * 50)) / 100;
        // Each line takes 77 characters from column 77, so the seventh ends at 615, just before
        // the customer name at 616.
        const int p = 77 + 77 * k;
        r.put(p, code.code, 6);
        r.putRight(p + 6, amountText(taxable), 12);
        r.putRight(p + 18, amountText(tax), 12);
        r.put(p + 35, code.description, 27);
        r.put(p + 63, code.text, 14);
        total += taxable + tax;
        if (code.ratePercent > 0) {
            m_groupTaxable[c] += taxable;
            m_groupTax[c] += tax;
        } else if (c == 4) {
            m_exempt += taxable;
        } else if (c == 5) {
            m_articleEight += taxable;
        } else {
            m_outOfScope += taxable;
        }
    }
    r.putRight(49, amountText(total), 12);
    r.putRight(61, amountText(total), 12);
    // A progressive balance across all documents, written at column 727.
    m_runningTotal += total;
    r.put(695, "0412", 4);
    r.put(699, "CLIENTI ITALIA", 28);
    r.putRight(727, amountText(m_runningTotal), 12);
    return r.text();
}

std::string RegisterGenerator::header() const {
    FixedRecord h(1300);
    h.put(2, "ESEMPIO S.R.L.", 34);
    h.put(36, "001", 3);
    h.put(39, "01234567890", 11);
    h.put(50, "01234567890", 16);
    h.put(66, "000001", 6);
    h.put(72, "ROMA (RM)", 16);
    h.put(88, "VIA DEL CORSO 101", 24);
    h.put(112, "COMMERCIO ALL'INGROSSO", 24);
    h.put(136, columnHeading(), 132);
    h.putRight(400, std::to_string(m_options.lastPagePrinted), 4);
    h.put(404, "REGISTRO IVA VENDITE", 32);
    h.put(436, "2024", 4);
    h.put(443, "S", 1);
    h.putRight(444, std::to_string(m_made), 6);
    h.put(450, "GENNAIO - MARZO", 18);

    static constexpr const char* kRates[] = {"22.00", "10.00", "4.00", "5.00"};
    long long taxable = 0, tax = 0;
    for (int g = 0; g < 4; ++g) {
        // Four rate groups of 42 characters from 472, then four zero-filled groups. The numbered
        // fields follow at 808 (field 54) through 1180 (field 85).
        const int p = 472 + 42 * g;
        h.put(p, amount12(m_groupTaxable[g]));
        h.put(p + 12, amount12(m_groupTax[g]));
        h.put(p + 24, amount12(m_groupTaxable[g] + m_groupTax[g]));
        h.put(p + 36, kRates[g], 6);
        taxable += m_groupTaxable[g];
        tax += m_groupTax[g];
    }
    for (int g = 4; g < 8; ++g)
        for (int i = 0; i < 3; ++i) h.put(472 + 42 * g + 12 * i, amount12(0));
    // The taxable grand total also counts the exempt, article-eight and out-of-scope sums.
    taxable += m_exempt + m_articleEight + m_outOfScope;
    auto field = [&](int k, long long cents) { h.put(808 + 12 * (k - 54), amount12(cents)); };
    for (int k = 54; k <= 85; ++k) field(k, 0);
    field(54, taxable);
    field(55, tax);
    field(56, taxable + tax);
    field(57, m_exempt);
    field(59, m_articleEight);
    field(61, m_outOfScope);
    field(67, 35000);
    field(71, 12000);
    field(72, 2640);
    h.putRight(1193, amountText(14520), 10);
    return h.text();
}

std::string writeRegister(const RegisterOptions& options, std::ostream& documents) {
    RegisterGenerator generator(options);
    // The header is taken after all documents, so its totals and count cover the whole file.
    for (int i = 0; i < options.documents; ++i) documents << generator.nextDocument();
    return generator.header();
}

// The drive letter and a colon, padded to 10 characters.
std::string diskFile(char drive) {
    FixedRecord r(10);
    r.put(1, std::string(1, drive) + ":", 2);
    return r.text();
}

}  // namespace samples
