// The journal export's layouts, the column heading and the lines of an operation.
#include <gtest/gtest.h>

#include "reports/journal/JournalLayout.h"
#include "tests/reports/journal/JournalFixture.h"

namespace {

// A field number from the layout, with the position and length it must have there.
struct Place {
    int field, position, length;
};

// The count is asserted first so that a field the layout lacks stops the check before field() is
// asked for it.
void expectLayout(const reports::RecordLayout& layout, const std::vector<Place>& places) {
    ASSERT_EQ(layout.fields().size(), places.size());
    for (const Place& p : places) {
        EXPECT_EQ(layout.field(p.field).position, p.position) << "field " << p.field;
        EXPECT_EQ(layout.field(p.field).length, p.length) << "field " << p.field;
    }
}

// The 22 header fields lie end to end: field 1 ends at 36, where field 2 begins.
TEST(JournalLayout, HeaderFields) {
    expectLayout(journal::headerLayout(),
                 {{1, 2, 34},    {2, 36, 24},    {3, 60, 6},   {4, 66, 24},   {5, 90, 16},   {6, 106, 5},
                  {7, 111, 2},   {8, 113, 11},   {9, 124, 16}, {10, 140, 30}, {11, 170, 68}, {12, 238, 1},
                  {13, 239, 4},  {14, 243, 132}, {15, 375, 6}, {16, 381, 6},  {17, 387, 6},  {18, 393, 12},
                  {19, 405, 12}, {20, 417, 6},   {21, 423, 1}, {22, 424, 6}});
}

// Nine fixed fields come first and then eleven account lines; the table below gives the four
// positions of each line.
TEST(JournalLayout, OperationFields) {
    std::vector<Place> places = {{1, 2, 6},  {2, 8, 8},   {3, 16, 8},  {4, 24, 3}, {5, 27, 6},
                                 {6, 33, 3}, {7, 36, 13}, {8, 49, 32}, {9, 81, 34}};
    // Line k: description, account, debit, credit.
    const int lines[11][4] = {{49, 115, 120, 135},  {150, 182, 187, 202}, {217, 249, 254, 269}, {284, 316, 321, 336},
                              {351, 383, 388, 403}, {418, 450, 455, 470}, {485, 517, 522, 537}, {552, 584, 589, 604},
                              {619, 651, 656, 671}, {686, 718, 723, 738}, {753, 785, 790, 805}};
    for (int k = 0; k < 11; ++k) {
        // Field numbers go through accountFields rather than being counted here, so the test
        // checks the numbering and the layout together.
        const journal::AccountFields f = journal::accountFields(k);
        if (k > 0) places.push_back({f.description, lines[k][0], 32});
        places.push_back({f.account, lines[k][1], 5});
        places.push_back({f.debit, lines[k][2], 15});
        places.push_back({f.credit, lines[k][3], 15});
    }
    expectLayout(journal::operationLayout(), places);
    EXPECT_EQ(journal::accountFields(0).description, 8);
    EXPECT_EQ(journal::accountFields(1).description, 13);
    EXPECT_EQ(journal::accountFields(10).credit, 52);
}

// The printed heading is 152 wide and is made from slices of the stored 132-byte heading with
// fixed text put between them.
TEST(JournalLayout, ColumnHeadingSlices) {
    std::string h;
    // The characters cycle through 90 printable values, so nearby heading positions hold different
    // characters and a slice that is off by one shows.
    for (int i = 0; i < 132; ++i) h += static_cast<char>('!' + i % 90);
    const std::string printed = journal::columnHeading(h);
    ASSERT_EQ(printed.size(), 152u);
    auto H = [&](int n) { return h.substr(static_cast<size_t>(n - 1), 1); };
    auto P = [&](int n) { return printed.substr(static_cast<size_t>(n - 1), 1); };
    // Each pair is a printed position and the heading position it comes from, both counted from 1:
    // printed 9 comes from heading 7, right after the three blanks at printed 6 to 8.
    const std::pair<int, int> same[] = {{1, 1},   {5, 5},   {9, 7},    {18, 16},   {19, 17},   {26, 24},
                                        {40, 30}, {89, 79}, {107, 86}, {140, 119}, {141, 121}, {152, 132}};
    for (auto [p, source] : same) EXPECT_EQ(P(p), H(source)) << p;
    EXPECT_EQ(printed.substr(5, 3), "   ");
    // Offset 26 is printed position 27, where the fixed text starts.
    EXPECT_EQ(printed.substr(26, 13), "OPERAZIONE   ");
    EXPECT_EQ(printed.substr(89, 17), std::string(17, ' '));
    // An empty heading leaves only the fixed pieces.
    EXPECT_EQ(journal::columnHeading(""), "   OPERAZIONE   " + std::string(17, ' '));
}

TEST(JournalLayout, LinesOfAnOperation) {
    journaltest::Operation o;
    o.description = "VENDITA MERCI A ROSSI MARIO E FIGLI";
    // A lower-case description checks that the printed line is upper case.
    o.lines[0].description = "clienti Italia";
    const std::string record = o.record();
    reports::FieldTable campo;
    reports::cutFields(record, journal::operationLayout(), campo);
    campo[10] = " 1401";
    // The amounts come in already formatted and 15 wide, and firstLine only places them.
    const std::string first = journal::firstLine(campo, "        122,00 ", std::string(15, ' '));
    EXPECT_EQ(first, "12345   15/01/24  001FATTURA VEND.VENDITA MERCI A ROSSI 14/01/24  A/17   CLIENTI ITALIA" +
                         std::string(18 + 12, ' ') + " 1401        122,00 " + std::string(15, ' '));
    EXPECT_EQ(first.size(), 152u);
    EXPECT_EQ(first.substr(73, 14), "CLIENTI ITALIA");  // the description starts at character 74
    const std::string line = journal::accountLine(campo, 1, std::string(15, ' '), "        100,00 ");
    EXPECT_EQ(line, "RICAVI VENDITE" + std::string(18 + 12, ' ') + "7001 " + std::string(15, ' ') + "        100,00 ");
    EXPECT_EQ(line.size(), 79u);
}

}  // namespace
