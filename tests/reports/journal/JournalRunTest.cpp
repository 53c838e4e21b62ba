// Whole runs of the journal program, read back through qpdf and pdftotext.
#include <gtest/gtest.h>

#include "reports/common/AmountFormat.h"
#include "reports/journal/JournalLayout.h"
#include "tests/reports/journal/JournalFixture.h"
#include "tests/support/PdfTools.h"

using journaltest::AccountLine;
using journaltest::JournalFixture;
using journaltest::JournalHeader;
using journaltest::Operation;
using reporttest::DrawnText;

namespace {

// The two amounts after `label` on every line of the page that carries it.
std::vector<std::pair<std::string, std::string>> totalsAfter(const std::vector<std::string>& lines,
                                                             const std::string& label) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const std::string& line : lines) {
        const size_t at = line.find(label);
        if (at == std::string::npos) continue;
        const std::vector<std::string> t = reporttest::words(line.substr(at + label.size()));
        found.push_back({t.size() > 0 ? t[0] : "", t.size() > 1 ? t[1] : ""});
    }
    return found;
}

// Operation n with a first line in debit and two lines in credit that balance it.
Operation operation(int n) {
    Operation o;
    o.docNumber = std::to_string(n);
    const long long cents = 100000 + 1234 * n;
    o.lines = {{"Clienti Italia", "1401", samples::amountText(cents), ""},
               {"Ricavi", "7001", "", samples::amountText(cents - cents / 5)},
               {"Erario c/IVA", "5801", "", samples::amountText(cents / 5)}};
    return o;
}

TEST(JournalRun, TotalsCarryFromPageToPageAndEndAsTheSums) {
    JournalFixture f;
    f.putTemplate();
    std::vector<Operation> ops;
    long long debit = 100000, credit = 100000;  // brought forward: 1000.00 each
    for (int n = 1; n <= 45; ++n) {
        ops.push_back(operation(n));
        debit += 100000 + 1234 * n;
        credit += 100000 + 1234 * n;
    }
    ops[7].lines[2].credit = "-0.01";  // a negative amount enters the totals with its sign
    credit -= (100000 + 1234 * 8) / 5 + 1;
    f.put(JournalHeader{}, ops);
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.log.str(), "");
    EXPECT_TRUE(f.fake.messages.shown().empty());
    std::string report;
    ASSERT_EQ(testsupport::qpdfCheck(f.pdf(), &report), 0) << report;
    EXPECT_EQ(f.fake.viewer.opened, std::vector<std::filesystem::path>{f.pdf()});

    // 45 operations of four rows: 180 rows, 55 a page.
    const int pages = reporttest::pageCount(f.pdf());
    ASSERT_EQ(pages, 4);
    std::pair<std::string, std::string> carried = {"1.000,00", "1.000,00"};
    for (int page = 1; page <= pages; ++page) {
        const std::vector<std::string> lines = reporttest::pageLines(f.pdf(), page);
        EXPECT_TRUE(reporttest::hasLine(lines, "Pagina n. " + std::to_string(41 + page) + "/2024", true));
        EXPECT_TRUE(reporttest::hasLine(lines, "MODELLOVUOTO", true)) << page;
        const auto riporto = totalsAfter(lines, "RIPORTO TOTALI");
        ASSERT_EQ(riporto.size(), page < pages ? 2u : 1u) << page;
        EXPECT_EQ(riporto[0], carried) << "head of page " << page;
        if (page < pages) carried = riporto[1];
    }
    const auto final = totalsAfter(reporttest::pageLines(f.pdf(), pages), "TOTALI GIORNALE");
    ASSERT_EQ(final.size(), 1u);
    EXPECT_EQ(final[0].first, reporttest::squeezed(reports::formattaimportomigliaia(reports::splitCents(debit))));
    EXPECT_EQ(final[0].second, reporttest::squeezed(reports::formattaimportomigliaia(reports::splitCents(credit))));
}

TEST(JournalRun, RowsAndTheRuleOverTheBlankRow) {
    JournalFixture f;
    std::vector<Operation> ops(3);
    ops[0].lines.resize(1);  // line 2 blank: the first line and a blank row under the rule
    ops[1].lines.clear();
    for (int k = 0; k < 11; ++k) ops[1].lines.push_back({"Conto " + std::to_string(k), "12   ", "1.00", ""});
    ops[2].number = "099999";
    ops[2].description = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    f.put(JournalHeader{}, ops);
    EXPECT_EQ(f.run(), 0);
    const auto pages = reporttest::drawnTexts(f.pdf());
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::pair<double, std::string>> body;  // (y in cm, text) below the header
    for (const DrawnText& t : pages[0])
        if (reporttest::centimetres(t.y) > 2.95) body.push_back({reporttest::centimetres(t.y), t.text});
    auto rowOf = [](double y) { return static_cast<int>(std::lround((y - 3.1) / 0.3)); };
    ASSERT_GE(body.size(), 17u);
    // Operation 1: first line on row 0, blank row 1, the rule over row 1.
    EXPECT_EQ(rowOf(body[0].first), 0);
    EXPECT_EQ(body[1].second, std::string(32 + 12 + 5, ' ') + std::string(30, ' '));
    EXPECT_EQ(rowOf(body[1].first), 1);
    EXPECT_EQ(body[2].second, std::string(153, '-'));
    EXPECT_EQ(rowOf(body[2].first), 1);
    // Operation 2: eleven lines and a blank twelfth row: rows 2 to 13, the rule over row 13.
    EXPECT_EQ(rowOf(body[3].first), 2);
    EXPECT_EQ(body[4].second.substr(0, 7), "CONTO 1");
    EXPECT_EQ(body[4].second.substr(44, 5), "   12");  // the account right-aligned in 5
    EXPECT_EQ(rowOf(body[14].first), 13);
    EXPECT_EQ(body[14].second, std::string(12 + 30, ' '));  // line 12 lies beyond the record's fields
    EXPECT_EQ(body[15].second, std::string(153, '-'));
    EXPECT_EQ(rowOf(body[15].first), 13);
    // Operation 3 from row 14: its number without the first character, its description cut to 21.
    EXPECT_EQ(rowOf(body[16].first), 14);
    EXPECT_EQ(body[16].second.substr(0, 5), "99999");
    EXPECT_EQ(body[16].second.substr(34, 22), "ABCDEFGHIJKLMNOPQRSTU ");
    // The journal's totals under the last rule: the rule on the next row, the totals 0.3 lower.
    EXPECT_EQ(body[body.size() - 4].second, std::string(153, '-'));
    EXPECT_EQ(body[body.size() - 3].second, "TOTALI GIORNALE");
    EXPECT_NEAR(body[body.size() - 3].first - body[body.size() - 4].first, 0.3, 1e-3);
}

TEST(JournalRun, AFullPageGoesOnWithTheNextLineGroup) {
    // 13 operations of four rows fill rows 0 to 51; the 14th takes rows 52 to 54 and its blank
    // fourth row is the first row of page 2, under its rule.
    JournalFixture f;
    std::vector<Operation> ops;
    for (int n = 1; n <= 15; ++n) ops.push_back(operation(n));
    f.put(JournalHeader{}, ops);
    EXPECT_EQ(f.run(), 0);
    const auto pages = reporttest::drawnTexts(f.pdf());
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::pair<double, std::string>> second;
    for (const DrawnText& t : pages[1])
        if (reporttest::centimetres(t.y) > 2.95) second.push_back({reporttest::centimetres(t.y), t.text});
    ASSERT_GE(second.size(), 3u);
    EXPECT_NEAR(second[0].first, 3.1, 1e-3);
    EXPECT_EQ(second[0].second, std::string(79, ' '));
    EXPECT_EQ(second[1].second, std::string(153, '-'));
    EXPECT_NEAR(second[1].first, 3.1, 1e-3);
    EXPECT_EQ(second[2].second.substr(0, 5), "12345");  // operation 15 on row 1
    EXPECT_NEAR(second[2].first, 3.4, 1e-3);
    // Page 1 ends with its 55th row at 19.3 and the foot at 19.6 and 19.9.
    std::vector<double> ys;
    for (const DrawnText& t : pages[0]) ys.push_back(reporttest::centimetres(t.y));
    ASSERT_GE(ys.size(), 4u);
    EXPECT_NEAR(ys[ys.size() - 4], 19.6, 1e-3);
    EXPECT_NEAR(ys[ys.size() - 1], 19.9, 1e-3);
}

TEST(JournalRun, BroughtForwardTotalsAreRoundedToCents) {
    struct Case {
        std::string stored;
        std::string printed;
    };
    const Case cases[] = {{"     1234.56", "1.234,56"}, {"1234.565", "1.234,56"},
                          {"1234.566", "1.234,57"},     {"", ""},
                          {"-50.5", "50,50-"},          {"2000000000", "2000000000,00"}};
    for (const Case& c : cases) {
        JournalFixture f;
        JournalHeader header;
        header.debit = c.stored;
        header.lastRecord = 1;  // no operation
        f.put(header, {});
        EXPECT_EQ(f.run(), 0) << c.stored;
        const auto lines = reporttest::pageLines(f.pdf(), 1);
        const auto riporto = totalsAfter(lines, "RIPORTO TOTALI");
        ASSERT_EQ(riporto.size(), 1u);
        EXPECT_EQ(riporto[0].first, c.printed.empty() ? "1.000,00" : c.printed) << c.stored;
        EXPECT_EQ(totalsAfter(lines, "TOTALI GIORNALE")[0], riporto[0]);
    }
}

TEST(JournalRun, TheLastRecordOfTheHeaderAndTheEndOfTheExport) {
    struct Case {
        int lastRecord;
        int operations;
        int printed;
        int status;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {4, 3, 3, 0, {}}, {3, 3, 2, 0, {}},
        {1, 3, 0, 0, {}},  // no operation to print: none is read
        {0, 3, 0, 0, {}}, {6, 3, 3, 1, {"Errore di lettura tipo  62 nel file binario C:\\qorn\\giod.tmp al record  5"}},
    };
    for (const Case& c : cases) {
        JournalFixture f;
        std::vector<Operation> ops;
        for (int n = 1; n <= c.operations; ++n) ops.push_back(operation(n));
        JournalHeader header;
        header.lastRecord = c.lastRecord;
        f.put(header, ops);
        EXPECT_EQ(f.run(), c.status) << c.lastRecord;
        EXPECT_EQ(f.fake.messages.texts(), c.messages) << c.lastRecord;
        EXPECT_EQ(f.fake.viewer.opened.size(), c.status == 0 ? 1u : 0u);
        int printed = 0;
        for (const std::string& line : reporttest::pageLines(f.pdf(), 1)) printed += line.starts_with("12345") ? 1 : 0;
        EXPECT_EQ(printed, c.printed) << c.lastRecord;
    }
}

TEST(JournalRun, AMissingExportGivesOnePageAndFails) {
    JournalFixture f;
    f.putExport("other.tmp", "");
    EXPECT_EQ(f.run(), 1);
    ASSERT_EQ(f.fake.messages.texts(),
              std::vector<std::string>{"Errore di lettura tipo  62 nel file binario C:\\qorn\\giod.tmp al record  1"});
    EXPECT_EQ(f.fake.messages.shown()[0].caption, "Darvel");
    EXPECT_TRUE(f.fake.viewer.opened.empty());
    const auto out = f.output("Giornale  .pdf");
    ASSERT_EQ(testsupport::qpdfCheck(out), 0);
    EXPECT_EQ(reporttest::pageCount(out), 1);
    const auto lines = reporttest::pageLines(out, 1);
    EXPECT_TRUE(reporttest::hasLine(lines, "RIPORTO TOTALI"));  // blank totals
    EXPECT_TRUE(reporttest::hasLine(lines, "TOTALI GIORNALE"));
    EXPECT_TRUE(reporttest::hasLine(lines, "Pagina n. 1/", true));
}

TEST(JournalRun, ATotalThatWouldPassTheRangeOfSumsNamesTheTotalAndWhereItHappened) {
    JournalFixture f;
    f.putTemplate();
    // Amounts have cents up to 10^16: ten of 9.9 x 10^15 pass the range of a total in cents.
    Operation o;
    o.lines = {{"Clienti Italia", "1401", "9.9E15", ""}, {"Ricavi", "7001", "", "9.9E15"}};
    f.put(JournalHeader{}, std::vector<Operation>(10, o));
    EXPECT_EQ(f.run(), 1);
    EXPECT_TRUE(f.fake.viewer.opened.empty());
    const std::string tail =
        " supera il massimo dei totali (92233720368547758.07): l'importo resta fuori dal totale, che da qui è "
        "incompleto. Correggerlo nel gestionale e rifare l'esportazione\n";
    EXPECT_EQ(f.log.str(), "darvel: C:\\qorn\\giod.tmp, record 11, campo " +
                               std::to_string(journal::accountFields(0).debit) +
                               ": con l'importo \"9.9E15\" il totale dare" + tail +
                               "darvel: C:\\qorn\\giod.tmp, record 11, campo " +
                               std::to_string(journal::accountFields(1).credit) +
                               ": con l'importo \"9.9E15\" il totale avere" + tail +
                               "darvel: 2 passi saltati in tutto\n"
                               "darvel: PDF scritto in \"" +
                               f.pdf().string() + "\" con i problemi detti sopra; nessun visualizzatore avviato\n");
    // The totals keep the amounts that fitted: 1000.00 brought forward and nine operations.
    // (The journal format gives such totals more width than lies between the two columns.)
    int drawn = 0;
    const std::vector<std::vector<DrawnText>> pages = reporttest::drawnTexts(f.pdf());
    for (const DrawnText& t : pages.back())
        drawn += t.text == std::string(10, ' ') + "89100000000001000,00 " ? 1 : 0;
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(testsupport::qpdfCheck(f.pdf()), 0);
}

}  // namespace
