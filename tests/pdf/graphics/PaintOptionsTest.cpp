/*
 * Checks how a paint-option number becomes the text of a PDF path-painting operator, that writing
 * that operator appends a line even when the text is empty, and that the stored last bounds
 * survive Abort and a new page.
 */
#include "pdf/graphics/PaintOptions.h"

#include <gtest/gtest.h>

#include "tests/pdf/graphics/GraphicsFixture.h"

using namespace graphicstest;

namespace {

TEST(PaintOperator, AllCombinationsOfTheFourBits) {
    // Indexed by the low three bits; bit 128 adds a leading "W ", so 129 gives "W " with nothing
    // after it.
    const char* lines[8] = {"S", "", "h S", "h", "B*", "f*", "b*", "f*"};
    for (int32_t low = 0; low < 8; ++low) {
        EXPECT_EQ(foliomat::PaintOperator(low), lines[low]) << low;
        EXPECT_EQ(foliomat::PaintOperator(low | 128), std::string("W ") + lines[low]) << (low | 128);
        // Other bits change nothing.
        for (int32_t other : {8, 16, 32, 64, 256, 1 << 30, static_cast<int32_t>(0x80000000u)})
            EXPECT_EQ(foliomat::PaintOperator(low | other), lines[low]) << (low | other);
    }
}

TEST(PaintOperator, EmptyLinesAreStillAppended) {
    PageFixture f;
    f.open();
    Access::appendContent(f.pdf, "0 0 10 10 re");
    Access::writePaintOperator(f.pdf, 129);
    Access::appendContent(f.pdf, "20 0 10 10 re");
    Access::writePaintOperator(f.pdf, 1);
    Access::appendContent(f.pdf, "40 0 10 10 re");
    Access::writePaintOperator(f.pdf, 5);
    // Each appended piece starts with a carriage return, so operator 1, whose text is empty, still
    // leaves a bare \r between two rectangles.
    EXPECT_EQ(Access::pageContent(f.pdf), "\r0 0 10 10 re\rW \r20 0 10 10 re\r\r40 0 10 10 re\rf*");
    f.finish();
}

TEST(LastBounds, StoredAsGivenAndKeptAcrossAbort) {
    PageFixture f;
    const auto& b = Access::lastBounds(f.pdf);
    EXPECT_EQ(b.boundsX1, 0.0f);
    EXPECT_EQ(b.boundsY2, 0.0f);
    Access::setLastBounds(f.pdf, 100, 742, 50.5f, 700);
    f.pdf.Abort();
    f.open();
    f.pdf.EndPage();
    EXPECT_EQ(b.boundsX1, 100.0f);
    EXPECT_EQ(b.boundsY1, 742.0f);
    EXPECT_EQ(b.boundsX2, 50.5f);
    EXPECT_EQ(b.boundsY2, 700.0f);
}

}  // namespace
