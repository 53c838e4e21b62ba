// EPS, AI and WMF drawings: the operator lines their translators write, the calls through
// DrawImage, and damaged metafiles.
#include <gtest/gtest.h>

#include "pdf/graphics/EpsReader.h"
#include "pdf/graphics/WmfReader.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/ImageFiles.h"
#include "tests/pdf/graphics/WmfFiles.h"

using namespace graphicstest;
using namespace imagefiles;
using foliomat::VectorPlacement;

namespace {

// The content lines a translator returns, and the number of each error it reported through its
// callback, in call order.
struct Translated {
    Lines lines;
    std::vector<int> errors;
};

// Runs the EPS translator on the text with the given placement. The callback only records error
// numbers, so a case can expect both lines and errors.
Translated eps(const std::string& text, VectorPlacement place) {
    Translated t;
    t.lines =
        foliomat::TranslateEps(text, place, [&](const platform::RuntimeError& e) { t.errors.push_back(e.number()); });
    return t;
}

// Same as eps, for the bytes of a Windows metafile.
Translated wmf(const std::string& bytes, VectorPlacement place) {
    Translated t;
    t.lines =
        foliomat::TranslateWmf(bytes, place, [&](const platform::RuntimeError& e) { t.errors.push_back(e.number()); });
    return t;
}

// A placement with its corner at 10, 20. A width or height of 0 leaves the size to the drawing's
// own box or extent, and scale multiplies the corner and the size: with scale 28.346457 the corner
// becomes 283.465, 566.929.
VectorPlacement box(float width, float height, float scale = 1.0f) {
    VectorPlacement p;
    p.x = 10;
    p.y = 20;
    p.width = width;
    p.height = height;
    p.scale = scale;
    return p;
}

// A box whose corner is at `x` user units.
VectorPlacement boxAt(float x, float width, float height, float scale = 1.0f) {
    // Only x changes and y stays 20, so the corner cases test the horizontal number alone.
    VectorPlacement p = box(width, height, scale);
    p.x = x;
    return p;
}

// One EPS text, its placement, the exact lines expected and the error numbers expected in order.
struct EpsCase {
    const char* name;
    std::string text;
    VectorPlacement place;
    Lines lines;
    std::vector<int> errors;
};

void PrintTo(const EpsCase& c, std::ostream* os) {
    *os << c.name;
}

class EpsTranslation : public testing::TestWithParam<EpsCase> {};

// Each row must match the lines and errors exactly, so an extra or reordered line fails the case.
TEST_P(EpsTranslation, WritesTheRecognisedOperators) {
    const EpsCase& c = GetParam();
    const Translated t = eps(c.text, c.place);
    EXPECT_EQ(t.lines, c.lines);
    EXPECT_EQ(t.errors, c.errors);
}

// A 200 by 100 bounding box at the origin, which most cases place with width 100.
const std::string kHead = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 100\n";
// Width 100 over a 200-unit box gives scale 0.5 at the corner 10, 20. The second matrix turns y
// downward and moves it by the box's top, 100.
const Lines kPlaced{"q", "0.5 0 0 0.5 10 20 cm", "1 0 0 -1 0 100 cm"};

// Wraps the expected body between the placing lines of kPlaced and a closing Q.
Lines placed(Lines body) {
    Lines all = kPlaced;
    all.insert(all.end(), body.begin(), body.end());
    all.push_back("Q");
    return all;
}

// Copying starts after %%EndSetup or %%EndProlog, or at the first line in a file with neither
// marker nor box, and stops at %%PageTrailer or showpage. Xa becomes rg, XR G, L l, F and f f*, C
// c. Only numbers and names before one operator are kept, with # written as #23. Width 10 over 200
// units gives 0.05. A box number beyond the float range gives 6 and unplaced lines. A matrix
// number of 2^31 points or more gives 6 and no lines: 7e7 times 28.346457 is 1984252000, under
// 2147483648, but 8e7 is over.
INSTANTIATE_TEST_SUITE_P(
    Table, EpsTranslation,
    testing::Values(
        EpsCase{"SetupToPageTrailer",
                kHead + "%%BeginSetup\n5 w\n%%EndSetup\n0 0 1 Xa\n1 XR\n100 200 L\n10 10 m\n20 20 l\nf\nS\n"
                        "%%PageTrailer\n30 30 m\nshowpage\n",
                box(100, 0),
                placed({"0 0 1 rg", "1 G", "100 200 l", "10 10 m", "20 20 l", "f*"}),
                {}},
        EpsCase{"PrologToShowpage",
                kHead + "/x 1 def\n%%EndProlog\n1 0 0 0 k\n0 0 m\n5 5 l\nS\nshowpage\n9 9 m\n",
                box(100, 0),
                placed({"1 0 0 0 k", "0 0 m", "5 5 l", "S"}),
                {}},
        EpsCase{"NeitherTrailerNorShowpage", kHead + "%%EndProlog\n0 0 m\n", box(100, 0), placed({}), {}},
        EpsCase{"NoBoxTranslatesFromTheFirstLine",
                "0 0 m\n10 0 l\nS\nshowpage\n",
                box(100, 0),
                {"0 0 m", "10 0 l", "S"},
                {}},
        EpsCase{"NoBoxWritesNoStateToEnd",
                "%%EndProlog\n0 0 m\n10 0 l\nS\nshowpage\n",
                box(100, 0),
                {"0 0 m", "10 0 l", "S"},
                {}},
        EpsCase{"SizeFromTheBox",
                kHead + "%%EndProlog\nshowpage\n",
                box(0, 0),
                {"q", "0.278 0 0 0.278 10 20 cm", "1 0 0 -1 0 100 cm", "Q"},
                {}},
        EpsCase{"WidthGiven",
                kHead + "%%EndProlog\nshowpage\n",
                box(10, 0),
                {"q", "0.05 0 0 0.05 10 20 cm", "1 0 0 -1 0 100 cm", "Q"},
                {}},
        EpsCase{"HeightGivenInCentimetres",
                kHead + "%%EndProlog\nshowpage\n",
                box(0, 1, 28.346457f),
                {"q", "0.283 0 0 0.283 283.465 566.929 cm", "1 0 0 -1 0 100 cm", "Q"},
                {}},
        EpsCase{"BoxAwayFromTheOrigin",
                "%%BoundingBox: 100 50 300 150\n%%EndProlog\nshowpage\n",
                box(100, 50),
                {"q", "0.5 0 0 0.5 10 20 cm", "1 0 0 -1 -100 150 cm", "Q"},
                {}},
        EpsCase{"BoxAtTheEnd",
                "%%BoundingBox: (atend)\n%%EndProlog\n0 0 m\n9 9 l\nS\n%%PageTrailer\n%%BoundingBox: 0 0 200 100\n",
                box(100, 50),
                placed({"0 0 m", "9 9 l", "S"}),
                {11}},
        EpsCase{"BoxNumberBeyondTheDoubleRange",
                "%%BoundingBox: 0 0 1E999 100\n%%EndProlog\n0 0 m\nS\nshowpage\n",
                box(100, 50),
                {"0 0 m", "S"},
                {6}},
        EpsCase{"BoxNumberBeyondTheFloatRange",
                "%%BoundingBox: 0 -1e300 200 100\n%%EndProlog\n0 0 m\nS\nshowpage\n",
                box(100, 50),
                {"0 0 m", "S"},
                {6}},
        // A placing matrix with a number from 2^31 points up, which readers do not accept:
        // error 6 and nothing drawn.
        EpsCase{"CornerBeyondWhatReadersAccept",
                kHead + "%%EndProlog\n0 0 m\nS\nshowpage\n",
                boxAt(1e30f, 100, 0),
                {},
                {6}},
        EpsCase{"WidthBeyondWhatReadersAccept", kHead + "%%EndProlog\n0 0 m\nS\nshowpage\n", box(1e30f, 0), {}, {6}},
        EpsCase{"CornerBeyondInCentimetres",
                kHead + "%%EndProlog\n0 0 m\nS\nshowpage\n",
                boxAt(8e7f, 0, 1, 28.346457f),
                {},
                {6}},
        EpsCase{"CornerWithinInCentimetres",
                kHead + "%%EndProlog\nshowpage\n",
                boxAt(7e7f, 0, 1, 28.346457f),
                {"q", "0.283 0 0 0.283 1984252000 566.929 cm", "1 0 0 -1 0 100 cm", "Q"},
                {}},
        EpsCase{"BoxBeyondWhatReadersAccept",
                "%%BoundingBox: 0 0 200 3e9\n%%EndProlog\n0 0 m\nS\nshowpage\n",
                box(100, 50),
                {},
                {6}},
        EpsCase{
            "PaintingOperators",
            kHead + "%%EndProlog\nf\n0 0 m\nF\nS\n0 0 m\nb\n1 1 m\nB\ns\n2 2 m\n3 3 C\n4 4 Y\n5 5 V\nN\ns\nshowpage\n",
            box(100, 0),
            placed({"0 0 m", "f*", "0 0 m", "b*", "1 1 m", "B*", "2 2 m", "3 3 c", "4 4 y", "5 5 v", "n", "s"}),
            {}},
        EpsCase{"LineStyles",
                kHead + "%%EndProlog\n[3 1] 0 d\n[]0 d\n1 j\n2 J\n4 M\n.5 g\n-1.25 G\nshowpage\n",
                box(100, 0),
                placed({"[3 1] 0 d", "[] 0 d", "1 j", "2 J", "4 M", ".5 g", "-1.25 G"}),
                {}},
        EpsCase{
            "LinesThatAreNotOneOperator",
            kHead + "%%EndProlog\n10 10 m \n10 10 moveto\n(x) 1 w\n%c\n  \n/F 2 w\n0 0 1 setrgbcolor\n7 Q\nshowpage\n",
            box(100, 0),
            placed({}),
            {}},
        EpsCase{"OnlyNumbersAndNamesAreCopied",
                kHead + "%%EndProlog\n1 0 0 1 0 0 cm BT /F1 99 Tf (pwned) Tj ET 1 w\n1e5 w\n2 (x) w\n"
                        "3 <41> w\n4 {x} w\n5 /Gs1 w\n6 /A(b w\n7 /A#B w\n7\t8 m\nshowpage\n",
                box(100, 0),
                placed({"5 /Gs1 w", "7 /A#23B w", "7 8 m"}),
                {}},
        EpsCase{"CarriageReturnLines",
                "%%BoundingBox: 0 0 200 100\r\n%%EndProlog\r0 0 m\r\n1 1 l\rS\r\nshowpage\r\n",
                box(100, 0),
                placed({"0 0 m", "1 1 l", "S"}),
                {}}));

// DrawImage takes .eps and .ai files, in upper or lower case, to the translator: the call's 10,
// 20, 100, 0 gives the same lines as box(100, 0). No image is registered, and the X, Y position
// and last bounds stay as set.
TEST(EpsImage, DrawImageRoutesEpsAndAiFilesAndRegistersNothing) {
    PageFixture f;
    f.open();
    const std::string text = kHead + "%%EndProlog\n0 0 m\n9 9 l\nS\nshowpage\n";
    // Two letter cases of the .eps ending and one .ai file, each holding the same drawing.
    for (const char* name : {"IMAGE.EPS", "image.eps", "drawing.ai"}) testsupport::writeFile(f.fake.root / name, text);
    f.pdf.SetXY(7, 8);
    // Set beforehand so the test can see that drawing a vector file leaves them alone.
    Access::setLastBounds(f.pdf, 1, 2, 3, 4);
    for (const char* name : {"IMAGE.EPS", "image.eps", "drawing.ai"}) {
        f.pdf.DrawImage((f.fake.root / name).string(), 10, 20, 100, 0, 3, "White");
        EXPECT_EQ(f.newLines(), placed({"0 0 m", "9 9 l", "S"})) << name;
    }
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    EXPECT_EQ(Access::images(f.pdf).count(), 0);
    EXPECT_EQ(f.pdf.GetX(), 7.0f);
    EXPECT_EQ(f.pdf.GetY(), 8.0f);
    EXPECT_EQ(Access::lastBounds(f.pdf).boundsX2, 3.0f);
    // Another ending is a raster file name.
    testsupport::writeFile(f.fake.root / "drawing.ai.bak", text);
    f.pdf.DrawImage((f.fake.root / "drawing.ai.bak").string(), 0, 0);
    EXPECT_EQ(f.newLines(), Lines{});
    EXPECT_EQ(Access::images(f.pdf).count(), 1);
    f.finish();
}

// Error 53 carries the source and the path exactly as passed. The .wmf call fails the same way,
// and neither call writes a line.
TEST(EpsImage, MissingFileIsRecordedWithThePathAsGiven) {
    PageFixture f;
    f.open();
    const std::string path = (f.fake.root / "Missing.eps").string();
    f.pdf.DrawImage(path, 0, 0);
    EXPECT_EQ(f.pdf.ErrNumber(), 53);
    EXPECT_EQ(f.pdf.ErrSource(), "Foliomat.DrawImage");
    EXPECT_EQ(f.pdf.ErrDescription(), "File not found - " + path);
    EXPECT_EQ(f.newLines(), Lines{});
    f.pdf.DrawImage((f.fake.root / "Missing.wmf").string(), 0, 0);
    EXPECT_EQ(f.pdf.ErrNumber(), 53);
    EXPECT_EQ(f.newLines(), Lines{});
    f.finish();
}

// ---- Windows metafiles ----

struct WmfCase {
    // One metafile's bytes, its placement, the exact lines expected and the error numbers expected
    // in order.
    const char* name;
    std::string file;
    VectorPlacement place;
    Lines lines;
    std::vector<int> errors;
};

void PrintTo(const WmfCase& c, std::ostream* os) {
    *os << c.name;
}

class WmfTranslation : public testing::TestWithParam<WmfCase> {};

TEST_P(WmfTranslation, WritesPensBrushesAndPaths) {
    const WmfCase& c = GetParam();
    const Translated t = wmf(c.file, c.place);
    EXPECT_EQ(t.lines, c.lines);
    EXPECT_EQ(t.errors, c.errors);
}

// Window origin 0, 0 and extent 1000 by 500. With box width 10 the scale is 10 / 1000 = 0.01,
// which is the default head of framed.
const std::string kWindow = Wmf::windowOrg(0, 0) + Wmf::windowExt(1000, 500);
// A closed polygon; with the default pen and brush it is both filled and stroked, b.
const std::string kTriangle = Wmf::polygon({{0, 0}, {100, 0}, {50, 80}});
// The polygon's points come out last first: 50 80 is the move, then 100 0 and 0 0.
const Lines kTrianglePath{"50 80 m", "100 0 l", "0 0 l"};

// Wraps the body between a head and Q. The default head is the placement of kWindow in box(10, 0);
// cases with no window before drawing pass just q.
Lines framed(Lines body, Lines head = {"q", "0.01 0 0 0.01 10 20 cm", "1 0 0 1 0 0 cm"}) {
    head.insert(head.end(), body.begin(), body.end());
    head.push_back("Q");
    return head;
}

// Joins line lists in the order given.
Lines concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The second cm negates the window origin, so -100, -50 gives 100 50, and width 20 over 200 gives
// 0.1. Placing needs both origin and extent before the first drawing; otherwise only q is written.
// A 255, 128, 0 brush gives 1 0.502 0, since 128 / 255 is 0.502. A created object takes the lowest
// free slot: after slot 0 is deleted the pen fills it, other create records take slots too, and
// selecting an empty slot writes nothing. A zero-size record gives 321 and stops, points past the
// end give 9, and an empty extent gives 11 and no placing.
INSTANTIATE_TEST_SUITE_P(
    Table, WmfTranslation,
    testing::Values(WmfCase{"WindowPlacedIntoTheBox",
                            Wmf::file(kWindow + kTriangle),
                            box(10, 0),
                            framed(concat({kTrianglePath, {"b"}})),
                            {}},
                    WmfCase{"PlaceableHeaderReadAlike",
                            Wmf::file(kWindow + kTriangle, true),
                            box(10, 0),
                            framed(concat({kTrianglePath, {"b"}})),
                            {}},
                    WmfCase{"SignedOriginAndPoints",
                            Wmf::file(Wmf::windowOrg(-100, -50) + Wmf::windowExt(200, 100) +
                                      Wmf::polyline({{-100, -50}, {100, 50}})),
                            box(20, 0),
                            framed({"100 50 m", "-100 -50 l", "S"}, {"q", "0.1 0 0 0.1 10 20 cm", "1 0 0 1 100 50 cm"}),
                            {}},
                    WmfCase{"SizeFromTheExtent",
                            Wmf::file(kWindow + kTriangle),
                            box(0, 0),
                            framed(concat({kTrianglePath, {"b"}}), {"q", "0.278 0 0 0.278 10 20 cm", "1 0 0 1 0 0 cm"}),
                            {}},
                    WmfCase{"ExtentWithoutOriginIsNotPlaced",
                            Wmf::file(Wmf::windowExt(1000, 500) + kTriangle),
                            box(10, 0),
                            framed(concat({kTrianglePath, {"b"}}), {"q"}),
                            {}},
                    WmfCase{"WindowAfterDrawingIsIgnored",
                            Wmf::file(kTriangle + kWindow + kTriangle),
                            box(10, 0),
                            framed(concat({kTrianglePath, {"b"}, kTrianglePath, {"b"}}), {"q"}),
                            {}},
                    WmfCase{"PenAndBrush",
                            Wmf::file(kWindow + Wmf::pen(1, 1, 255, 0, 0) + Wmf::brush(0, 0, 0, 255) + Wmf::select(0) +
                                      Wmf::select(1) + kTriangle),
                            box(10, 0),
                            framed(concat({{"[3 1] 0 d", "1 0 0 RG", "3.6 w", "0 0 1 rg"}, kTrianglePath, {"b"}})),
                            {}},
                    WmfCase{
                        "PenStyles",
                        Wmf::file(Wmf::pen(0, 1, 0, 0, 0) + Wmf::pen(2, 1, 0, 0, 0) + Wmf::pen(3, 1, 0, 0, 0) +
                                  Wmf::pen(4, 1, 0, 0, 0) + Wmf::pen(6, 1, 0, 0, 0) + Wmf::select(0) + Wmf::select(1) +
                                  Wmf::select(2) + Wmf::select(3) + Wmf::select(4)),
                        box(10, 0),
                        framed({"[ ] 0 d", "0 0 0 RG", "3.6 w", "[0.5 0.5] 0 d", "0 0 0 RG", "3.6 w", "[2 1 0.5 1] 0 d",
                                "0 0 0 RG", "3.6 w", "[2 1 0.5 1 0.5 1] 0 d", "0 0 0 RG", "3.6 w", "0 0 0 RG", "3.6 w"},
                               {"q"}),
                        {}},
                    WmfCase{
                        "NullPenFillsAndPolylineStillStrokes",
                        Wmf::file(Wmf::pen(5, 1, 0, 0, 0) + Wmf::select(0) + kTriangle + Wmf::fillMode(1) + kTriangle +
                                  Wmf::polyline({{1, 2}, {3, 4}})),
                        box(10, 0),
                        framed(concat({kTrianglePath, {"f"}, kTrianglePath, {"f*"}, {"3 4 m", "1 2 l", "S"}}), {"q"}),
                        {}},
                    WmfCase{"NullBrushStrokesOnly",
                            Wmf::file(Wmf::brush(1, 9, 9, 9) + Wmf::select(0) + kTriangle + Wmf::pen(5, 1, 0, 0, 0) +
                                      Wmf::select(1) + kTriangle),
                            box(10, 0),
                            framed(concat({kTrianglePath, {"s"}, kTrianglePath, {"n"}}), {"q"}),
                            {}},
                    WmfCase{"BrushSelectedAndNeverUsed",
                            Wmf::file(Wmf::brush(0, 255, 128, 0) + Wmf::select(0)),
                            box(10, 0),
                            framed({"1 0.502 0 rg"}, {"q"}),
                            {}},
                    WmfCase{"DeletedSlotIsReused",
                            Wmf::file(Wmf::brush(0, 1, 1, 1) + Wmf::brush(0, 2, 2, 2) + Wmf::deleteObject(0) +
                                      Wmf::pen(0, 1, 255, 255, 255) + Wmf::select(0) + Wmf::select(1) + Wmf::select(7) +
                                      Wmf::deleteObject(1) + Wmf::select(1)),
                            box(10, 0),
                            framed({"[ ] 0 d", "1 1 1 RG", "3.6 w", "0.008 0.008 0.008 rg"}, {"q"}),
                            {}},
                    WmfCase{"OtherObjectsTakeSlots",
                            Wmf::file(Wmf::record(0x02FB, std::string(50, '\0')) + Wmf::brush(0, 0, 255, 0) +
                                      Wmf::select(0) + Wmf::select(1)),
                            box(10, 0),
                            framed({"0 1 0 rg"}, {"q"}),
                            {}},
                    WmfCase{"PolyPolygonIsOnePath",
                            Wmf::file(Wmf::polyPolygon({{{0, 0}, {10, 0}, {5, 5}}, {{20, 20}, {30, 20}}})),
                            box(10, 0),
                            framed({"5 5 m", "10 0 l", "0 0 l", "30 20 m", "20 20 l", "b"}, {"q"}),
                            {}},
                    WmfCase{"OtherRecordsIgnored",
                            Wmf::file(Wmf::record(0x0418, std::string(8, '\1')) + kTriangle),
                            box(10, 0),
                            framed(concat({kTrianglePath, {"b"}}), {"q"}),
                            {}},
                    WmfCase{"NoEndRecord",
                            Wmf::file(kTriangle).substr(0, Wmf::file(kTriangle).size() - 6),
                            box(10, 0),
                            framed(concat({kTrianglePath, {"b"}}), {"q"}),
                            {}},
                    WmfCase{"RecordOfSizeZero",
                            Wmf::file(std::string("\0\0\0\0\x24\x03", 6) + kTriangle),
                            box(10, 0),
                            framed({}, {"q"}),
                            {321}},
                    WmfCase{"PointsPastTheEnd",
                            Wmf::file("").substr(0, 18) + Wmf::polygon({{1, 1}, {2, 2}}).substr(0, 14),
                            box(10, 0),
                            framed({}, {"q"}),
                            {9}},
                    // A placing matrix with a number from 2^31 points up: error 6, nothing drawn.
                    WmfCase{"CornerBeyondWhatReadersAccept",
                            Wmf::file(kWindow + kTriangle),
                            boxAt(1e30f, 10, 0),
                            {},
                            {6}},
                    WmfCase{"WidthBeyondWhatReadersAccept", Wmf::file(kWindow + kTriangle), box(1e30f, 0), {}, {6}},
                    // A pen width beyond the limit ends the drawing there, as a damaged record does.
                    WmfCase{"PenWidthBeyondWhatReadersAccept",
                            Wmf::file(Wmf::pen(0, 60000, 0, 0, 0) + Wmf::select(0) + kTriangle),
                            box(10, 0, 1e-30f),
                            framed({"[ ] 0 d", "0 0 0 RG"}, {"q"}),
                            {6}},
                    WmfCase{"EmptyExtent",
                            Wmf::file(Wmf::windowOrg(0, 0) + Wmf::windowExt(0, 5) + kTriangle),
                            box(10, 0),
                            framed(concat({kTrianglePath, {"b"}}), {"q"}),
                            {11}}));

// DrawImage sends .wmf in either letter case to the metafile translator. Width 10 with no height
// gives the same lines as box(10, 0), no image is registered, and the X position does not move.
TEST(WmfImage, DrawImageTranslatesTheFileAndRegistersNothing) {
    PageFixture f;
    f.open();
    testsupport::writeFile(f.fake.root / "chart.wmf", Wmf::file(kWindow + kTriangle));
    testsupport::writeFile(f.fake.root / "CHART.WMF", Wmf::file(kWindow + kTriangle));
    f.pdf.SetXY(7, 8);
    for (const char* name : {"chart.wmf", "CHART.WMF"}) {
        f.pdf.DrawImage((f.fake.root / name).string(), 10, 20, 10);
        EXPECT_EQ(f.newLines(), framed(concat({kTrianglePath, {"b"}}))) << name;
    }
    EXPECT_EQ(Access::images(f.pdf).count(), 0);
    EXPECT_EQ(f.pdf.GetX(), 7.0f);
    f.finish();
}

}  // namespace
