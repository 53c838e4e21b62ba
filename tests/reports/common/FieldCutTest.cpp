/*
 * Checks that cutFields copies each RecordLayout field into a FieldTable by 1-based position and
 * width, untrimmed, and cuts short or empties fields past the record's end.
 */
#include <gtest/gtest.h>

#include "reports/common/FieldCut.h"

namespace {

TEST(FieldCut, FieldsTakeTheirCharactersAsTheyStand) {
    reports::RecordLayout layout;
    // run(5, 3, 6, 2) lays fields 5 to 7, two wide, side by side from position 6, so field 6
    // starts at 8.
    layout.add(1, 2, 3).add(2, 4, 2).run(5, 3, 6, 2);
    reports::FieldTable table;
    reports::cutFields("xAB CDEeeFFgg", layout, table);
    EXPECT_EQ(table[1], "AB ");
    EXPECT_EQ(table[2], " C");  // fields may overlap
    EXPECT_EQ(table[5], "DE");
    EXPECT_EQ(table[6], "ee");
    EXPECT_EQ(table[7], "FF");
    EXPECT_EQ(layout.field(6).position, 8);
}

TEST(FieldCut, AShortRecordGivesShortOrEmptyFields) {
    reports::RecordLayout layout;
    layout.add(1, 2, 4).add(2, 6, 4).add(3, 20, 5);
    reports::FieldTable table;
    // A field wholly past the end is set to empty, not left with its earlier value.
    table[3] = "old";
    reports::cutFields("x1234567", layout, table);
    EXPECT_EQ(table[1], "1234");
    EXPECT_EQ(table[2], "567");
    EXPECT_EQ(table[3], "");
}

}  // namespace
