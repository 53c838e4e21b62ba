/*
 * Describes the statement record layout and turns the cut fields into positioned texts for each
 * page. The record layout is built once and shared. Page 1 places fixed header fields. Each block
 * page places the spaced code, the block's two short texts, its fifteen rows and field 5. The
 * block number selects the block's first fields from two parallel tables.
 */
#include "reports/vatstatement/StatementLayout.h"

#include "platform/Text.h"

namespace vatstatement {

const reports::RecordLayout& statementLayout() {
    // The static local is initialised on first call only, and C++ makes that initialisation
    // thread-safe.
    static const reports::RecordLayout layout = [] {
        reports::RecordLayout l;
        l.add(1, 2, 4).add(2, 6, 16).add(3, 22, 11).add(4, 33, 2).add(5, 35, 1).add(6, 36, 16).add(7, 52, 34);
        l.add(8, 86, 1).add(9, 87, 2).add(10, 89, 16).add(11, 105, 16).add(12, 121, 1).add(13, 122, 8);
        // Three blocks: two short texts and fifteen rows of 9; the switch lies inside block 1.
        l.add(14, 130, 2).add(15, 132, 2).add(16, 134, 1).run(17, 15, 135, 9);
        // Blocks are 135 characters each (2 + 2 + 15 × 9 for blocks 2 and 3; block 1 has the
        // one-character switch and starts at 130). Block 2 starts at 270, block 3 at 409, and
        // block 3's last row ends at 413 + 135 − 1 = 547.
        l.add(32, 270, 2).add(33, 272, 2).run(34, 15, 274, 9);
        l.add(49, 409, 2).add(50, 411, 2).run(51, 15, 413, 9);
        return l;
    }();
    return layout;
}

std::string spacedCode(std::string_view field2) {
    std::string code;
    // Positions are 1-based; sixteen characters and blanks give a 32-character heading.
    for (int i = 1; i <= 16; ++i) code += platform::mid(field2, i, 1) + " ";
    return code;
}

using reports::field;

namespace {
// The fifteen rows of a block: two columns, rows 5 and 6 and rows 14 and 15 sharing a line.
struct RowPlace {
    float x, y;
};
// Rows 5 and 6 share y 10.1, and rows 14 and 15 share y 16.9; each pair differs only in column
// (12.3 against 17.3).
constexpr RowPlace kRows[15] = {{12.3f, 6.8f},  {17.3f, 7.6f},  {12.3f, 8.4f},  {17.3f, 9.3f},  {12.3f, 10.1f},
                                {17.3f, 10.1f}, {12.3f, 10.9f}, {17.3f, 11.8f}, {17.3f, 12.7f}, {17.3f, 13.5f},
                                {17.3f, 14.3f}, {12.3f, 15.2f}, {17.3f, 16.1f}, {12.3f, 16.9f}, {17.3f, 16.9f}};
// Index block − 1, so `block` must be 1 to 3; other values read outside these arrays.
constexpr int kFirstShort[3] = {14, 32, 49};
constexpr int kFirstRow[3] = {17, 34, 51};
}  // namespace

std::vector<Placed> firstPage(const reports::FieldTable& c, const std::string& code) {
    // The eight-character field is split into parts of two, two and four characters at positions
    // 1, 3 and 5.
    const std::string& date = field(c, 13);
    return {{9.2f, 2.5f, code},
            {6.6f, 5.4f, field(c, 1)},
            {8.0f, 6.7f, field(c, 3)},
            {8.0f, 8.8f, field(c, 6)},
            {19.4f, 8.8f, field(c, 9)},
            {8.0f, 9.7f, field(c, 10)},
            {8.0f, 11.8f, field(c, 11)},
            {7.4f, 12.7f, field(c, 12)},
            {6.5f, 14.3f, platform::mid(date, 1, 2)},
            {7.3f, 14.3f, platform::mid(date, 3, 2)},
            {8.1f, 14.3f, platform::mid(date, 5, 4)}};
}

std::vector<Placed> blockPage(const reports::FieldTable& c, const std::string& code, int block, bool fourPages) {
    const int shortText = kFirstShort[block - 1], row = kFirstRow[block - 1];
    // Only block 1 of a two-page statement keeps the second short text at 8.6; every other page
    // uses 5.7.
    const float secondX = block == 1 && !fourPages ? 8.6f : 5.7f;
    std::vector<Placed> texts = {
        {9.2f, 2.5f, code}, {16.5f, 4.1f, field(c, shortText)}, {secondX, 5.8f, field(c, shortText + 1)}};
    for (int r = 0; r < 15; ++r) {
        // Pushed before row 14 so the texts stay in drawing order.
        if (r == 13) texts.push_back({14.4f, 16.1f, field(c, 5)});  // drawn between rows 13 and 14
        texts.push_back({kRows[r].x, kRows[r].y, field(c, row + r)});
    }
    return texts;
}

}  // namespace vatstatement
