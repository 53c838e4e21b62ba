// Rich text: the markup read into tags, the laid-out lines and runs, and the content that
// draws them. Arial at 10 points: x, y and z are 5 wide (bold y 5.56), a space 2.78, a line
// 12.21 high with its baseline 2.21 above the line's bottom.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/RuntimeError.h"
#include "tests/support/PageFixture.h"

namespace {

using foliomat::Foliomat;
using foliomat::RichLineRecord;
using foliomat::RichToken;
using Access = foliomat::FoliomatTestAccess;
using testsupport::PageFixture;
using Lines = std::vector<std::string>;

const std::string kPrefix = "A800000+";

// Tokens as text: a character stands for itself, "{n" opens and "}n" closes tag n.
std::string tokenText(const std::vector<RichToken>& tokens) {
    std::string out;
    for (const RichToken& t : tokens) {
        if (t.kind == RichToken::Kind::Character)
            out += static_cast<char>(t.value);
        else
            out += (t.kind == RichToken::Kind::Open ? "{" : "}") + std::to_string(t.value);
    }
    return out;
}

foliomat::TextTagTable tagsNamed(const std::vector<std::string>& names) {
    foliomat::TextTagTable tags;
    for (const std::string& name : names) {
        foliomat::TextTagRecord r;
        r.tagName = name;
        tags.define(r);
    }
    return tags;
}

TEST(RichMarkup, TagsBecomeTokens) {
    const foliomat::TextTagTable tags = tagsNamed({"b", "i", "Big"});
    struct Case {
        std::string text, tokens;
    } cases[] = {
        {"x<b>y</b> z", "x{1y}1 z"},
        {"<b><i>y</i></b>", "{1{2y}2}1"},
        {"<Big>y</Big>", "{3y}3"},
        // Case counts, and names not defined are plain text.
        {"<B>y</B>", "<B>y</B>"},
        {"<big>y", "<big>y"},
        {"<u>y</u><b", "<u>y</u><b"},
        {"<<b>>", "<{1>"},
        // A closing markup names a tag, but pops whatever is innermost.
        {"<b>y</i>", "{1y}2"},
        // Characters 1 and 2 in the text are markers with the next character as number.
        {std::string("\x01\x02y\x02\x02", 5), "{2y}2"},
        {std::string("y\x01", 2), "y"},
        // A reserved character before markup made from a tag does not take the marker's
        // number: the markup stays the one tag it was.
        {std::string("\x01<b>y", 5), "{1y"},
    };
    for (const Case& c : cases) EXPECT_EQ(tokenText(foliomat::tokenizeRichText(c.text, tags)), c.tokens) << c.text;
}

TEST(RichMarkup, MarkersNeverCombineWithTheTextIntoTags) {
    // Tag 60 is "x", tag 61 is "y": the number 60 is the code of "<", so replacing "<x>" by
    // code 1 and code 60 and then looking for "<y>" in the result would find an opening of y
    // that the text does not hold.
    std::vector<std::string> names;
    for (int i = 1; i <= 59; ++i) names.push_back("t" + std::to_string(i));
    names.push_back("x");
    names.push_back("y");
    const foliomat::TextTagTable tags = tagsNamed(names);
    EXPECT_EQ(tokenText(foliomat::tokenizeRichText("<x>y>", tags)), "{60y>");
    EXPECT_EQ(tokenText(foliomat::tokenizeRichText("</x>/y>", tags)), "}60/y>");
    EXPECT_EQ(tokenText(foliomat::tokenizeRichText("<x><y>y</y></x>", tags)), "{60{61y}61}60");
}

TEST(SetTextTag, DefinesReplacesAndRemoves) {
    PageFixture f;
    const foliomat::TextTagTable& tags = Access::textTags(f.pdf);
    f.pdf.SetTextTag("b", "", 0, 1);
    f.pdf.SetTextTag("red", "", 0, -1, 0, "Red", "#00FF00");
    EXPECT_EQ(tags.count(), 2);
    EXPECT_EQ(tags.slot(2).fontColor, "#1 0 0");  // colours are normalised
    EXPECT_EQ(tags.slot(2).backColor, "#0 1 0");
    f.pdf.SetTextTag("b", "Times", 12, 2);  // the same name keeps its number
    EXPECT_EQ(tags.count(), 2);
    EXPECT_EQ(tags.slot(1).fontFamily, "Times");
    EXPECT_EQ(tags.slot(1).fontStyle, 2);
    for (int i = 3; i <= 255; ++i) f.pdf.SetTextTag("t" + std::to_string(i));
    EXPECT_EQ(tags.count(), 255);
    f.pdf.SetTextTag("one more");  // beyond 255 tags: nothing
    EXPECT_EQ(tags.count(), 255);
    EXPECT_NE(tags.slot(255).tagName, "one more");
    f.pdf.SetTextTag("");
    EXPECT_EQ(tags.count(), 0);
    f.pdf.SetTextTag("again");
    EXPECT_EQ(tags.count(), 1);
    EXPECT_EQ(tags.slot(1).tagName, "again");
    EXPECT_EQ(tags.slot(2).tagName, "");  // the table starts anew
    // Abort keeps the tags for the next document.
    f.pdf.Abort();
    EXPECT_EQ(tags.count(), 1);
}

struct RichPage : PageFixture {
    void start() {
        open();
        pdf.SetFont("Arial", 10);
        pdf.SetColorFill("");  // no fill colour: no background under the runs
        newLines();
    }
    const std::vector<RichLineRecord>& lines() const { return Access::richLines(pdf); }
    // The runs' texts, one line per element, separated by "|".
    std::vector<std::string> runTexts() const {
        std::vector<std::string> out;
        for (const RichLineRecord& line : lines()) {
            std::string texts;
            for (size_t r = 0; r < line.runs.size(); ++r) texts += (r ? "|" : "") + line.runs[r].runText;
            out.push_back(texts);
        }
        return out;
    }
};

TEST(DrawTextRich, RunsOfTheExample) {
    RichPage f;
    f.start();
    f.pdf.SetTextTag("b", "", 0, 1);
    f.pdf.DrawTextRich(100, 100, 200, 0, "x<b>y</b> z");
    ASSERT_EQ(f.lines().size(), 1u);
    const RichLineRecord& line = f.lines()[0];
    ASSERT_EQ(f.runTexts(), (std::vector<std::string>{"x|y |z"}));
    EXPECT_EQ(line.runs[0].fontStyle, 0);
    EXPECT_EQ(line.runs[1].fontStyle, 1);
    EXPECT_EQ(line.runs[2].fontStyle, 0);
    // The space after the closing tag belongs to the bold run.
    EXPECT_TRUE(line.runs[1].spaceAfterTag);
    EXPECT_FLOAT_EQ(line.runs[1].spaceWidth, 2.78f);
    EXPECT_FLOAT_EQ(line.runs[1].runWidth, 8.34f);
    EXPECT_FLOAT_EQ(line.usedWidth, 18.34f);
    EXPECT_EQ(line.spaceCount, 1);
    EXPECT_FLOAT_EQ(line.lineAscent, 10);
    EXPECT_FLOAT_EQ(line.lineDescent, -2.21f);
    EXPECT_TRUE(line.firstLine);
    EXPECT_TRUE(line.paragraphEnd);
    // The base font is current again.
    EXPECT_EQ(Access::currentFont(f.pdf).fontStyle, 0);
    f.finish();
}

TEST(DrawTextRich, ContentOfTheExampleWithABackground) {
    RichPage f;
    f.start();
    f.pdf.SetTextTag("b", "", 0, 1, 0, "", "Yellow");
    f.pdf.DrawTextRich(100, 100, 200, 0, "x<b>y</b> z");
    auto text = [](const std::string& font, const std::string& x, const std::string& show) {
        return Lines{
            "0 0 0 rg", "BT",      "/" + kPrefix + font + " 10 Tf ", "1 0 0 -1 " + x + " 110 Tm", "(" + show + ") Tj",
            "ET",       "1 1 1 rg"};
    };
    Lines expected = text("Arial", "100", "x");
    // The background runs from a quarter of the line height below the baseline, 12.21 high,
    // and stops before the space that followed the closing tag.
    for (const char* line : {"1 1 0 rg", "105 113.052 5.56 -12.21 re", "f*"}) expected.push_back(line);
    for (const Lines& part : {text("Arial,Bold", "105", "y "), text("Arial", "113.34", "z")})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(f.newLines(), expected);
    f.finish();
}

TEST(DrawTextRich, NestedTagsAddStylesAndColourOnlyTagsKeepTheFont) {
    RichPage f;
    f.start();
    f.pdf.SetTextTag("b", "", 0, 1);
    f.pdf.SetTextTag("i", "", 0, 2);
    f.pdf.SetTextTag("red", "", 0, -1, 0, "Red");
    f.pdf.SetTextTag("big", "Times", 20, -1, 238);
    f.pdf.DrawTextRich(100, 100, 400, 0, "<b>a<i>b</i></b><red>c</red><big><i>d</i></big>");
    ASSERT_EQ(f.runTexts(), (std::vector<std::string>{"a|b||c|d|"}));
    const auto& runs = f.lines()[0].runs;
    EXPECT_EQ(runs[1].fontStyle, 3);
    EXPECT_EQ(runs[3].fontStyle, 0);
    EXPECT_EQ(runs[3].fontColor, "#1 0 0");
    EXPECT_EQ(runs[3].fontFamily, "Arial");
    EXPECT_EQ(runs[4].fontFamily, "Times");
    EXPECT_EQ(runs[4].encoding, 238);
    EXPECT_EQ(runs[4].fontStyle, 2);
    EXPECT_EQ(runs[4].fontSize, 20);
    // The line is as tall as its tallest run: Times 20 is 22.14 high.
    EXPECT_FLOAT_EQ(f.lines()[0].lineAscent - f.lines()[0].lineDescent, 22.14f);
    f.finish();
}

TEST(DrawTextRich, AClosingTagClosesTheInnermostWhateverItsName) {
    RichPage f;
    f.start();
    f.pdf.SetTextTag("b", "", 0, 1);
    f.pdf.SetTextTag("i", "", 0, 2);
    f.pdf.DrawTextRich(100, 100, 400, 0, "<b><i>x</b>y</i>z <I>w</I>");
    ASSERT_EQ(f.runTexts(), (std::vector<std::string>{"x|y|z |<I>w</I>"}));
    const auto& runs = f.lines()[0].runs;
    EXPECT_EQ(runs[0].fontStyle, 3);
    EXPECT_EQ(runs[1].fontStyle, 1);
    EXPECT_EQ(runs[2].fontStyle, 0);
    EXPECT_EQ(runs[3].fontStyle, 0);
    f.finish();
}

TEST(DrawTextRich, ReservedCharactersInTheTextAreTags) {
    RichPage f;
    f.start();
    f.pdf.SetTextTag("b", "", 0, 1);
    f.pdf.DrawTextRich(100, 100, 400, 0, std::string("\x01\x01y\x02\x01", 5));
    ASSERT_EQ(f.runTexts(), (std::vector<std::string>{"y"}));
    EXPECT_EQ(f.lines()[0].runs[0].fontStyle, 1);
    f.finish();
}

TEST(DrawTextRich, SpacesFoldAndVanishAtTheStartOfALine) {
    RichPage f;
    f.start();
    // 20 wide: "xx " is 12.78, "yy" no longer fits beside it.
    f.pdf.DrawTextRich(100, 100, 20, 0, "  xx   yy  zz \r  w ");
    ASSERT_EQ(f.runTexts(), (std::vector<std::string>{"xx", "yy", "zz ", "w "}));
    EXPECT_EQ(f.lines()[0].spaceCount, 0);  // the space that ended the line went with it
    EXPECT_FLOAT_EQ(f.lines()[0].usedWidth, 10);
    EXPECT_TRUE(f.lines()[2].paragraphEnd);
    EXPECT_TRUE(f.lines()[3].firstLine);
    EXPECT_FALSE(f.lines()[1].firstLine);
    f.finish();
}

TEST(DrawTextRich, AWordWiderThanTheBoxStandsAlone) {
    RichPage f;
    f.start();
    f.pdf.DrawTextRich(100, 100, 12, 0, "x zzzzz y");
    // Lines the long word leaves behind hold nothing and have no height.
    std::vector<std::string> drawn;
    for (const std::string& texts : f.runTexts())
        if (!texts.empty()) drawn.push_back(texts);
    // The space after the long word went with the line it ended.
    EXPECT_EQ(drawn, (std::vector<std::string>{"x", "zzzzz", "y"}));
    for (const RichLineRecord& line : f.lines()) {
        if (line.runs.empty()) {
            EXPECT_EQ(line.lineAscent - line.lineDescent, 0);
        }
    }
    f.finish();
}

TEST(DrawTextRich, EmptyOrBlankTextDrawsNothing) {
    for (const std::string text : {"", "   "}) {
        RichPage f;
        f.start();
        f.pdf.SetXY(7, 8);
        f.pdf.DrawTextRich(100, 100, 200, 50, text, 9, 0);
        EXPECT_TRUE(f.newLines().empty());
        EXPECT_FLOAT_EQ(f.pdf.GetX(), 7);
        EXPECT_FLOAT_EQ(f.pdf.GetY(), 8);
        f.finish();
    }
}

TEST(DrawTextRich, AutoHeightCountsEveryLine) {
    // Paddings 3 and 5 plus the lines; a text ending with a closing tag or a space counts its
    // last line like any other.
    for (const std::string text : {"x\ry", "x\r<b>y</b>", "x\ry "}) {
        RichPage f;
        f.start();
        f.pdf.SetTextTag("b", "", 0, 1);
        f.pdf.SetBoxStyle(1, 0, 0, 3, 0, 5);
        f.pdf.DrawTextRich(100, 100, 200, 0, text, 9, 0);
        const Lines lines = f.newLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "100 100 200 32.42 re") << text;
        EXPECT_NEAR(f.pdf.GetY(), 132.42f, 1e-4);  // below the frame
        f.finish();
    }
}

// The baselines of the drawn runs, from their text matrices.
std::vector<std::string> baselines(const Lines& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.rfind("1 0 0 -1 ", 0) == 0) out.push_back(line.substr(9, line.size() - 12));
    return out;
}

TEST(DrawTextRich, VerticalPlacementAndLineSpacing) {
    struct Case {
        int32_t align;
        float lineSpacing;
        std::vector<std::string> matrices;
    } cases[] = {
        {9, 1, {"100 110", "100 122.21"}},
        // The first line is not spaced; the second is 24.42 high, its baseline 22.21 down.
        {9, 2, {"100 110", "100 134.42"}},
        // Height 100, bottom: the second line's bottom falls on 200, and the line is drawn
        // although the rounding of its metrics puts its bottom 0.00002 lower.
        {16, 1, {"100 185.58", "100 197.79"}},
        // Middle: 24.42 of lines centred in 100; middle wins over bottom.
        {32, 1, {"100 147.79", "100 160"}},
        {16 + 32, 1, {"100 147.79", "100 160"}},
    };
    for (const Case& c : cases) {
        RichPage f;
        f.start();
        f.pdf.SetBoxStyle(c.lineSpacing);
        f.pdf.DrawTextRich(100, 100, 200, 100, "x\ry", c.align);
        EXPECT_EQ(baselines(f.newLines()), c.matrices) << c.align << " " << c.lineSpacing;
        f.finish();
    }
}

TEST(DrawTextRich, HorizontalAlignmentAndIndentation) {
    struct Case {
        int32_t align;
        std::vector<std::string> matrices;
    } cases[] = {
        // "x y" is 12.78 wide; the box is 50 wide; both paragraphs are indented by 10.
        {1, {"110 110", "117.78 110", "110 122.21"}},
        {2, {"137.22 110", "145 110", "145 122.21"}},
        {4, {"123.61 110", "131.39 110", "127.5 122.21"}},
        // Right wins over centre, centre over justify.
        {2 + 4 + 64, {"137.22 110", "145 110", "145 122.21"}},
        {4 + 64, {"123.61 110", "131.39 110", "127.5 122.21"}},
    };
    for (const Case& c : cases) {
        RichPage f;
        f.start();
        f.pdf.SetBoxStyle(1, 10);
        f.pdf.DrawTextRich(100, 100, 50, 0, "x y\rz", c.align);
        EXPECT_EQ(baselines(f.newLines()), c.matrices) << c.align;
        f.finish();
    }
}

TEST(DrawTextRich, JustifyWidensGapsAfterSpacedRunsOnly) {
    RichPage f;
    f.start();
    // 30 wide: "xx yy " is 25.56 and "z" no longer fits beside it. Line 1 keeps one gap
    // ("xx "), its last run lost its space; the free 30 - 22.78 goes to that gap. Line 2 ends
    // the paragraph: not widened.
    f.pdf.DrawTextRich(100, 100, 30, 0, "xx yy zz w", 64);
    ASSERT_EQ(f.runTexts(), (std::vector<std::string>{"xx |yy", "zz |w"}));
    EXPECT_EQ(baselines(f.newLines()), (std::vector<std::string>{"100 110", "120 110", "100 122.21", "112.78 122.21"}));
    f.finish();
}

TEST(DrawTextRich, LinesThatDoNotFitAreDropped) {
    RichPage f;
    f.start();
    // 30 high: two lines of 12.21 fit, the third does not.
    f.pdf.DrawTextRich(100, 100, 200, 30, "a\rb\rc\rd");
    EXPECT_EQ(baselines(f.newLines()), (std::vector<std::string>{"100 110", "100 122.21"}));
    // The current point is at the baseline of the first line dropped.
    EXPECT_NEAR(f.pdf.GetY(), 134.42f, 1e-4);
    f.finish();
}

TEST(DrawTextRich, AFillColourGivesEveryRunABackground) {
    PageFixture f;
    f.open();
    f.pdf.SetFont("Arial", 10);
    f.pdf.SetColorFill("Gold");
    f.newLines();
    f.pdf.DrawTextRich(100, 100, 200, 0, "x y");
    EXPECT_EQ(f.newLines(), (Lines{"1 0.843 0 rg",
                                   "100 113.052 7.78 -12.21 re",
                                   "f*",
                                   "0 0 0 rg",
                                   "BT",
                                   "/" + kPrefix + "Arial 10 Tf ",
                                   "1 0 0 -1 100 110 Tm",
                                   "(x ) Tj",
                                   "ET",
                                   "1 0.843 0 rg",
                                   "1 0.843 0 rg",
                                   "107.78 113.052 5 -12.21 re",
                                   "f*",
                                   "0 0 0 rg",
                                   "BT",
                                   "/" + kPrefix + "Arial 10 Tf ",
                                   "1 0 0 -1 107.78 110 Tm",
                                   "(y) Tj",
                                   "ET",
                                   "1 0.843 0 rg",
                                   "1 0.843 0 rg"}));
    f.finish();
}

TEST(DrawTextRich, EachBackgroundLiesUnderItsOwnLine) {
    // The first run of every line gets its background at its own baseline, not at the point
    // where the line before it ended.
    RichPage f;
    f.start();
    f.pdf.SetTextTag("m", "", 0, -1, 0, "", "Yellow");
    f.pdf.DrawTextRich(100, 100, 200, 0, "<m>x\ry\rz</m>");
    std::vector<std::string> rects;
    for (const std::string& line : f.newLines())
        if (line.size() > 3 && line.substr(line.size() - 3) == " re") rects.push_back(line);
    EXPECT_EQ(rects, (std::vector<std::string>{"100 113.052 5 -12.21 re", "100 125.262 5 -12.21 re",
                                               "100 137.473 5 -12.21 re"}));
    f.finish();
}

TEST(DrawTextRich, TextInTheFillColourIsNotDrawnInTheBackgroundColour) {
    // White text over the default white fill writes no text colour of its own: after a navy
    // background the content's fill colour is white again before the text.
    PageFixture f;
    f.open();
    f.pdf.SetFont("Arial", 10);
    f.pdf.SetColorText("White");
    f.pdf.SetTextTag("n", "", 0, -1, 0, "", "Navy");
    f.newLines();
    f.pdf.DrawTextRich(100, 100, 200, 0, "<n>x</n>");
    const Lines lines = f.newLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5),
              (Lines{"0 0 0.502 rg", "100 113.052 5 -12.21 re", "f*", "1 1 1 rg", "BT"}));
    f.finish();
}

TEST(DrawTextRich, StateAfterTheCall) {
    RichPage f;
    f.start();
    f.pdf.SetColorText("Blue");
    f.pdf.SetTextTag("r", "Courier", 12, 1, 0, "Red");
    f.pdf.DrawTextRich(100, 100, 200, 0, "a <r>b</r>", 9, 1);
    // Base font and text colour again, the fill colour still none, the point below the line.
    EXPECT_EQ(Access::currentFont(f.pdf).fontFamily, "Arial");
    EXPECT_EQ(Access::currentFont(f.pdf).fontSize, 10);
    EXPECT_EQ(Access::colorState(f.pdf).textColor, "#0 0 1");
    EXPECT_TRUE(Access::colorState(f.pdf).fillNone);
    EXPECT_FLOAT_EQ(f.pdf.GetX(), 100);
    EXPECT_NEAR(f.pdf.GetY(), 100 + 13.596f, 1e-4);  // Courier 12: 13.596 high
    // LastBounds is that of the last run: "b" in Courier 12, 7.2 wide, after "a " (8.34).
    EXPECT_NEAR(Access::lastBounds(f.pdf).boundsX1, 108.34f, 1e-4);
    EXPECT_NEAR(Access::lastBounds(f.pdf).boundsX2, 115.54f, 1e-4);
    f.finish();
}

TEST(DrawTextRich, Failures) {
    // A closing tag with nothing open: harmless at the end, an error once the style in force
    // is needed again. Without a font the first run in the base style fails. Both fail before
    // anything is drawn.
    struct Case {
        bool font;
        std::string text;
        int error;
    } cases[] = {
        {true, "x</b>", 0},
        {true, "x</b> \r", 0},
        {true, "x</b>y", platform::kSubscriptOutOfRange},
        {true, "x</b><b>y", platform::kSubscriptOutOfRange},
        {true, "x</b></b>", platform::kSubscriptOutOfRange},
        {false, "x", platform::kSubscriptOutOfRange},
        {false, "<f>x</f>", 0},  // every run in the tag's font
    };
    for (const Case& c : cases) {
        PageFixture f;
        f.open();
        if (c.font) f.pdf.SetFont("Arial", 10);
        f.pdf.SetTextTag("b", "", 0, 1);
        f.pdf.SetTextTag("f", "Courier", 10);
        f.newLines();
        EXPECT_EQ(testsupport::errorOf([&] { f.pdf.DrawTextRich(100, 100, 200, 50, c.text, 9, 0); }), c.error)
            << c.text;
        if (c.error) {
            EXPECT_TRUE(f.newLines().empty()) << c.text;
        } else if (!c.font) {
            EXPECT_EQ(Access::currentFont(f.pdf).fontIndex, 0);  // no font again after it
        }
        f.finish();
    }
}

}  // namespace
