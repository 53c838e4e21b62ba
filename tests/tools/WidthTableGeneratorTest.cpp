// The width-table generator: the committed tables are exactly what it makes from the
// installed Liberation fonts, and it refuses fonts it was not made for.
#include "tools/WidthTableGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/TestSupport.h"

namespace {

using namespace widthtablegen;

TEST(WidthTableGeneratorTest, CommittedTablesAreWhatTheFontsGive) {
    for (Family family : {Family::Sans, Family::Serif}) {
        const auto committed = std::filesystem::path(QORN_SOURCE_DIR) / "pdf/metrics" / sourceFileName(family);
        const std::string expected = testsupport::readFile(committed);
        const std::string generated = renderSource(family, defaultFontDir());
        // Compare line by line so that a failure names the first differing row.
        std::istringstream a(expected), b(generated);
        std::string lineA, lineB;
        int line = 0;
        while (true) {
            const bool moreA = static_cast<bool>(std::getline(a, lineA));
            const bool moreB = static_cast<bool>(std::getline(b, lineB));
            ++line;
            if (!moreA && !moreB) break;
            ASSERT_EQ(moreA, moreB) << committed << " differs in length at line " << line;
            ASSERT_EQ(lineA, lineB) << committed << " line " << line;
        }
        EXPECT_EQ(expected, generated);
    }
}

TEST(WidthTableGeneratorTest, TheOneDepartureReallyDepartsFromTheFont) {
    // Italic Cyrillic small pe: the font says 556 (cut), the table holds 550.
    const FontAdvances italic(defaultFontDir() / "LiberationSans-Italic.ttf");
    ASSERT_EQ(italic.unitsPerEm(), 2048);
    EXPECT_EQ(italic.advanceOf(0x043F) * 1000 / 2048, 556);
    EXPECT_EQ(computeTables(Family::Sans, 1251, defaultFontDir())[2][0xEF], 550);
    ASSERT_EQ(departures().size(), 1u);
}

TEST(WidthTableGeneratorTest, AdvancesAreFontUnits) {
    // The sans space is 569 units (277.83 thousandths), the serif space 512 (250).
    const FontAdvances sans(defaultFontDir() / "LiberationSans-Regular.ttf");
    EXPECT_EQ(sans.advanceOf(0x20), 569);
    const FontAdvances serif(defaultFontDir() / "LiberationSerif-Regular.ttf");
    EXPECT_EQ(serif.advanceOf(0x20), 512);
}

TEST(WidthTableGeneratorTest, RefusesMissingFontsOtherVersionsAndUnmappedCharacters) {
    EXPECT_THROW(FontAdvances("/nonexistent/LiberationSans-Regular.ttf"), GeneratorError);
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "LiberationSans-Regular.ttf", "not a font");
    EXPECT_THROW(FontAdvances(dir / "LiberationSans-Regular.ttf"), GeneratorError);
    EXPECT_THROW(computeTables(Family::Sans, 1252, dir.path()), GeneratorError);
    // Another family's font: readable, but not the version the tables come from.
    EXPECT_THROW(FontAdvances{"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"}, GeneratorError);
    const FontAdvances sans(defaultFontDir() / "LiberationSans-Regular.ttf");
    EXPECT_THROW(sans.advanceOf(0x10FFFD), GeneratorError);  // a private-use code point nobody maps
}

}  // namespace
