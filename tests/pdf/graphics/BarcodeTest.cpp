// DrawBarCode: the widths it returns, the bars and text lines it writes, and the state it
// leaves, in points at precision 3 unless a case says otherwise.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/pdf/graphics/GraphicsFixture.h"

using namespace graphicstest;

namespace {

enum Symbology { kEan13 = 0, kCode39 = 1, kI2of5 = 2, kPostnet = 3, kCode128 = 4, kEan8 = 5 };

struct WidthCase {
    int type;
    const char* code;
    float zoom;
    bool addCheck;
    float width;  // points
};

TEST(DrawBarCode, WidthsWithTheirQuietZones) {
    const WidthCase cases[] = {
        {kCode128, "1234", 1, false, 76 * 0.72f},          // 10 + 4 x 11 + 13 + 9 modules
        {kCode128, "A12345", 1, false, 109 * 0.72f},       // 10 + 7 x 11 + 13 + 9
        {kCode39, "A", 1, false, 68 * 0.72f},              // 10 + 16 + 15 + 2 + 15 + 1 + 9
        {kCode39, "A", 1, true, 85 * 0.72f},               // the check adds 15 + 2
        {kCode39, "", 1, true, 19 * 0.72f},                // quiet zones alone
        {kCode39, "a", 1, false, 84 * 0.72f},              // start, "+", "A"
        {kI2of5, "1234", 1, false, 56 * 0.72f},            // 5 + 4 + 2 x 18 + 6 + 5
        {kI2of5, "123", 1, false, 56 * 0.72f},             // 0123
        {kI2of5, "123", 1, true, 56 * 0.72f},              // 1236
        {kEan13, "123456789012", 1, false, 113 * 0.936f},  // 11 + 95 + 7
        {kEan13, "1", 1, false, 113 * 0.936f},
        {kEan8, "1234567", 1, false, 85 * 0.936f},  // 11 + 67 + 7
        {kPostnet, "12345", 1, false, 10 * 1.44f + 32 * 3.6f},
        {kPostnet, "12345-6789", 1, false, 10 * 1.44f + 52 * 3.6f},
        {kEan13, "123456789012", 0.5f, false, 113 * 0.936f * 0.8f},  // the zoom is clamped
        {kEan13, "123456789012", 3, false, 113 * 0.936f * 2},
        {kCode128, "1234", 1.5f, false, 76 * 0.72f * 1.5f},
        {kCode128, "", 1, false, 0},
        {kCode128, "caff\xE8", 1, false, 0},
        {kCode39, "caff\xE8", 1, false, 0},
        {6, "1234", 1, false, 0},
        {-1, "1234", 1, false, 0},
    };
    for (const WidthCase& c : cases) {
        PageFixture f;
        f.open();
        EXPECT_NEAR(f.pdf.DrawBarCode(c.type, c.code, 3, 4, false, c.zoom, 0, c.addCheck), c.width, 0.001f)
            << c.type << " " << c.code << " zoom " << c.zoom;
    }
}

TEST(DrawBarCode, WidthInUserUnits) {
    PageFixture f;
    f.pdf.SetScale(2);  // millimetres
    f.open();
    EXPECT_NEAR(f.pdf.DrawBarCode(kEan13, "123456789012", 10, 10), 113 * 0.936f / 2.8346455f, 0.0005f);
    f.newLines();
    f.pdf.DrawBarCode(kCode128, "12", 10, 10, false);
    // The first bar after ten modules, 7.2 points right of x = 10 mm; 14.4 points high.
    EXPECT_EQ(f.newLines().front(), "35.546 28.346 0.72 14.4 re f*");
    f.finish();
}

// The lines of a barcode drawn at (0, 10) in points.
Lines barLines(int type, const char* code, bool show, float height = 0, bool addCheck = false) {
    PageFixture f;
    f.open();
    f.pdf.DrawBarCode(type, code, 0, 10, show, 1, height, addCheck);
    Lines lines = f.newLines();
    f.finish();
    return lines;
}

std::string tmLine(const Lines& lines, size_t n = 0) {
    for (const std::string& l : lines)
        if (l.rfind("1 0 0 -1 ", 0) == 0 && l.size() > 3 && l.compare(l.size() - 3, 3, " Tm") == 0 && n-- == 0)
            return l;
    return "";
}

TEST(DrawBarCode, Code128BarsOneRectanglePerDarkModule) {
    const Lines lines = barLines(kCode128, "1234", false);
    // Start C "11010011100": modules 0, 1, 3, 6, 7, 8 dark, from x = 10 modules.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "7.2 10 0.72 14.4 re f*");
    EXPECT_EQ(lines[1], "7.92 10 0.72 14.4 re f*");
    EXPECT_EQ(lines[2], "9.36 10 0.72 14.4 re f*");
    EXPECT_EQ(lines[3], "11.52 10 0.72 14.4 re f*");
    // Every line is a bar.
    size_t bars = 0;
    for (const std::string& l : lines) bars += l.size() > 5 && l.compare(l.size() - 5, 5, "re f*") == 0;
    EXPECT_EQ(bars, lines.size());
    EXPECT_EQ(lines.back(), "47.52 10 0.72 14.4 re f*");  // the stop's last module: 10 + 56 modules
}

TEST(DrawBarCode, HeightCoversBarsAndText) {
    struct Case {
        const char* name;
        bool show;
        float height;
        const char* first;
    };
    const Case cases[] = {
        {"default height with text", true, 0, "7.2 10 0.72 14.4 re f*"},
        {"default height without text", false, 0, "7.2 10 0.72 14.4 re f*"},
        {"given height less the text band", true, 30, "7.2 10 0.72 25.32 re f*"},
        {"given height, no text", false, 30, "7.2 10 0.72 30 re f*"},
        {"shorter than the text band: one module", true, 3, "7.2 10 0.72 0.72 re f*"},
    };
    for (const Case& c : cases) {
        const Lines lines = barLines(kCode128, "12", c.show, c.height);
        const auto bar = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return l.find(" re f*") != std::string::npos; });
        ASSERT_NE(bar, lines.end()) << c.name;
        EXPECT_EQ(*bar, c.first) << c.name;
    }
}

TEST(DrawBarCode, CaptionPlaces) {
    // Courier at 10.08 points: 6.048 points a character. Code 128 "1234" is 54.72 wide; its
    // text is centred under the middle, 1.6 text bands below the bars: 10 + 14.4 + 7.488.
    EXPECT_EQ(tmLine(barLines(kCode128, "1234", true)), "1 0 0 -1 15.264 31.888 Tm");
    // Code 39 "A": 48.96 wide.
    EXPECT_EQ(tmLine(barLines(kCode39, "A", true)), "1 0 0 -1 21.456 31.888 Tm");
    // Interleaved 2 of 5 shows the text as given, without the zero or the check digit.
    const Lines i25 = barLines(kI2of5, "123", true, 0, true);
    EXPECT_EQ(tmLine(i25), "1 0 0 -1 11.088 31.888 Tm");
    EXPECT_NE(std::find(i25.begin(), i25.end(), "(123) Tj"), i25.end());
    // EAN-13: the first digit left of the symbol, then the two halves, the check digit last,
    // below the 64.8-point bars: 10 + 64.8 + 7.488.
    const Lines ean = barLines(kEan13, "123456789012", true);
    EXPECT_EQ(tmLine(ean, 0), "1 0 0 -1 2.808 82.288 Tm");
    EXPECT_EQ(tmLine(ean, 1), "1 0 0 -1 14.616 82.288 Tm");
    EXPECT_EQ(tmLine(ean, 2), "1 0 0 -1 58.608 82.288 Tm");
    for (const char* shown : {"(1) Tj", "(234567) Tj", "(890128) Tj"})
        EXPECT_NE(std::find(ean.begin(), ean.end(), shown), ean.end()) << shown;
    // EAN-8: two halves, centred 17 and 50 modules after the left quiet zone.
    const Lines ean8 = barLines(kEan8, "1234567", true);
    EXPECT_EQ(tmLine(ean8, 0), "1 0 0 -1 14.112 66.448 Tm");
    EXPECT_EQ(tmLine(ean8, 1), "1 0 0 -1 45 66.448 Tm");
    EXPECT_NE(std::find(ean8.begin(), ean8.end(), "(5670) Tj"), ean8.end());
    // POSTNET: one text band (not 1.6) below the 14.4-point line: 10 + 14.4 + 4.68.
    const Lines postnet = barLines(kPostnet, "12345", true);
    EXPECT_EQ(tmLine(postnet), "1 0 0 -1 49.68 29.08 Tm");
}

TEST(DrawBarCode, BarsOfEachSymbology) {
    // EAN-13: guard bars reach into the text band, data bars do not.
    const Lines ean = barLines(kEan13, "123456789012", true);
    EXPECT_NE(std::find(ean.begin(), ean.end(), "10.296 10 0.936 69.48 re f*"), ean.end());  // module 0
    EXPECT_NE(std::find(ean.begin(), ean.end(), "14.976 10 0.936 64.8 re f*"), ean.end());   // module 5
    // Interleaved 2 of 5 "12" after its start: bar "w" of 1 is three modules wide.
    const Lines i25 = barLines(kI2of5, "12", false);
    ASSERT_EQ(i25.size(), 9u);  // two start bars, five data bars, two stop bars
    EXPECT_EQ(i25[0], "3.6 10 0.72 14.4 re f*");
    EXPECT_EQ(i25[2], "6.48 10 2.16 14.4 re f*");
    // POSTNET: a frame bar, then the half bars of 1 standing on the same baseline.
    const Lines postnet = barLines(kPostnet, "1", false);
    ASSERT_EQ(postnet.size(), 32u);
    EXPECT_EQ(postnet[0], "7.2 10 1.44 9 re f*");
    EXPECT_EQ(postnet[1], "10.8 15.4 1.44 3.6 re f*");
    // Code 39: stroked lines as wide as their bars, then the caller's line width back.
    PageFixture f;
    f.open();
    f.pdf.SetLineWidth(2);
    f.newLines();
    f.pdf.DrawBarCode(kCode39, "A", 0, 10, false);
    const Lines c39 = f.newLines();
    ASSERT_EQ(c39.size(), 2u * 15 + 1);  // three symbol characters of five bars each
    EXPECT_EQ(c39[0], "0.72 w");
    EXPECT_EQ(c39[1], "7.56 10 m 7.56 24.4 l S");
    EXPECT_EQ(c39[2], "0.72 w");  // after a wide space: 7.2 + 0.72 + 2.16
    EXPECT_EQ(c39[3], "10.44 10 m 10.44 24.4 l S");
    EXPECT_EQ(c39.back(), "2 w");
    f.pdf.DrawBarCode(kCode39, "", 0, 10, false);
    EXPECT_EQ(f.newLines(), Lines{"2 w"});  // no bars, only the width written back
    f.finish();
}

TEST(DrawBarCode, TheCallersStateComesBack) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Arial", 12, 1);
    f.pdf.SetColorFill("Red");
    f.pdf.SetXY(50, 60);
    f.newLines();
    f.pdf.DrawBarCode(kCode128, "12", 0, 10);
    EXPECT_EQ(Access::currentFont(f.pdf).fontFamily, "Arial");
    EXPECT_EQ(Access::currentFont(f.pdf).fontSize, 12);
    EXPECT_EQ(Access::stateDepth(f.pdf), 0);
    EXPECT_FLOAT_EQ(f.pdf.GetX(), 50);
    EXPECT_FLOAT_EQ(f.pdf.GetY(), 60);
    EXPECT_EQ(f.newLines().back(), "0 w");  // the restore ends with the line width
    f.finish();
}

TEST(DrawBarCode, RefusedDataAndUnknownTypesWriteOnlyTheRestore) {
    const std::pair<int, const char*> cases[] = {{kCode128, ""}, {kCode128, "a\tb"}, {kCode39, "\xE8"}, {7, "1"}};
    for (auto [type, code] : cases) {
        PageFixture f;
        f.open();
        f.newLines();
        EXPECT_EQ(f.pdf.DrawBarCode(type, code, 0, 0), 0.0f);
        EXPECT_EQ(f.newLines(), (Lines{"0 0 0 RG", "1 1 1 rg", "0 w"})) << type;
        EXPECT_EQ(Access::currentFont(f.pdf).fontFamily, "") << type;  // no font was chosen
        EXPECT_EQ(f.pdf.DrawBarCode(type, code, 0, 0, false), 0.0f);
        EXPECT_EQ(f.newLines(), Lines{}) << type;
        f.finish();
    }
}

TEST(DrawBarCode, ADataStarIsNeverAStopCharacter) {
    // "A*B" is the start, A, "/", "J", B and the stop: six characters, stars only at the ends.
    PageFixture f;
    f.open();
    EXPECT_NEAR(f.pdf.DrawBarCode(kCode39, "A*B", 0, 0, false), (10 + 4 * 16 + 15 + 2 + 15 + 1 + 9) * 0.72f, 0.001f);
    f.finish();
}

TEST(DrawBarCode, NothingWithoutAnOpenPageButTheWidth) {
    PageFixture f;
    f.pdf.BeginDoc(f.path.string());
    EXPECT_NEAR(f.pdf.DrawBarCode(kEan8, "1234567", 0, 0), 85 * 0.936f, 0.001f);
    f.pdf.BeginPage();
    EXPECT_EQ(Access::pageContent(f.pdf), "");
    f.finish();
}

}  // namespace
