// The periodic VAT statement: its record, its pages and each text at its place.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Text.h"
#include "reports/vatstatement/StatementForm.h"
#include "tests/reports/support/ReportFixture.h"
#include "tests/support/PdfTools.h"
#include "tools/samples/FixedRecord.h"

using reporttest::DrawnText;

namespace {

// A record whose every field holds a text of its own: "Fnn" cut or padded to the field.
std::string statementRecord(const std::string& field16, const std::string& field7 = "ALFA SNC") {
    // The record is 600 characters. A field of three or more characters gets "F" plus its number;
    // shorter fields get the bare number, cut or padded to fit.
    const reports::RecordLayout& layout = vatstatement::statementLayout();
    samples::FixedRecord r(600);
    for (const reports::FieldPlace& f : layout.fields())
        r.put(f.position, (f.length >= 3 ? "F" : "") + std::to_string(f.field), f.length);
    // Overrides the code (field 2), the name (field 7), the date (field 13) and field 16, which
    // the tests use to pick the page count.
    r.put(6, "ABCDEFGHIJKLMNOP", 16).put(52, field7, 34).put(122, "31122024", 8).put(134, field16, 1);
    // Position 35 is field 5, so "Z" replaces the "5" written above.
    r.put(35, "Z", 1);
    return r.text();
}

// Each template holds a marker text, MODELLOLIQ1 or MODELLOLIQ2, so a page's background can be
// told apart in its extracted lines.
struct StatementFixture : reporttest::ReportFixture {
    StatementFixture() {
        putDiskFile('E');
        putTemplate("liq1.pdf", "MODELLOLIQ1", 'E');
        putTemplate("liq2.pdf", "MODELLOLIQ2", 'E');
    }
    int run() {
        vatstatement::StatementForm form(environment());
        return form.run();
    }
};

// The place of `text` (blanks around it aside) on `page` in cm, or (-1, -1).
std::pair<double, double> placeOf(const std::vector<DrawnText>& page, const std::string& text) {
    // Blanks are trimmed on both sides and the first match wins, so a text drawn twice on a page
    // reports only its first place.
    for (const DrawnText& t : page)
        if (platform::trim(t.text) == platform::trim(text))
            return {reporttest::centimetres(t.x), reporttest::centimetres(t.y)};
    // (-1, -1) fails any EXPECT_NEAR against a place on the page.
    return {-1, -1};
}

TEST(Statement, RecordFields) {
    const reports::RecordLayout& layout = vatstatement::statementLayout();
    // The places below follow three blocks, one at 135, one at 270 and one at 409. The first is
    // fifteen 9-character fields (17 to 31: 135 + 14 × 9 = 261). Each later block has two
    // 2-character fields and then fifteen 9-character ones.
    ASSERT_EQ(layout.fields().size(), 65u);
    struct Place {
        int field, position, length;
    };
    const Place places[] = {{1, 2, 4},    {2, 6, 16},   {3, 22, 11},  {4, 33, 2},   {5, 35, 1},    {6, 36, 16},
                            {7, 52, 34},  {8, 86, 1},   {9, 87, 2},   {10, 89, 16}, {11, 105, 16}, {12, 121, 1},
                            {13, 122, 8}, {14, 130, 2}, {15, 132, 2}, {16, 134, 1}, {17, 135, 9},  {31, 261, 9},
                            {32, 270, 2}, {33, 272, 2}, {34, 274, 9}, {48, 400, 9}, {49, 409, 2},  {50, 411, 2},
                            {51, 413, 9}, {65, 539, 9}};
    for (const Place& p : places) {
        EXPECT_EQ(layout.field(p.field).position, p.position) << p.field;
        EXPECT_EQ(layout.field(p.field).length, p.length) << p.field;
    }
    // Each character is followed by a blank, so 16 characters give 32; an empty code gives 16
    // blanks.
    EXPECT_EQ(vatstatement::spacedCode("ABCDEFGHIJKLMNOP"), "A B C D E F G H I J K L M N O P ");
    EXPECT_EQ(vatstatement::spacedCode(""), std::string(16, ' '));
}

TEST(Statement, TwoOrFourPagesOverTheirTemplates) {
    struct Case {
        std::string field16;
        int pages;
        double secondShortX;
    };
    // Only "1" in field 16 gives four pages. "0", a blank and "2" give two, and field 15 then
    // moves from x 5.7 to 8.6.
    for (const Case& c : {Case{"1", 4, 5.7}, Case{"0", 2, 8.6}, Case{" ", 2, 8.6}, Case{"2", 2, 8.6}}) {
        StatementFixture f;
        f.putExport("mliq.tmp", statementRecord(c.field16));
        EXPECT_EQ(f.run(), 0);
        EXPECT_EQ(f.log.str(), "");
        // The name is "Iva periodica ", field 7's first ten characters ("ALFA SNC" padded to 10)
        // and " .pdf".
        const auto pdf = f.output("Iva periodica ALFA SNC   .pdf");
        // The statement must be the only output file.
        ASSERT_EQ(f.onlyOutput(), pdf);
        std::string report;
        // qpdf checks the file's structure; on failure, report holds its messages for the failure
        // text.
        ASSERT_EQ(testsupport::qpdfCheck(pdf, &report), 0) << report;
        EXPECT_EQ(f.fake.viewer.opened.size(), 1u);
        ASSERT_EQ(reporttest::pageCount(pdf), c.pages) << c.field16;
        // Page 1 lies over liq1's template and every later page over liq2's.
        EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(pdf, 1), "MODELLOLIQ1", true));
        for (int page = 2; page <= c.pages; ++page)
            EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(pdf, page), "MODELLOLIQ2", true)) << page;
        const auto pages = reporttest::drawnTexts(pdf);
        ASSERT_EQ(pages.size(), static_cast<size_t>(c.pages));
        // Field 15 (2 characters, "15") on page 2.
        const auto second = placeOf(pages[1], "15");
        EXPECT_NEAR(second.first, c.secondShortX, 1e-3);
        EXPECT_NEAR(second.second, 5.8, 1e-3);
    }
}

TEST(Statement, EachTextAtItsPlace) {
    StatementFixture f;
    f.putExport("mliq.tmp", statementRecord("1"));
    EXPECT_EQ(f.run(), 0);
    const auto pages = reporttest::drawnTexts(f.onlyOutput());
    ASSERT_EQ(pages.size(), 4u);
    struct Expected {
        int page;
        std::string text;
        double x, y;
    };
    // The spaced code from field 2 is expected on pages 1, 2 and 4 at the same place.
    const std::string code = "A B C D E F G H I J K L M N O P ";
    // The date "31122024" is drawn as day, month and year at y 14.3. Each later page repeats one
    // block at the same places, shifted only by the fields it holds.
    const Expected expected[] = {
        {1, code, 9.2, 2.5},    {1, "F1", 6.6, 5.4},    {1, "F3", 8.0, 6.7},    {1, "F6", 8.0, 8.8},
        {1, "9", 19.4, 8.8},    {1, "F10", 8.0, 9.7},   {1, "F11", 8.0, 11.8},  {1, "1", 7.4, 12.7},
        {1, "31", 6.5, 14.3},   {1, "12", 7.3, 14.3},   {1, "2024", 8.1, 14.3}, {2, code, 9.2, 2.5},
        {2, "14", 16.5, 4.1},   {2, "F17", 12.3, 6.8},  {2, "F18", 17.3, 7.6},  {2, "F21", 12.3, 10.1},
        {2, "F22", 17.3, 10.1}, {2, "F29", 17.3, 16.1}, {2, "Z", 14.4, 16.1},   {2, "F30", 12.3, 16.9},
        {2, "F31", 17.3, 16.9}, {3, "32", 16.5, 4.1},   {3, "33", 5.7, 5.8},    {3, "F34", 12.3, 6.8},
        {3, "F48", 17.3, 16.9}, {3, "Z", 14.4, 16.1},   {4, "49", 16.5, 4.1},   {4, "50", 5.7, 5.8},
        {4, "F51", 12.3, 6.8},  {4, "F65", 17.3, 16.9}, {4, code, 9.2, 2.5},
    };
    for (const Expected& e : expected) {
        const auto [x, y] = placeOf(pages[static_cast<size_t>(e.page - 1)], e.text);
        EXPECT_NEAR(x, e.x, 1e-3) << e.page << " " << e.text;
        EXPECT_NEAR(y, e.y, 1e-3) << e.page << " " << e.text;
    }
    // The counts make sure nothing is drawn beyond the places listed above.
    EXPECT_EQ(pages[0].size(), 11u);
    for (size_t p = 1; p < 4; ++p) EXPECT_EQ(pages[p].size(), 19u);
    for (const auto& page : pages)
        for (const DrawnText& t : page) EXPECT_EQ(t.size, 12.0f);
}

TEST(Statement, OutputNameFromTheFirstTenCharactersOfField7) {
    // An empty field 7 gives ten blanks in the name; a longer one is cut at ten characters ("ALFA
    // COSTR").
    for (const auto& [name, file] :
         {std::pair<std::string, std::string>{"", "Iva periodica " + std::string(10, ' ') + " .pdf"},
          {"ALFA COSTRUZIONI SRL", "Iva periodica ALFA COSTR .pdf"}}) {
        StatementFixture f;
        f.putExport("mliq.tmp", statementRecord("0", name));
        EXPECT_EQ(f.run(), 0);
        EXPECT_EQ(f.onlyOutput(), f.output(file));
    }
}

TEST(Statement, AShortRecordPrintsEmptyBoxesAndFails) {
    StatementFixture f;
    // One character short of the 600-character record.
    f.putExport("mliq.tmp", statementRecord("1").substr(0, 599));
    // The run returns 1 and shows one error message, yet a two-page file is still written, without
    // the ten-blank padding in its name and without being opened.
    EXPECT_EQ(f.run(), 1);
    ASSERT_EQ(f.fake.messages.texts(),
              std::vector<std::string>{"Errore di lettura tipo  62 nel file binario C:\\qorn\\mliq.tmp al record  1"});
    EXPECT_EQ(f.fake.messages.shown()[0].caption, "Ostrel");
    EXPECT_TRUE(f.fake.viewer.opened.empty());
    const auto pdf = f.output("Iva periodica  .pdf");
    ASSERT_EQ(testsupport::qpdfCheck(pdf), 0);
    EXPECT_EQ(reporttest::pageCount(pdf), 2);
}

// A missing template is logged and its pages are drawn with no background; the run still returns 0
// with all four pages and their fields.
TEST(Statement, AMissingTemplateLeavesItsPagesBlank) {
    StatementFixture f;
    std::filesystem::remove(f.fake.drive('e') / "qorn" / "coge" / "liq2.pdf");
    f.putExport("mliq.tmp", statementRecord("1"));
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.log.str(), "ostrel: il modello E:\\\\qorn\\coge\\liq2.pdf (file \"" +
                               (f.fake.drive('e') / "qorn" / "coge" / "liq2.pdf").string() +
                               "\") non si può leggere (il file non esiste): le pagine sono stampate senza sfondo\n");
    const auto pdf = f.onlyOutput();
    EXPECT_EQ(reporttest::pageCount(pdf), 4);
    EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(pdf, 1), "MODELLOLIQ1", true));
    EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(pdf, 4), "F65", true));
}

}  // namespace
