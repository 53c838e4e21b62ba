// The entry table of an input document: every entry set is found again, whatever the order
// the sections set them in and wherever the table keeps them; entries never set read empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "pdf/reader/InputDocTable.h"
#include "tests/support/TestSupport.h"

namespace {

using foliomat::InputXrefTable;

TEST(InputXrefTableTest, EntriesAreFoundInAnyOrderOfSetting) {
    std::vector<int32_t> ascending(3000);
    for (int32_t k = 0; k < 3000; ++k) ascending[static_cast<size_t>(k)] = k;
    std::vector<int32_t> descending(ascending.rbegin(), ascending.rend());
    std::vector<int32_t> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    // An update listing high numbers first, then the older table that lists all below them.
    std::vector<int32_t> farFirst = {2500, 2501, InputXrefTable::kMaxIndex};
    farFirst.insert(farFirst.end(), ascending.begin(), ascending.end());
    const std::pair<const char*, std::vector<int32_t>> orders[] = {
        {"ascending", ascending},
        {"descending", descending},
        {"shuffled", shuffled},
        {"far entries first", farFirst},
        {"every 1000th", {0, 1000, 2000, 3000, 8388000}},
    };
    for (const auto& [name, order] : orders) {
        SCOPED_TRACE(name);
        InputXrefTable table;
        table.reset();
        table.grow(InputXrefTable::kMaxIndex);
        // Each entry is set once and then changed through a second lookup, as the reader
        // records an object's copy after reading its entry.
        for (int32_t k : order) {
            if (table.at(k).entryType != 0) continue;  // set by a newer section
            table.mutableAt(k).entryType = 1;
            table.mutableAt(k).offset = k + 1;
        }
        for (int32_t k : order) table.mutableAt(k).outputObject = k + 2;
        std::vector<int32_t> set = order;
        std::sort(set.begin(), set.end());
        for (int32_t k : set) {
            ASSERT_EQ(table.at(k).entryType, 1) << k;
            ASSERT_EQ(table.at(k).offset, k + 1) << k;
            ASSERT_EQ(table.at(k).outputObject, k + 2) << k;
        }
        for (int32_t k : {3000, 3001, 5000, 8387999, 8388606}) {
            if (std::binary_search(set.begin(), set.end(), k)) continue;
            EXPECT_EQ(table.at(k).entryType, 0) << k;
            EXPECT_EQ(table.at(k).offset, 0) << k;
        }
    }
}

TEST(InputXrefTableTest, IndicesOutsideTheTableRaiseError9) {
    InputXrefTable table;
    table.reset();
    table.grow(10);
    EXPECT_EQ(table.lastIndex(), 10);
    EXPECT_EQ(testsupport::errorOf([&] { table.at(11); }), 9);
    EXPECT_EQ(testsupport::errorOf([&] { table.mutableAt(-1); }), 9);
    EXPECT_EQ(testsupport::errorOf([&] { table.grow(int64_t{InputXrefTable::kMaxIndex} + 1); }), 9);
    table.mutableAt(10).offset = 5;
    table.reset();
    EXPECT_EQ(table.lastIndex(), 0);
    EXPECT_EQ(testsupport::errorOf([&] { table.at(10); }), 9);
    table.grow(10);
    EXPECT_EQ(table.at(10).offset, 0);  // a reset forgets every entry
}

}  // namespace
