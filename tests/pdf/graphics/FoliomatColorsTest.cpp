/*
 * Checks how Foliomat's colour setters store fill, line and text colours, and which content lines
 * they write on the open page. PageFixture opens a page, and addPatterns registers pattern names
 * that a colour string may then use. Access exposes the stored colour state and the internal fill
 * and stroke writers. newLines returns the lines written since its previous call, so a call also
 * serves to discard earlier lines. Failing setters are checked to leave both the stored state and
 * the page unchanged.
 */
#include <gtest/gtest.h>

#include "tests/pdf/graphics/GraphicsFixture.h"

using namespace graphicstest;

namespace {

// One case: the setter to call, the colour string and the expected operator line. nullptr means no
// line, and {P} stands for the fixture's name prefix.
struct SetterCase {
    enum Member { Fill, Line } member;
    const char* color;
    const char* line;
};

void PrintTo(const SetterCase& c, std::ostream* os) {
    *os << (c.member == SetterCase::Fill ? "SetColorFill " : "SetColorLine ") << '"' << c.color << '"';
}

class ColorSetterLines : public testing::TestWithParam<SetterCase> {};

TEST_P(ColorSetterLines, AppendOneOperatorLine) {
    const SetterCase& c = GetParam();
    PageFixture f;
    f.open();
    // Sky is registered first, since a name counts as a pattern only once such a pattern exists.
    addPatterns(f.pdf, {"Sky"});
    if (c.member == SetterCase::Fill)
        f.pdf.SetColorFill(c.color);
    else
        f.pdf.SetColorLine(c.color);
    if (!c.line) {
        EXPECT_EQ(f.newLines(), Lines{});
        return;
    }
    std::string expected = c.line;
    const size_t at = expected.find("{P}");
    // The placeholder is replaced by the prefix that pattern names carry in the content.
    if (at != std::string::npos) expected.replace(at, 3, f.prefix());
    EXPECT_EQ(f.newLines(), Lines{expected});
}

// Worked values: lightgreen is 144, 238, 144, so 144/255 = 0.565 and 238/255 = 0.933; "sky|%40"
// gives the gray 1 - 0.4 = 0.6.
INSTANTIATE_TEST_SUITE_P(
    NamesAndNotations, ColorSetterLines,
    testing::Values(SetterCase{SetterCase::Fill, "Red", "1 0 0 rg"},
                    SetterCase{SetterCase::Line, "#0000FF", "0 0 1 RG"}, SetterCase{SetterCase::Fill, "%25", "0.75 g"},
                    SetterCase{SetterCase::Line, "%25", "0.75 G"},
                    SetterCase{SetterCase::Fill, "@0;0;0;100", "0 0 0 1 k"},
                    SetterCase{SetterCase::Line, "@0;100;100;0", "0 1 1 0 K"},
                    SetterCase{SetterCase::Fill, "@255;128;0", "1 0.502 0 rg"},
                    SetterCase{SetterCase::Line, "lightgreen", "0.565 0.933 0.565 RG"},
                    SetterCase{SetterCase::Fill, "Sky", "/Pattern cs /{P}SKY scn"},
                    SetterCase{SetterCase::Line, "Sky", "/Pattern CS /{P}SKY SCN"},
                    SetterCase{SetterCase::Fill, "Sky|Blue", "/CS-RGB cs 0 0 1 /{P}SKY scn"},
                    SetterCase{SetterCase::Line, "sky|%40", "/CS-GRAY CS 0.6 /{P}SKY SCN"},
                    SetterCase{SetterCase::Fill, "Sky|@0;0;100;0", "/CS-CMYK cs 0 0 1 0 /{P}SKY scn"},
                    // A name that is neither a colour nor a pattern written so far sets nothing.
                    SetterCase{SetterCase::Fill, "Not A Colour", nullptr},
                    SetterCase{SetterCase::Line, "Grass|Red", nullptr}));

TEST(SetColor, TextColourIsStoredAndNothingIsWritten) {
    PageFixture f;
    f.open();
    addPatterns(f.pdf, {"Sky"});
    // The text setter only stores: an empty string sets textNone, and a pattern keeps its paint
    // colour in textPatternColor.
    f.pdf.SetColorText("");
    EXPECT_TRUE(Access::colorState(f.pdf).textNone);
    f.pdf.SetColorText("Black");
    const auto& s = Access::colorState(f.pdf);
    EXPECT_EQ(s.textColor, "#0 0 0");
    EXPECT_FALSE(s.textNone);
    f.pdf.SetColorText("Sky|Red");
    EXPECT_EQ(s.textColor, "SKY");
    EXPECT_EQ(s.textPatternColor, "#1 0 0");
    EXPECT_EQ(f.newLines(), Lines{});
}

TEST(SetColor, StoredColoursAndPatternColours) {
    PageFixture f;
    f.open();
    addPatterns(f.pdf, {"Sky", "Grass"});
    const auto& s = Access::colorState(f.pdf);
    f.pdf.SetColorFill("Sky|Blue");
    EXPECT_EQ(s.fillColor, "SKY");
    EXPECT_EQ(s.fillPatternColor, "#0 0 1");
    // A pattern given without a colour clears the fill's stored pattern colour.
    f.pdf.SetColorFill("Grass");
    EXPECT_EQ(s.fillColor, "GRASS");
    EXPECT_EQ(s.fillPatternColor, "");
    f.pdf.SetColorLine("@0;0;0;50");
    EXPECT_EQ(s.lineColor, "@0 0 0 0.5");
    EXPECT_FALSE(s.lineNone);
}

TEST(SetColor, EmptyColourSetsNoneAndKeepsTheText) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Red");
    f.pdf.SetColorLine("Blue");
    f.newLines();
    f.pdf.SetColorFill("");
    // SetColorLine with no argument behaves as an empty colour.
    f.pdf.SetColorLine();
    const auto& s = Access::colorState(f.pdf);
    EXPECT_TRUE(s.fillNone);
    EXPECT_TRUE(s.lineNone);
    // The None flags are set while the last colour texts are kept.
    EXPECT_EQ(s.fillColor, "#1 0 0");
    EXPECT_EQ(s.lineColor, "#0 0 1");
    EXPECT_EQ(f.newLines(), Lines{});
    // A written colour clears the flag again.
    f.pdf.SetColorFill("Red");
    EXPECT_FALSE(s.fillNone);
}

TEST(SetColor, NumbersOfTheWrongCountLeaveNoColour) {
    PageFixture f;
    f.open();
    // CMYK notation with two or five numbers parses to an empty colour, which the setters treat as
    // none.
    f.pdf.SetColorFill("@1;2");
    f.pdf.SetColorLine("@1;2;3;4;5");
    const auto& s = Access::colorState(f.pdf);
    EXPECT_EQ(s.fillColor, "");
    EXPECT_TRUE(s.fillNone);
    EXPECT_EQ(s.lineColor, "");
    EXPECT_TRUE(s.lineNone);
    EXPECT_EQ(f.newLines(), Lines{});
}

TEST(SetColor, PatternNamesThatNoReaderAcceptsAreRefused) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Red");
    f.newLines();
    // A name of 130 bytes passes the 127-byte limit readers set for a PDF name, and an embedded
    // NUL cannot be written in one. Each setter refuses both with error 5, also when a pattern
    // colour is attached.
    const std::string tooLong(130, 'p');
    const std::string withNul("pat\0tern", 8);
    for (auto setter : {&Foliomat::SetColorFill, &Foliomat::SetColorLine, &Foliomat::SetColorText})
        for (const std::string& name : {tooLong, withNul, tooLong + "|Red"})
            EXPECT_EQ(testsupport::errorOf([&] { (f.pdf.*setter)(name); }), 5);
    EXPECT_EQ(Access::colorState(f.pdf).fillColor, "#1 0 0");
    EXPECT_EQ(f.newLines(), Lines{});
    // A pattern whose name is within the limit is written as a PDF name.
    f.pdf.AddGradient(std::string(119, 'p'), 0, "Blue", "White", 0, 0, 0, 10);
    f.newLines();
    f.pdf.SetColorFill(std::string(119, 'p'));
    EXPECT_EQ(f.newLines(), Lines{"/Pattern cs /A800000+" + std::string(119, 'P') + " scn"});
}

TEST(SetColor, BadHexReachesTheCallerAndChangesNothing) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Red");
    f.newLines();
    // Each setter lets the parser's error through before anything is stored or written.
    for (auto setter : {&Foliomat::SetColorFill, &Foliomat::SetColorLine, &Foliomat::SetColorText}) {
        try {
            (f.pdf.*setter)("#GG0000");
            ADD_FAILURE() << "no error";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), 13);
        }
    }
    const auto& s = Access::colorState(f.pdf);
    EXPECT_EQ(s.fillColor, "#1 0 0");
    // Line and text still hold their starting black.
    EXPECT_EQ(s.lineColor, "#0 0 0");
    EXPECT_EQ(s.textColor, "#0 0 0");
    EXPECT_EQ(f.newLines(), Lines{});
}

TEST(SetColor, UncolouredPatternLockStopsSettersAndWriters) {
    PageFixture f;
    f.open();
    Access::setUncoloredPattern(f.pdf, true);
    // With the lock on, setters and writers leave state and content alone: the fill keeps its
    // starting white, and an empty colour does not set fillNone.
    f.pdf.SetColorFill("Red");
    f.pdf.SetColorLine("Red");
    f.pdf.SetColorText("Red");
    f.pdf.SetColorFill("");
    Access::writeFillColor(f.pdf, "", "");
    Access::writeStrokeColor(f.pdf, "#1 0 0", "");
    const auto& s = Access::colorState(f.pdf);
    EXPECT_EQ(s.fillColor, "#1 1 1");
    EXPECT_EQ(s.lineColor, "#0 0 0");
    EXPECT_EQ(s.textColor, "#0 0 0");
    EXPECT_FALSE(s.fillNone);
    EXPECT_EQ(f.newLines(), Lines{});
    Access::setUncoloredPattern(f.pdf, false);
    // Once the lock is off, the same setter writes its line again.
    f.pdf.SetColorFill("Red");
    EXPECT_EQ(f.newLines(), Lines{"1 0 0 rg"});
}

TEST(SetColor, PatternWithoutColourEmptiesTheStoredPatternColour) {
    PageFixture f;
    f.open();
    addPatterns(f.pdf, {"Sky", "Grass"});
    f.pdf.SetColorFill("Sky|Blue");
    f.pdf.SetColorLine("Sky|Blue");
    // The text members write the text colour through the fill writer: a pattern without its
    // own colour forgets the fill's pattern colour.
    Access::writeFillColor(f.pdf, "GRASS", "#1 0 0");
    Access::writeFillColor(f.pdf, "GRASS", "");
    Access::writeStrokeColor(f.pdf, "GRASS", "");
    const auto& s = Access::colorState(f.pdf);
    EXPECT_EQ(s.fillPatternColor, "");
    EXPECT_EQ(s.linePatternColor, "");
    const std::string p = f.prefix();
    // The expected lines follow the calls in order: the two pattern setters, the fill writer with
    // and then without a colour, and the stroke writer.
    EXPECT_EQ(f.newLines(), (Lines{"/CS-RGB cs 0 0 1 /" + p + "SKY scn", "/CS-RGB CS 0 0 1 /" + p + "SKY SCN",
                                   "/CS-RGB cs 1 0 0 /" + p + "GRASS scn", "/Pattern cs /" + p + "GRASS scn",
                                   "/Pattern CS /" + p + "GRASS SCN"}));
}

TEST(SetColor, AbortRestoresTheDefaultsButNotThePatternColours) {
    PageFixture f;
    f.open();
    addPatterns(f.pdf, {"Sky"});
    f.pdf.SetColorFill("Sky|Blue");
    f.pdf.SetColorLine("");
    f.pdf.SetColorText("Red");
    f.pdf.Abort();
    const auto& s = Access::colorState(f.pdf);
    EXPECT_EQ(s.fillColor, "#1 1 1");
    EXPECT_EQ(s.lineColor, "#0 0 0");
    EXPECT_EQ(s.textColor, "#0 0 0");
    EXPECT_FALSE(s.lineNone);
    // The fill's pattern colour from "Sky|Blue" survives Abort.
    EXPECT_EQ(s.fillPatternColor, "#0 0 1");
}

TEST(SetColor, ColoursOutsideAPageAreStoredAndTheLinesDropped) {
    PageFixture f;
    // With no page open, the colour is still stored.
    f.pdf.SetColorFill("Red");
    EXPECT_EQ(Access::colorState(f.pdf).fillColor, "#1 0 0");
    f.open();
    EXPECT_EQ(f.newLines(), Lines{});  // a new page does not carry the colour state
}

TEST(SetColor, BeginOnPageStartsInBlack) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Red");
    f.pdf.SetColorText("Blue");
    f.pdf.EndPage();
    // Reopening page 1 writes black fill and stroke lines and resets the stored fill and text
    // colours to black.
    f.pdf.BeginOnPage(1);
    // Resetting seen makes newLines return the reopened content from its start.
    f.seen = 0;
    EXPECT_EQ(f.newLines(), (Lines{"0 0 0 rg", "0 0 0 RG"}));
    const auto& s = Access::colorState(f.pdf);
    EXPECT_EQ(s.fillColor, "#0 0 0");
    EXPECT_EQ(s.textColor, "#0 0 0");
    f.pdf.EndOnPage();
    const std::string pdf = f.finish();
    // The reopened page's /Contents lists its first stream 5 and the added stream 6.
    EXPECT_NE(pdf.find("<< /Type /Page /Contents [5 0 R 6 0 R ]"), std::string::npos);
}

}  // namespace
