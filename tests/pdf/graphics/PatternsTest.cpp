// Gradients, tiling patterns and form objects: the objects written, the resources listed,
// where drawing goes while they are defined, and the placement of form objects on pages.
#include <gtest/gtest.h>

#include "pdf/core/TextTools.h"
#include "pdf/graphics/FormObjectTable.h"
#include "pdf/graphics/ResourceEntry.h"
#include "platform/Text.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/QpdfJson.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

using namespace graphicstest;
using testsupport::errorOf;
using testsupport::qpdfStreamData;

namespace {

using testsupport::countOf;

// Compares only the first start.size() bytes; on failure it shows those bytes and 20 more of text,
// so the point where the two differ is in the message.
testing::AssertionResult startsWith(const std::string& text, const std::string& start) {
    if (text.compare(0, start.size(), start) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << text.substr(0, start.size() + 20) << "\" does not start with \""
                                       << start << "\"";
}

TEST(AddGradient, AxialObjectResourceAndColour) {
    PageFixture f;
    f.open();
    // The gradient takes the next object number, read here before AddGradient writes it.
    const int32_t number = Access::lastObject(f.pdf) + 1;
    f.pdf.AddGradient("Sky", 0, "Blue", "White", 0, 0, 0, 10);
    // Lower case still finds the pattern, whose name is kept upper case, as SKY below.
    f.pdf.SetColorFill("sky");
    const std::string p = f.prefix();
    EXPECT_EQ(f.newLines(), Lines{"/Pattern cs /" + p + "SKY scn"});
    const std::string pdf = f.finish();
    // The matrix maps y to 842 - y, the same flip as the page stream, so the coordinates stay as
    // given; Blue and White become /C0 [0 0 1] and /C1 [1 1 1].
    EXPECT_EQ(objectText(pdf, number),
              "<</Type /Pattern /PatternType 2 /Matrix [ 1 0 0 -1 0 842] /Shading <<\r\n"
              "/ColorSpace /DeviceRGB\r/ShadingType 2 /Coords [0 0 0 10]\r/Extend [false false] \r/Function \r"
              "<< /FunctionType 3 /Domain [0.000 1.000] /Bounds [] /Encode [0 1 ] \r/Functions [\r"
              "<< /FunctionType 2 /Domain [0.000 1.000] /C0 [0 0 1] /C1 [1 1 1] /N 1 >>]\r>>\r>>\r>>\n");
    // Object 2 maps the prefixed upper-case name to the gradient's object.
    EXPECT_NE(objectText(pdf, 2).find("/Pattern <<\r/" + p + "SKY " + std::to_string(number) + " 0 R \r>>"),
              std::string::npos);
    EXPECT_NE(objectText(pdf, 2).find("/CS-RGB [ /Pattern /DeviceRGB ]"), std::string::npos);
    EXPECT_EQ(objectText(pdf, 3).find("/Pattern"), std::string::npos);  // the tiling cells' resources
}

TEST(AddGradient, RadialGreyAndCmykInUserUnits) {
    PageFixture f;
    // Scale 1 makes a unit an inch, 72 points.
    f.pdf.SetScale(1);  // inches
    f.open();
    const int32_t number = Access::lastObject(f.pdf) + 1;
    // Type 1 is radial: x1 1, y1 2, x2 3, y2 4 and radii 0.5 and 2 become 72 144 36 and 216 288
    // 144, centre then radius for each end; the two flags fill Extend.
    f.pdf.AddGradient("Glow", 1, "%0", "%100", 1, 2, 3, 4, 0.5f, 2, true, false);
    f.pdf.AddGradient("Ink", 0, "@0;0;0;0", "@100;0;0;0", 0, 0, 1, 0, 9, 9, false, true);
    const std::string pdf = f.finish();
    const std::string glow = objectText(pdf, number);
    EXPECT_NE(
        glow.find("/ColorSpace /DeviceGray\r/ShadingType 3 /Coords [72 144 36 216 288 144]\r/Extend [true false]"),
        std::string::npos)
        << glow;
    // In the grey space %0 is 1 and %100 is 0.
    EXPECT_NE(glow.find("/C0 [1] /C1 [0]"), std::string::npos);
    const std::string ink = objectText(pdf, number + 1);
    // Axial coordinates carry no radii, so the 9 and 9 passed never show; 1 inch becomes 72.
    EXPECT_NE(ink.find("/ColorSpace /DeviceCMYK\r/ShadingType 2 /Coords [0 0 72 0]\r/Extend [false true]"),
              std::string::npos)
        << ink;
    EXPECT_NE(ink.find("/C0 [0 0 0 0] /C1 [1 0 0 0]"), std::string::npos);
}

TEST(AddGradient, InsideAFormObjectYIsMeasuredFromTheBottomMargin) {
    PageFixture f;
    f.pdf.SetMargins(0, 0, 10, 20);
    f.open();
    f.pdf.BeginObject("Box");
    // Read inside the definition: the gradient, not the form object, takes the next number.
    const int32_t number = Access::lastObject(f.pdf) + 1;
    f.pdf.AddGradient("G", 0, "Red", "Blue", 0, 100, 0, 200);
    f.pdf.EndObject();
    const std::string pdf = f.finish();
    // With margins summing to 30, y 100 becomes 842 - 30 - 100 = 712 and y 200 becomes 612.
    EXPECT_NE(objectText(pdf, number).find("/Coords [0 712 0 612]"), std::string::npos);  // 842 - 30 - y
}

TEST(AddGradient, EndsOfDifferentKindsAreRefused) {
    PageFixture f;
    f.open();
    addPatterns(f.pdf, {"Sky"});
    const int32_t before = Access::lastObject(f.pdf);
    // Both ends must be colours of one kind: a named colour and a grey percentage differ, a
    // pattern is no end colour, and an empty end counts as none; each gives error 5.
    EXPECT_EQ(errorOf([&] { f.pdf.AddGradient("Mixed", 0, "Red", "%50", 0, 0, 0, 10); }), 5);
    EXPECT_EQ(errorOf([&] { f.pdf.AddGradient("Nested", 0, "Sky", "Sky", 0, 0, 0, 10); }), 5);
    EXPECT_EQ(errorOf([&] { f.pdf.AddGradient("NoEnd", 0, "Red", "", 0, 0, 0, 10); }), 5);
    // A hex colour that does not parse gives error 13 instead.
    EXPECT_EQ(errorOf([&] { f.pdf.AddGradient("Bad", 0, "#GG0000", "Red", 0, 0, 0, 10); }), 13);
    // No refused call writes an object or registers its name, so Mixed sets no colour.
    EXPECT_EQ(Access::lastObject(f.pdf), before);
    f.pdf.SetColorFill("Mixed");
    EXPECT_EQ(f.newLines(), Lines{});
    f.finish();
}

TEST(BeginTiling, UncolouredCellIsWrittenWithoutColoursAndPaintedWithOne) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Green");
    f.newLines();
    // The last argument 1 makes an uncoloured cell, PaintType 2, and the colour setters change
    // nothing until EndTiling.
    f.pdf.BeginTiling("Hatch", 0, 0, 10, 10, 10, 10, 1);
    f.pdf.SetColorFill("Red");
    f.pdf.DrawRect(0, 0, 5, 5, 5);
    // The cell object is written by EndTiling, so its number is taken just before.
    const int32_t number = Access::lastObject(f.pdf) + 1;
    f.pdf.EndTiling();
    EXPECT_EQ(Access::colorState(f.pdf).fillColor, "#0 0.502 0");  // the locked setter changed nothing
    // A pattern name, a bar and a colour paint the uncoloured cell in that colour through CS-RGB.
    f.pdf.SetColorFill("Hatch|Red");
    EXPECT_EQ(f.newLines(), Lines{"/CS-RGB cs 1 0 0 /" + f.prefix() + "HATCH scn"});
    f.finish();
    const std::string pdf = testsupport::readFile(f.path);
    EXPECT_TRUE(startsWith(objectText(pdf, number),
                           "<< /Type /Pattern /PatternType 1 /PaintType 2\r/TilingType 1\r/BBox [0 0 10 10]\r"
                           "/Resources 3 0 R\r/XStep 10 /YStep 10\r/Matrix [1 0 0 1 0 0]\n/Length "));
    // No line break before the flip; no colour in the cell.
    EXPECT_EQ(qpdfStreamData(f.path, number), "1 0 0 -1 0 10 cm\r0 0 5 5 re\rf*");
}

TEST(BeginTiling, ColouredCellKeepsItsColoursAndTheCellHeightIsScaled) {
    PageFixture f;
    // Scale 2 makes a unit a millimetre: 5, 10 and 15 mm are 14.173, 28.346 and 42.52 points.
    f.pdf.SetScale(2);  // millimetres
    f.open();
    // Leading and trailing spaces are dropped, so Dots finds it; with no lock argument the cell is
    // coloured, PaintType 1.
    f.pdf.BeginTiling(" dots ", 0, 5, 10, 15, 10, 10);
    f.pdf.SetColorFill("Red");
    const int32_t number = Access::lastObject(f.pdf) + 1;
    f.pdf.EndTiling();
    f.pdf.SetColorFill("Dots");
    EXPECT_EQ(f.newLines(), Lines{"/Pattern cs /" + f.prefix() + "DOTS scn"});
    f.finish();
    const std::string pdf = testsupport::readFile(f.path);
    EXPECT_NE(objectText(pdf, number).find("/PaintType 1\r/TilingType 1\r/BBox [0 14.173 28.346 42.52]"),
              std::string::npos);
    // The flip uses the cell height, 15 - 5 = 10 mm, and the red fill stays inside the cell as 1 0
    // 0 rg.
    EXPECT_EQ(qpdfStreamData(f.path, number), "1 0 0 -1 0 28.346 cm\r1 0 0 rg");
}

TEST(BeginTiling, ASecondBeginOnlySetsTheLockAndEndsWithoutBeginDoNothing) {
    PageFixture f;
    f.open();
    const int32_t before = Access::lastObject(f.pdf);
    f.pdf.EndTiling();
    f.pdf.EndObject();
    EXPECT_EQ(Access::lastObject(f.pdf), before);
    f.pdf.BeginTiling("One", 0, 0, 10, 10, 10, 10, 0);
    // Ignored as a definition while One is open; it only switches on the colour lock, so Two is
    // never defined and its fill writes nothing.
    f.pdf.BeginTiling("Two", 0, 0, 20, 20, 20, 20, 1);
    f.pdf.SetColorFill("Red");  // locked by the second call
    f.pdf.EndTiling();
    f.pdf.SetColorFill("One");
    f.pdf.SetColorFill("Two");
    EXPECT_EQ(f.newLines(), Lines{"/Pattern cs /" + f.prefix() + "ONE scn"});
    f.finish();
}

TEST(ContentTarget, FormObjectBeforeTilingPatternBeforePage) {
    PageFixture f;
    f.open();
    // Drawing goes to the innermost open definition: the form object takes lines until it ends,
    // then the cell, then the page.
    f.pdf.BeginTiling("Cell", 0, 0, 10, 10, 10, 10);
    f.pdf.BeginObject("Mark");
    f.pdf.DrawLine(1, 1, 2, 2);  // into the form object
    const int32_t form = Access::lastObject(f.pdf) + 1;
    f.pdf.EndObject();
    f.pdf.DrawLine(3, 3, 4, 4);  // into the tiling pattern
    const int32_t cell = Access::lastObject(f.pdf) + 1;
    f.pdf.EndTiling();
    f.pdf.DrawLine(5, 5, 6, 6);  // onto the page
    EXPECT_EQ(f.newLines(), (Lines{"5 5 m 6 6 l", "S"}));
    f.finish();
    // The form stream begins with a bare \r and no flip; the cell stream begins with the flip for
    // its height 10.
    EXPECT_EQ(qpdfStreamData(f.path, form), "\r1 1 m 2 2 l\rS");
    EXPECT_EQ(qpdfStreamData(f.path, cell), "1 0 0 -1 0 10 cm\r3 3 m 4 4 l\rS");
}

TEST(PlacedOnPage, OptionsByPageNumber) {
    struct Case {
        int32_t options;
        const char* background;  // pages 1..4 on which it is placed when they begin
        const char* foreground;  // ... when they end
    };
    // From these rows: bit 1 is the first page, 2 even pages, 4 odd pages, 8 drops the first page,
    // and 16 moves the placement from the page's start to its end; so 12 is page 3 only and 9 is
    // never.
    const Case cases[] = {
        {0, "----", "----"},  {7, "1234", "----"},  {23, "----", "1234"}, {1, "1---", "----"},
        {2, "-2-4", "----"},  {4, "1-3-", "----"},  {3, "12-4", "----"},  {9, "----", "----"},
        {12, "--3-", "----"}, {15, "-234", "----"}, {6, "1234", "----"},  {18, "----", "-2-4"},
    };
    for (const Case& c : cases) {
        std::string back, front;
        for (int32_t page = 1; page <= 4; ++page) {
            back += foliomat::PlacedOnPage(c.options, page, false) ? char('0' + page) : '-';
            front += foliomat::PlacedOnPage(c.options, page, true) ? char('0' + page) : '-';
        }
        EXPECT_EQ(back, c.background) << c.options;
        EXPECT_EQ(front, c.foreground) << c.options;
    }
}

TEST(FormObject, PlacedBehindAndInFrontOfThePageContent) {
    PageFixture f;
    f.pdf.BeginDoc(f.path.string());
    const std::string p = f.prefix();
    // Option 7 places Logo behind the content of every page as it begins.
    f.pdf.BeginObject("Logo", 7);
    f.pdf.DrawLine(0, 0, 1, 1);
    f.pdf.EndObject();
    // 16 + 2 places Stamp in front, at the end of even pages only.
    f.pdf.BeginObject("Stamp", 16 + 2);
    f.pdf.EndObject();
    // 9 asks for the first page and then drops it, so Never is never placed.
    f.pdf.BeginObject("Never", 9);
    f.pdf.EndObject();
    for (int page = 1; page <= 2; ++page) {
        f.pdf.BeginPage();
        f.seen = 0;
        EXPECT_EQ(f.newLines(), Lines{"q /" + p + "Logo Do Q"}) << page;
        f.pdf.DrawLine(5, 5, 6, 6);
        f.pdf.EndPage();
    }
    f.finish();
    // Here object 8 is page 1's content and object 10 page 2's; each starts with the flip for 842,
    // and only page 2 ends with Stamp.
    EXPECT_EQ(qpdfStreamData(f.path, 8), "1 0 0 -1 0 842 cm \r\rq /" + p + "Logo Do Q\r5 5 m 6 6 l\rS");
    EXPECT_EQ(qpdfStreamData(f.path, 10),
              "1 0 0 -1 0 842 cm \r\rq /" + p + "Logo Do Q\r5 5 m 6 6 l\rS\rq /" + p + "Stamp Do Q");
}

TEST(FormObject, DictionaryIsTwiceThePageAndTheObjectIsWrittenOnce) {
    PageFixture f;
    f.open();
    const std::string p = f.prefix();
    f.pdf.BeginObject("Logo");
    const int32_t number = Access::lastObject(f.pdf) + 1;
    f.pdf.DrawRect(0, 0, 10, 10);
    f.pdf.EndObject();
    f.pdf.DrawObject("Logo");
    // Form object names keep their case, unlike pattern names, so logo is a second name.
    f.pdf.DrawObject("logo");  // case counts: another name
    EXPECT_EQ(f.newLines(), (Lines{"q /" + p + "Logo Do Q", "q /" + p + "logo Do Q"}));
    const std::string pdf = f.finish();
    EXPECT_TRUE(
        startsWith(objectText(pdf, number), "<< /Type /XObject /Subtype /Form /FormType 1 /Name /" + p +
                                                "Logo\r/BBox [-1192 -1684 1192 1684]\r/Matrix [1 0 0 1 0 0]\n"));
    EXPECT_EQ(countOf(pdf, "/Subtype /Form"), 2u);  // Logo, and an empty object for the undefined logo
    // Resource object 3 lists Logo's form by its object number.
    EXPECT_NE(objectText(pdf, 3).find("/" + p + "Logo " + std::to_string(number) + " 0 R \r"), std::string::npos);
}

TEST(FormObject, AnnotationsReachThePagesThatDrawTheObjectBeforeAndAfterItsDefinition) {
    PageFixture f;
    f.open();
    f.pdf.DrawObject("Logo");  // page 1, before the definition
    f.pdf.DrawObject("Logo");  // twice
    f.pdf.BeginPage();
    f.pdf.DrawObject("Logo");  // page 2, still open when the object is ended
    f.pdf.BeginObject("Logo");
    // An annotation made while Logo is being defined goes to each page that draws Logo, whether it
    // drew it before or after the definition.
    const int32_t annotation = Access::addAnnotation(f.pdf);
    f.pdf.EndObject();
    f.pdf.BeginPage();
    f.pdf.DrawObject("Logo");   // page 3, after the definition
    f.pdf.DrawObject("Ghost");  // never defined
    const std::string pdf = f.finish();
    const std::string ref = std::to_string(annotation) + " 0 R ";
    // No ## text stays in the file once the pages are written.
    EXPECT_EQ(pdf.find("##"), std::string::npos);
    EXPECT_EQ(countOf(pdf, "/Annots [ " + ref + " ] "), 2u);              // pages 2 and 3
    EXPECT_EQ(countOf(pdf, "/Annots [ " + ref + " " + ref + " ] "), 1u);  // page 1, drawn twice
    // Ghost, never defined, still gets a resource entry.
    EXPECT_NE(objectText(pdf, 3).find("/" + f.prefix() + "Ghost "), std::string::npos);
}

TEST(FormObject, APlaceholderThatIsNeverResolvedLeavesNoAnnotationList) {
    PageFixture f;
    f.open();
    f.pdf.DrawObject("Ghost");
    const std::string pdf = f.finish();
    // An undefined object carries no annotations, so the page gets no /Annots at all.
    EXPECT_EQ(pdf.find("/Annots"), std::string::npos);
    EXPECT_EQ(pdf.find("##"), std::string::npos);
}

TEST(FormObject, NeverDrawsItselfAndASecondBeginIsIgnored) {
    PageFixture f;
    f.open();
    f.pdf.BeginObject("Self", 7);
    f.pdf.BeginObject("Other");  // ignored: Self is still open
    // An object never draws itself: this writes nothing into Self.
    f.pdf.DrawObject("Self");
    f.pdf.BeginPage();  // would place Self on the new page: not into its own content
    const int32_t number = Access::lastObject(f.pdf) + 1;
    f.pdf.EndObject();
    // Nothing reached the page while Self was open.
    EXPECT_EQ(f.newLines(), Lines{});
    f.pdf.BeginPage();
    f.seen = 0;
    EXPECT_EQ(f.newLines(), Lines{"q /" + f.prefix() + "Self Do Q"});
    f.finish();
    // Self's stream stays empty, holding neither the self-draw nor the placement from BeginPage.
    EXPECT_EQ(qpdfStreamData(f.path, number), "");
}

TEST(Names, EveryResourceNameIsEncodedAndTooLongNamesAreRefused) {
    PageFixture f;
    f.open();
    const std::string p = f.prefix();
    f.pdf.AddGradient("Light Blue", 0, "Blue", "White", 0, 0, 0, 10);
    f.pdf.SetColorFill("light blue");
    f.pdf.BeginObject("My Logo (1)");
    f.pdf.EndObject();
    f.pdf.DrawObject("My Logo (1)");
    // Space and parentheses become #20, #28 and #29; pattern names are also upper-cased, form
    // names are not.
    EXPECT_EQ(f.newLines(), (Lines{"/Pattern cs /" + p + "LIGHT#20BLUE scn", "q /" + p + "My#20Logo#20#281#29 Do Q"}));

    // kMaxNameLength counts the prefix too, so longest is the most a caller may give and one more
    // byte is refused.
    const std::string longest(foliomat::kMaxNameLength - p.size(), 'x');
    const std::string tooLong = longest + "x";
    const int32_t before = Access::lastObject(f.pdf);
    // Each of the four name-taking calls refuses with error 5 and writes nothing.
    EXPECT_EQ(errorOf([&] { f.pdf.AddGradient(tooLong, 0, "Red", "Blue", 0, 0, 0, 1); }), 5);
    EXPECT_EQ(errorOf([&] { f.pdf.BeginTiling(tooLong, 0, 0, 1, 1, 1, 1); }), 5);
    EXPECT_EQ(errorOf([&] { f.pdf.BeginObject(tooLong); }), 5);
    EXPECT_EQ(errorOf([&] { f.pdf.DrawObject("#" + longest); }), 5);  // "#" takes three bytes
    EXPECT_EQ(Access::lastObject(f.pdf), before);
    f.pdf.DrawLine(0, 0, 1, 1);  // nothing was left open
    EXPECT_EQ(f.newLines(), (Lines{"0 0 m 1 1 l", "S"}));
    f.pdf.AddGradient(longest, 0, "Red", "Blue", 0, 0, 0, 1);
    const std::string pdf = f.finish();
    EXPECT_NE(pdf.find("/" + p + "My#20Logo#20#281#29 "), std::string::npos);
    EXPECT_NE(pdf.find("/" + p + "LIGHT#20BLUE "), std::string::npos);
    EXPECT_NE(pdf.find("/" + p + platform::upperCase(longest) + " "), std::string::npos);
}

TEST(PatternColour, UnknownNamesAreIgnoredByEverySetterAndWriter) {
    PageFixture f;
    f.open();
    f.pdf.SetColorFill("Red");
    f.pdf.SetColorLine("Blue");
    f.pdf.SetColorText("Green");
    f.newLines();
    // Each setter given an unknown name, or an unknown pattern with a colour, keeps the colour it
    // had.
    f.pdf.SetColorFill("Not A Colour");
    f.pdf.SetColorLine("Sky|Red");
    f.pdf.SetColorText("Sky");
    // The writers also emit nothing for a pattern name that was never added.
    Access::writeFillColor(f.pdf, "SKY", "");
    Access::writeStrokeColor(f.pdf, "SKY", "#1 0 0");
    EXPECT_EQ(f.newLines(), Lines{});
    const auto& s = Access::colorState(f.pdf);
    EXPECT_EQ(s.fillColor, "#1 0 0");
    EXPECT_EQ(s.lineColor, "#0 0 1");
    EXPECT_EQ(s.textColor, "#0 0.502 0");
    EXPECT_FALSE(s.fillNone);
    // Option 4 fills and strokes with B*, in the colours set first.
    f.pdf.DrawRect(10, 10, 50, 50, 4);
    f.finish();
    std::string err;
    EXPECT_EQ(testsupport::run({"pdftoppm", "-r", "10", f.path.string(), (f.fake.root / "r").string()}, nullptr, &err),
              0);
    EXPECT_EQ(err, "");
}

TEST(PatternColour, AbortForgetsThePatterns) {
    PageFixture f;
    f.open();
    addPatterns(f.pdf, {"Sky"});
    // Abort drops the patterns registered so far, so Sky sets nothing once the document is
    // reopened.
    f.pdf.Abort();
    f.open();
    f.pdf.SetColorFill("Sky");
    EXPECT_EQ(f.newLines(), Lines{});
    f.finish();
}

}  // namespace

namespace {

// PutResourceEntry appends /name number 0 R \r after removing an existing entry of exactly that
// name, so a name given again moves to the end with its new number; a name that is only the start
// of a longer one is left alone.
TEST(ResourceEntry, EachNameIsListedOnceWithItsLatestObject) {
    struct Case {
        const char* before;
        const char* name;
        const char* after;
    };
    const Case cases[] = {
        {"", "P+A", "/P+A 4 0 R \r"},
        {"/P+A 1 0 R \r", "P+B", "/P+A 1 0 R \r/P+B 4 0 R \r"},
        {"/P+A 1 0 R \r", "P+A", "/P+A 4 0 R \r"},
        {"/P+A 1 0 R \r/P+B 2 0 R \r/P+C 3 0 R \r", "P+B", "/P+A 1 0 R \r/P+C 3 0 R \r/P+B 4 0 R \r"},
        {"/P+AB 1 0 R \r/P+A 2 0 R \r", "P+A", "/P+AB 1 0 R \r/P+A 4 0 R \r"},  // a longer name stays
        {"/P+AB 1 0 R \r", "P+A", "/P+AB 1 0 R \r/P+A 4 0 R \r"},
    };
    for (const Case& c : cases) {
        std::string list = c.before;
        foliomat::PutResourceEntry(list, c.name, 4);
        EXPECT_EQ(list, c.after) << c.before << " + " << c.name;
    }
}

}  // namespace

// A note made while Stamp is defined is written once and listed by every page that draws Stamp,
// not by page 1, which never did.
TEST(FormObject, ANoteMadeWhileTheObjectIsDefinedGoesWithTheObject) {
    PageFixture f;
    f.open();  // page 1 never draws the object
    f.pdf.BeginObject("Stamp");
    f.pdf.DrawNote("Approved", 1, 1, 3, 2);
    f.pdf.EndObject();
    f.pdf.BeginPage();
    f.pdf.DrawObject("Stamp");
    f.pdf.BeginPage();
    f.pdf.DrawObject("Stamp");
    const std::string pdf = f.finish();
    EXPECT_EQ(countOf(pdf, "/Annots ["), 2u);           // pages 2 and 3 only
    EXPECT_EQ(countOf(pdf, "/Subtype /FreeText"), 1u);  // one note object, shared
}
