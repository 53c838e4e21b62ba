// The outline's level rule and tree links, and the pages of named destinations.
#include <gtest/gtest.h>

#include <vector>

#include "pdf/graphics/NamedDestinations.h"
#include "pdf/graphics/Outline.h"
#include "tests/support/TestSupport.h"

using foliomat::BookmarkRecord;
using foliomat::NamedDestinations;
using foliomat::NamedDestRecord;
using foliomat::Outline;

namespace {

// An outline with the title item and items added with the requested levels.
Outline outlineOf(const std::vector<int>& requested) {
    Outline outline;
    outline.add(BookmarkRecord{});
    for (int level : requested) {
        BookmarkRecord r;
        r.level = static_cast<int16_t>(outline.levelFor(level));
        outline.add(r);
    }
    return outline;
}

std::vector<int> levels(const Outline& outline) {
    std::vector<int> out;
    for (const BookmarkRecord& r : outline.items()) out.push_back(r.level);
    return out;
}

}  // namespace

TEST(OutlineLevels, FollowTheLastItem) {
    struct Case {
        std::vector<int> requested;
        std::vector<int> expected;  // the title item first
    };
    const Case cases[] = {
        {{1}, {0, 1}},
        {{1, 5}, {0, 1, 2}},          // never more than one below the last item
        {{1, -1, -1}, {0, 1, 2, 3}},  // -1: a child of the last item
        {{1, 2, 0}, {0, 1, 2, 2}},    // 0: a sibling of the last item
        {{1, 2, 3, 1, 2}, {0, 1, 2, 3, 1, 2}},
        // Every item after the title has a parent: levels that would leave it without
        // one become 1.
        {{0}, {0, 1}},
        {{-1, -7}, {0, 1, 1}},
        {{1, 2, -3}, {0, 1, 2, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(levels(outlineOf(c.requested)), c.expected);
}

TEST(OutlineLevels, TheFirstItemIsTheRoot) {
    Outline outline;
    EXPECT_EQ(outline.levelFor(3), 0);
    EXPECT_EQ(outline.levelFor(-1), 0);
}

TEST(OutlineLevels, TooDeepIsReported) {
    std::vector<int> chain(Outline::kMaxLevel, -1);
    Outline outline = outlineOf(chain);
    EXPECT_EQ(outline.items().back().level, Outline::kMaxLevel);
    EXPECT_EQ(outline.levelFor(-1), Outline::kMaxLevel + 1);
    EXPECT_EQ(outline.levelFor(0), Outline::kMaxLevel);
}

TEST(OutlineLinks, ParentsChildrenAndSiblings) {
    // Title (11), A (12), A1 (13), A2 (14), B (15), B1 (16), C (17); the root is 10.
    Outline outline = outlineOf({1, 2, 2, 1, 2, 1});
    EXPECT_EQ(outline.link(10), 3);
    struct Links {
        int object, parent, first, last, prev, next;
    };
    const Links expected[] = {
        {11, 10, 12, 17, 0, 0},   {12, 11, 13, 14, 0, 15}, {13, 12, 0, 0, 0, 14}, {14, 12, 0, 0, 13, 0},
        {15, 11, 16, 16, 12, 17}, {16, 15, 0, 0, 0, 0},    {17, 11, 0, 0, 15, 0},
    };
    ASSERT_EQ(outline.items().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const BookmarkRecord& r = outline.items()[i];
        const Links& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.objectNumber, e.object);
        EXPECT_EQ(r.parentItem, e.parent);
        EXPECT_EQ(r.firstChild, e.first);
        EXPECT_EQ(r.lastChild, e.last);
        EXPECT_EQ(r.prevSibling, e.prev);
        EXPECT_EQ(r.nextSibling, e.next);
    }
}

TEST(OutlineLinks, ItemOutsideTheTableIsASubscriptError) {
    Outline outline = outlineOf({1});
    EXPECT_EQ(outline.item(2).level, 1);
    for (int n : {0, 3, -1}) EXPECT_EQ(testsupport::errorOf([&] { outline.item(n); }), 9) << n;
}

TEST(NamedDestinationPages, RelativeTextsAndClamping) {
    struct Case {
        int page;
        const char* relative;
        int pageCount;
        int expected;
    };
    const Case cases[] = {
        {3, "+2", 4, 4},  // 5, clamped to the last page
        {3, "+1", 6, 4},    {3, "-1", 6, 2},    {1, "-5", 6, 1},     {1, "#PREV", 4, 1},
        {2, "#next", 4, 3}, {2, "#Last", 4, 4}, {3, "#FIRST", 4, 1}, {2, "#OTHER", 4, 2},
        {2, "", 4, 2},      {0, "", 4, 1},      {9, "", 4, 4},       {-1, "", 4, 4},  // -1 is the last page
        {-2, "", 4, 1},     {2, "+1e30", 4, 4}, {2, "-1e30", 4, 1},
    };
    for (const Case& c : cases) {
        NamedDestRecord r;
        r.page = c.page;
        r.pageSpec = c.relative;
        EXPECT_EQ(NamedDestinations::resolvePage(r, c.pageCount), c.expected) << c.page << " " << c.relative;
    }
}

TEST(NamedDestinationPages, ANameIsDefinedOnce) {
    NamedDestinations dests;
    EXPECT_EQ(dests.define({1, "/FitB", "/X", ""}), 1);
    EXPECT_EQ(dests.define({2, "/FitB", "/Y", ""}), 2);
    EXPECT_EQ(dests.define({3, "/FitV 5", "/X", ""}), 1);
    ASSERT_EQ(dests.count(), 2);
    EXPECT_EQ(dests.records()[0].page, 3);
    EXPECT_EQ(dests.records()[0].destination, "/FitV 5");
}
