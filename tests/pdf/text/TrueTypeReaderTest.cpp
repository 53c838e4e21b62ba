// The font-file reader on small fonts built in the test: the rules for each metric, the
// character map, the name, and damaged files.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pdf/text/TrueTypeFont.h"
#include "tests/support/TrueTypeBuilder.h"

using foliomat::ReadTrueTypeMetrics;
using foliomat::TrueTypeMetrics;
using testsupport::TrueTypeBuilder;
using Glyph = TrueTypeBuilder::Glyph;

namespace {

struct Reading {
    TrueTypeMetrics metrics;
    std::vector<int> errors;  // numbers of the failed steps, in order
};

Reading readFont(const std::string& bytes, int32_t encoding = 0) {
    Reading r;
    r.metrics =
        ReadTrueTypeMetrics(bytes, encoding, [&](const platform::RuntimeError& e) { r.errors.push_back(e.number()); });
    return r;
}

// A font of 2000 units per em: glyph 0 (the missing glyph), A (1), B (2) and three glyphs past
// the long metrics; "A" and "B" map through a delta, the euro sign through the glyph array.
TrueTypeBuilder sampleFont() {
    TrueTypeBuilder f;
    f.unitsPerEm = 2000;
    f.advanceWidthMax = 2400;
    f.advances = {1500, 1001, 1003};
    f.glyphs = {Glyph{100, 0, 1400, 1500},
                Glyph{0, -200, 1000, 1400},
                Glyph{10, 0, 990, 1400},
                Glyph{-300, -800, 2200, 1900, Glyph::Kind::Composite},
                Glyph{0, 0, 0, 0, Glyph::Kind::Empty},
                Glyph{20, 0, 900, 1300}};
    f.xAvgCharWidth = 1101;
    f.winAscent = 1810;
    f.winDescent = 423;
    f.segments = {{65, 66, -64, {}}, {0x20AC, 0x20AC, 0, {5}}, {0x0100, 0x0101, 0, {3, 4}}};
    f.names = {{3, 1, 1033, 4, "Sample Sans"}};
    return f;
}

}  // namespace

TEST(TrueTypeReader, MetricsRoundHalvesToEven) {
    TrueTypeBuilder f = sampleFont();
    Reading r = readFont(f.build());
    EXPECT_TRUE(r.errors.empty());
    const TrueTypeMetrics& m = r.metrics;
    EXPECT_EQ(m.widths['A'], 500);  // 1001 / 2: 500.5 goes to 500
    EXPECT_EQ(m.widths['B'], 502);  // 501.5 goes to 502
    EXPECT_EQ(m.missingWidth, 750);
    EXPECT_EQ(m.maxWidth, 1200);
    EXPECT_EQ(m.avgWidth, 550);  // 550.5
    EXPECT_EQ(m.ascent, 905);
    EXPECT_EQ(m.descent, -212);  // -211.5
    EXPECT_EQ(foliomat::TrueTypeLineHeight(m), 1117);
    EXPECT_EQ(m.fontName, "SampleSans");
    EXPECT_NE(foliomat::TrueTypeDescriptor(m, "0").find(" /XHeight 452 "), std::string::npos);  // 452.5
    f.winAscent = 1814;
    EXPECT_NE(foliomat::TrueTypeDescriptor(readFont(f.build()).metrics, "0").find(" /XHeight 454 "),
              std::string::npos);  // 907 / 2 = 453.5
}

TEST(TrueTypeReader, WidthsComeFromTheCodePageAndTheCharacterMap) {
    TrueTypeBuilder f = sampleFont();
    const TrueTypeMetrics m = readFont(f.build()).metrics;
    EXPECT_EQ(m.widths[0x80], 502) << "the euro sign maps to glyph 5, past the long metrics: the last one (1003 / 2)";
    EXPECT_EQ(m.widths[0x81], 750) << "undefined in code page 1252: the missing width";
    EXPECT_EQ(m.widths['C'], 750) << "a code point the font does not map: glyph 0";
    // In code page 1250 code 0x80 is still the euro sign; in 1251 it is a Cyrillic letter the
    // font lacks, and the euro sign moves to 0x88.
    const TrueTypeMetrics cyrillic = readFont(f.build(), 204).metrics;
    EXPECT_EQ(cyrillic.widths[0x80], 750);
    EXPECT_EQ(cyrillic.widths[0x88], 502);
    EXPECT_EQ(cyrillic.widths[0x98], 750) << "undefined in code page 1251";
}

TEST(TrueTypeReader, BoxSkipsCompositeAndEmptyGlyphsAndHoldsTheOrigin) {
    TrueTypeBuilder f = sampleFont();
    // Glyph 3 (composite, huge box) and 4 (empty) are mapped from U+0100 and U+0101, which
    // code page 1250 holds at 0xC3 and 0xE3 (A and a with breve are U+0102/3: map those too).
    f.segments.push_back({0x0102, 0x0103, 0, {3, 4}});
    const TrueTypeMetrics m = readFont(f.build(), 238).metrics;
    // Glyphs 0 (codes without a glyph), 1, 2 and 5 count: x from 0 to 1400, y from -200 to 1500.
    EXPECT_EQ(m.fontBox, (std::array<int16_t, 4>{0, -100, 700, 750}));
    EXPECT_EQ(m.widths[0xC3], 502) << "the composite glyph still has its advance";

    TrueTypeBuilder high;
    high.glyphs = {Glyph{100, 200, 600, 700}};
    EXPECT_EQ(readFont(high.build()).metrics.fontBox, (std::array<int16_t, 4>{0, 0, 600, 700}));
}

TEST(TrueTypeReader, LongLocationsAreReadAsWell) {
    TrueTypeBuilder f = sampleFont();
    f.indexToLocFormat = 1;
    Reading r = readFont(f.build());
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.metrics.fontBox, (std::array<int16_t, 4>{0, -100, 700, 750}));
}

TEST(TrueTypeReader, StyleFlagsAndItalicAngle) {
    struct Case {
        uint16_t weight;
        int32_t angle;  // 16.16
        uint32_t fixedPitch;
        float expectedAngle;
        std::string style;
        std::string flagsAndStem;
    } cases[] = {
        {500, 0, 0, 0.0f, "", "/Flags 32 "},
        {501, 0, 0, 0.0f, "Bold", "/Flags 32 "},
        {400, -12 * 65536, 0, -12.0f, "Italic", "/Flags 96 "},
        {700, -12 * 65536, 1, -12.0f, "BoldItalic", "/Flags 97 "},
        // -16.33 is stored as -17 plus a fraction above one half.
        {400, -17 * 65536 + 43909, 0, -16.33f, "Italic", "/Flags 96 "},
        // An angle below half a hundredth rounds to 0: no italic style.
        {400, 300, 0, 0.0f, "", "/Flags 32 "},
    };
    for (const Case& c : cases) {
        TrueTypeBuilder f = sampleFont();
        f.weightClass = c.weight;
        f.italicAngle = c.angle;
        f.isFixedPitch = c.fixedPitch;
        const TrueTypeMetrics m = readFont(f.build()).metrics;
        EXPECT_FLOAT_EQ(m.italicAngle, c.expectedAngle) << c.weight << " " << c.angle;
        EXPECT_EQ(foliomat::TrueTypeStyle(m), c.style) << c.weight << " " << c.angle;
        const std::string descriptor = foliomat::TrueTypeDescriptor(m, "A");
        EXPECT_EQ(descriptor.rfind(c.flagsAndStem, 0), 0u) << descriptor;
        EXPECT_NE(descriptor.find(c.weight > 500 ? " /StemV 120 " : " /StemV 70 "), std::string::npos) << descriptor;
    }
}

TEST(TrueTypeReader, DescriptorTextToTheByte) {
    const TrueTypeMetrics m = readFont(sampleFont().build()).metrics;
    EXPECT_EQ(foliomat::TrueTypeDescriptor(m, "-16.33"),
              "/Flags 32 /FontBBox [0 -100 700 750] /MissingWidth 750 /StemV 70 /ItalicAngle -16.33 /CapHeight 905 "
              "/XHeight 452 /Ascent 905 /Descent -212 /MaxWidth 1200 /AvgWidth 550");
}

TEST(TrueTypeReader, CharacterMapChoice) {
    // A Unicode-platform record first and a Windows record of another format are passed over.
    TrueTypeBuilder f = sampleFont();
    f.cmapRecords = {{0, 3, 4}, {3, 10, 12}, {3, 1, 4}};
    TrueTypeMetrics m = readFont(f.build()).metrics;
    EXPECT_EQ(m.widths['A'], 500);
    EXPECT_FALSE(m.symbolic);

    // Without a format-4 Windows map every code gets glyph 0; symbolic follows the last
    // Windows record seen.
    f.cmapRecords = {{3, 1, 12}, {3, 0, 6}};
    m = readFont(f.build()).metrics;
    EXPECT_EQ(m.widths['A'], 750);
    EXPECT_TRUE(m.symbolic);
}

TEST(TrueTypeReader, SymbolicFontTakesGlyphZeroAndItsNameFromEncodingZero) {
    TrueTypeBuilder f = sampleFont();
    f.cmapRecords = {{3, 0, 4}};
    f.segments = {{0xF020, 0xF0FF, static_cast<int16_t>(1 - 0xF020), {}}};
    f.names = {{3, 1, 1033, 4, "Unicode Name"}, {3, 0, 1033, 4, "Pi Font"}};
    const TrueTypeMetrics m = readFont(f.build()).metrics;
    EXPECT_TRUE(m.symbolic);
    EXPECT_EQ(m.fontName, "PiFont");
    for (int code : {32, 65, 200}) EXPECT_EQ(m.widths[static_cast<size_t>(code)], 750) << code;
    EXPECT_EQ(foliomat::TrueTypeDescriptor(m, "0").rfind("/Flags 4 ", 0), 0u);
}

TEST(TrueTypeReader, SegmentsAreReadUpToTheOneReachingTheTradeMarkSign) {
    TrueTypeBuilder f = sampleFont();
    // A segment ending at U+2122 stops the scan: the later one (which would remap A) is not read.
    f.segments = {{0x2122, 0x2122, 0, {2}}, {65, 65, -63, {}}};
    EXPECT_EQ(readFont(f.build()).metrics.widths[0x99], 502);
    EXPECT_EQ(readFont(f.build()).metrics.widths['A'], 750);
    // Where segments overlap the later one wins.
    f.segments = {{65, 70, -64, {}}, {66, 66, -65, {}}};
    const TrueTypeMetrics m = readFont(f.build()).metrics;
    EXPECT_EQ(m.widths['A'], 500);
    EXPECT_EQ(m.widths['B'], 500) << "glyph 1 from the second segment, not glyph 2 from the first";
    EXPECT_EQ(m.widths['C'], 502) << "glyph 3: past the long metrics, the last one";
}

TEST(TrueTypeReader, GlyphZeroInTheGlyphArrayStaysTheMissingGlyph) {
    TrueTypeBuilder f = sampleFont();
    f.segments = {{65, 66, 1, {0, 1}}};  // A: 0 stays 0; B: 1 + delta 1 = glyph 2
    const TrueTypeMetrics m = readFont(f.build()).metrics;
    EXPECT_EQ(m.widths['A'], 750);
    EXPECT_EQ(m.widths['B'], 502);
}

TEST(TrueTypeReader, FullNamePrefersALaterEnglishRecord) {
    struct Case {
        std::vector<TrueTypeBuilder::Name> names;
        std::string expected;
    } cases[] = {
        {{{3, 1, 1031, 4, "Beispiel Schrift"}, {3, 1, 2057, 4, "Sample Face"}, {3, 1, 1033, 4, "Third"}}, "SampleFace"},
        {{{3, 1, 1033, 4, "First Face"}, {3, 1, 1036, 4, "Police"}, {3, 1, 1033, 4, "Second Face"}}, "SecondFace"},
        {{{3, 1, 1031, 4, "Nur Deutsch"}, {3, 1, 1036, 4, "Police"}}, "NurDeutsch"},
        {{{1, 0, 0, 4, "Mac Name"}, {3, 1, 1033, 1, "Family"}, {3, 1, 1033, 6, "PostScript"}}, ""},
        {{{3, 1, 1033, 4, "Sample Sans Bold"}}, "SampleSansBold"},
    };
    for (const Case& c : cases) {
        TrueTypeBuilder f = sampleFont();
        f.names = c.names;
        EXPECT_EQ(readFont(f.build()).metrics.fontName, c.expected);
    }
}

TEST(TrueTypeReader, NameBytesAreTheLowBytesOfEachUnit) {
    TrueTypeBuilder f = sampleFont();
    f.names = {{3, 1, 1033, 4, std::string("A(b)/c\xE9 d", 9)}};
    std::string bytes = f.build();
    // Give the first unit a high byte: only the low byte counts.
    const uint32_t strings = f.offsets["name"] + 6 + 12;
    bytes[strings] = '\x04';
    EXPECT_EQ(readFont(bytes).metrics.fontName, std::string("A(b)/c\xE9"
                                                            "d"));
}

// Damaged files: each records the failure of the steps it breaks, and the others still read.
TEST(TrueTypeReader, DamagedFiles) {
    TrueTypeBuilder f = sampleFont();
    const std::string good = f.build();
    auto at = [&](const char* table) { return static_cast<size_t>(f.offsets[table]); };
    auto directoryEntry = [&](const char* table) {
        // The builder writes the entries in tag order.
        size_t i = 0;
        for (const auto& [tag, offset] : f.offsets) {
            if (tag == table) return 12 + 16 * i;
            ++i;
        }
        return size_t{0};
    };
    using B = TrueTypeBuilder;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        int lastError;       // 0: none
        int expectedWidthA;  // -1: not checked
    } cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }, 9, 0},
        {"cut inside the directory", [](std::string& b) { b.resize(30); }, 9, 0},
        {"cut at half", [&](std::string& b) { b.resize(b.size() / 2); }, 9, -1},
        {"huge table count", [](std::string& b) { B::put(b, 4, B::u16(0xFFFF)); }, 9, 500},
        {"head beyond the end", [&](std::string& b) { B::put(b, directoryEntry("head") + 8, B::u32(0x7FFFFFF0)); }, 9,
         0},
        {"negative hmtx offset", [&](std::string& b) { B::put(b, directoryEntry("hmtx") + 8, B::u32(0x80000000)); }, 9,
         0},
        {"unitsPerEm 0", [&](std::string& b) { B::put(b, at("head") + 18, B::u16(0)); }, 11, 0},
        {"unitsPerEm 1 overflows the ascent", [&](std::string& b) { B::put(b, at("head") + 18, B::u16(1)); }, 6, -1},
        {"cmap record count huge",
         [&](std::string& b) {
             B::put(b, at("cmap") + 2, B::u16(0xFFFF));
             B::put(b, at("cmap") + 4, B::u16(1));  // the one real record is no longer a Windows one
         },
         9, 750},
        {"cmap subtable offset above 2^31", [&](std::string& b) { B::put(b, at("cmap") + 8, B::u32(0x90000000)); }, 6,
         750},
        {"segment count huge", [&](std::string& b) { B::put(b, at("cmap") + 12 + 6, B::u16(0xFFFE)); }, 9, 750},
        {"glyph array past the end",
         [&](std::string& b) {
             // The euro segment's idRangeOffset (segment 1 of 4): far past the end.
             B::put(b, at("cmap") + 12 + 16 + 6 * 4 + 2, B::u16(0xFFF0));
         },
         9, 500},
        {"loca past the end", [&](std::string& b) { B::put(b, directoryEntry("loca") + 8, B::u32(0x10000000)); }, 9,
         500},
        {"long loca above 2^31",
         [&](std::string& b) {
             B::put(b, at("head") + 50, B::u16(1));  // reads the short table as long entries
             B::put(b, at("loca"), B::u32(0xF0000000));
         },
         6, 500},
        {"name count huge", [&](std::string& b) { B::put(b, at("name") + 2, B::u16(0xFFFF)); }, 9, 500},
        {"name string past the end", [&](std::string& b) { B::put(b, at("name") + 4, B::u16(0xFFFF)); }, 9, 500},
        {"no tables listed", [](std::string& b) { B::put(b, 4, B::u16(0)); }, -1, -1},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        Reading r = readFont(bytes);
        if (c.lastError > 0) {
            ASSERT_FALSE(r.errors.empty()) << c.what;
            EXPECT_EQ(r.errors.back(), c.lastError) << c.what;
        } else if (c.lastError == 0) {
            EXPECT_TRUE(r.errors.empty()) << c.what;
        }
        if (c.expectedWidthA >= 0) {
            EXPECT_EQ(r.metrics.widths['A'], c.expectedWidthA) << c.what;
        }
    }
}
