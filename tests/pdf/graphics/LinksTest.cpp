// Bookmarks, named destinations and links, as the written file and qpdf's JSON show them.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "pdf/core/Foliomat.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/QpdfJson.h"
#include "tests/support/PdfTools.h"

using namespace graphicstest;
using testsupport::errorOf;

namespace {

// The number of the object whose text holds `part`, 0 when none does.
int objectHolding(const std::string& pdf, const std::string& part) {
    // Takes the first occurrence of `part`. It then steps back to the nearest " 0 obj\n" and to
    // the line start before it. For "\n12 0 obj\n<< /Title (V)" the number read is 12.
    size_t at = pdf.find(part);
    if (at == std::string::npos) return 0;
    size_t start = pdf.rfind(" 0 obj\n", at);
    size_t line = pdf.rfind('\n', start - 1);
    return std::stoi(pdf.substr(line + 1, start - line - 1));
}

// `p` is read once open() has run. The tests build resource names from it, as in p + "REF_qui".
struct LinkDoc : PageFixture {
    std::string p;  // the resource prefix
    void start() {
        open();
        p = prefix();
    }
    // Sets the rectangle that the next LinkTo covers. It is written as /Rect in the order given,
    // e.g. [1 841 6 838].
    void bounds(float x1, float y1, float x2, float y2) { Access::setLastBounds(pdf, x1, y1, x2, y2); }
};

}  // namespace

TEST(Bookmarks, ResultsAndLevels) {
    LinkDoc d;
    d.start();
    // Numbers start at @2 because the title item heads the outline. A level more than one below
    // the last, like 5 here, is taken as one below.
    EXPECT_EQ(d.pdf.AddBookmark("Uno", 1), "@2");
    EXPECT_EQ(d.pdf.AddBookmark("Uno.uno", 5), "@3");       // level 2: one below "Uno"
    EXPECT_EQ(d.pdf.AddBookmark("Uno.uno.uno", -1), "@4");  // child of the last item
    EXPECT_EQ(d.pdf.AddBookmark("Uno.uno.due", 0), "@5");   // its sibling
    EXPECT_EQ(d.pdf.AddBookmark("Due", 1), "@6");
    d.finish();

    Json json = qpdfJson(d.path);
    const Json& top = json.at("outlines");
    ASSERT_EQ(top.size(), 1u);
    // With no document title the top item reads "(senza titolo)", and every bookmark is one of its
    // kids.
    EXPECT_EQ(top[0].at("title"), "(senza titolo)");
    const Json& kids = top[0].at("kids");
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(kids[0].at("title"), "Uno");
    EXPECT_EQ(kids[1].at("title"), "Due");
    const Json& deep = kids[0].at("kids").at(0).at("kids");
    ASSERT_EQ(deep.size(), 2u);
    EXPECT_EQ(deep[0].at("title"), "Uno.uno.uno");
    EXPECT_EQ(deep[1].at("title"), "Uno.uno.due");
    EXPECT_EQ(kids[0].at("destpageposfrom1"), 1);
}

TEST(Bookmarks, TooDeepIsRefused) {
    LinkDoc d;
    d.start();
    for (int i = 1; i <= 254; ++i)
        ASSERT_EQ(d.pdf.AddBookmark("L" + std::to_string(i), -1), "@" + std::to_string(i + 1));
    // Refusals return "" and use no number, so the next accepted bookmark still gets @256. Level 0
    // makes it a sibling of L254, hence its /Prev.
    EXPECT_EQ(d.pdf.AddBookmark("too deep", -1), "");
    EXPECT_EQ(d.pdf.AddBookmark("too deep", 255), "");
    EXPECT_EQ(d.pdf.AddBookmark("L254 bis", 0), "@256");
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "too deep"));
    EXPECT_TRUE(contains(objectText(pdf, objectHolding(pdf, "(L254 bis)")), "/Prev"));
}

TEST(Bookmarks, ViewsOfThePage) {
    struct Case {
        int type;
        float p1, p2, p3, p4;
        const char* dest;  // what follows the page reference in /Dest, "" for none
    };
    // Heights count down from the page top at 842. FitH 100 gives 842 − 100 = 742, and XYZ zoom
    // 150 gives 1.5. FitR (10, 20, 30, 40) gives 10, 842 − 20 − 40 = 782, 10 + 30 = 40 and 842 −
    // 20 = 822. Type 6 writes no /Dest.
    const Case cases[] = {
        {0, 0, 0, 0, 0, "/FitB"},
        {1, 72, 0, 0, 0, "/FitV 72"},
        {2, 100, 0, 0, 0, "/FitH 742"},
        {4, 0, 0, 100, 0, "/XYZ 0 842 1"},
        {4, 10, 20, 150, 0, "/XYZ 10 822 1.5"},
        // A rectangle is written left, bottom, right, top.
        {3, 10, 20, 30, 40, "/FitR 10 782 40 822"},
        {6, 10, 20, 30, 40, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LinkDoc d;
        d.start();
        d.pdf.AddBookmark("V", 1, c.type, c.p1, c.p2, c.p3, c.p4);
        std::string pdf = d.finish();
        // Entries of an outline item are separated by "\r", so the expected text is framed with
        // them.
        const std::string item = objectText(pdf, objectHolding(pdf, "<< /Title (V)"));
        if (*c.dest)
            EXPECT_TRUE(contains(item, "\r/Dest [4 0 R " + std::string(c.dest) + "]\r")) << item;
        else
            EXPECT_FALSE(contains(item, "/Dest")) << item;
    }
}

TEST(Bookmarks, ViewsIgnoreMarginsAndFollowTheScale) {
    LinkDoc d;
    d.pdf.SetScale(3);  // centimetres
    d.pdf.SetMargins(2, 2, 2, 2);
    d.start();
    d.pdf.AddBookmark("V", 1, 4, 1, 1, 100);
    std::string pdf = d.finish();
    // Scale 3 gives centimetres, and 1 cm is 28.346 pt. x = 1 becomes 28.346 and y = 1 becomes 842
    // − 28.346 = 813.654. Margins are not added, and zoom 100 is 1.
    EXPECT_TRUE(contains(pdf, "/Dest [4 0 R /XYZ 28.346 813.654 1]"));
}

TEST(Bookmarks, ColoursAndStyles) {
    struct Case {
        const char* color;
        int style;
        const char* entries;  // expected /C and /F lines
    };
    // /F takes bold as 2 and italic as 1, so style 1 writes /F 2 and style 2 writes /F 1.
    // "#336699" gives 0x33/255 = 0.2 and so on.
    const Case cases[] = {
        {"Red", 3, "\r/C [1 0 0]\r/F 3\r"},
        {"", 1, "\r/F 2\r"},  // bold
        {"", 2, "\r/F 1\r"},  // italic
        {"#336699", 0, "\r/C [0.2 0.4 0.6]\r"},
        {"%50", 0, "\r/C [0.5 0.5 0.5]\r"},  // a grey as three equal components
        {"@10;20;30;40", 0, "\r>>"},         // CMYK has no outline form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        LinkDoc d;
        d.start();
        d.pdf.AddBookmark("S", 1, 0, 0, 0, 0, 0, "", c.color, c.style);
        std::string pdf = d.finish();
        const std::string item = objectText(pdf, objectHolding(pdf, "<< /Title (S)"));
        // Each case writes only the entries it needs, right after "/FitB]". Every one, the CMYK
        // one included, raises the version to 1.4.
        EXPECT_TRUE(contains(item, "/FitB]" + std::string(c.entries))) << item;
        EXPECT_EQ(testsupport::pdfinfoField(d.path, "PDF version"), "1.4");
    }
    // A bookmark with no colour and no style leaves the version at 1.3.
    LinkDoc plain;
    plain.start();
    plain.pdf.AddBookmark("S", 1);
    plain.finish();
    EXPECT_EQ(testsupport::pdfinfoField(plain.path, "PDF version"), "1.3");
}

TEST(Bookmarks, ActionsAndTheirObjects) {
    LinkDoc d;
    d.start();
    d.pdf.AddBookmark("Web", 1, 5, 0, 0, 0, 0, "http://example.com/a(b)");
    d.pdf.AddBookmark("Secure", 1, 5, 0, 0, 0, 0, "https://example.com/");
    d.pdf.AddBookmark("Mail", 1, 5, 0, 0, 0, 0, "mailto:conti@example.com");
    d.pdf.AddBookmark("File", 1, 5, 0, 0, 0, 0, "file:report.pdf");
    d.pdf.AddBookmark("Script", 1, 5, 0, 0, 0, 0, "script:app.alert('ciao');");
    d.pdf.AddBookmark("Nothing", 1, 5, 0, 0, 0, 0, "ftp://example.com/");
    std::string pdf = d.finish();

    // The URI action is a separate object, and its parentheses are escaped. A "file:" target
    // becomes GoToR to page -1.
    EXPECT_TRUE(contains(pdf, "<< /S /URI /URI (http://example.com/a\\(b\\)) >> \n"));
    EXPECT_TRUE(contains(pdf, "<< /Type /Action /S /GoToR /F (report.pdf) /D [-1 /XYZ 0 0 0] >> \n"));
    // The Web item refers to the action by reference: "/A n 0 R".
    const int web = objectHolding(pdf, "/URI (http:");
    EXPECT_TRUE(
        contains(objectText(pdf, objectHolding(pdf, "<< /Title (Web)")), "\r/A " + std::to_string(web) + " 0 R \r"));
    const std::string script = objectText(pdf, objectHolding(pdf, "<< /Title (Script)"));
    // The script action is inline in the item, but its /JS is a reference to a stream.
    EXPECT_TRUE(contains(script, "\r/A << /S /JavaScript /JS ")) << script;
    EXPECT_FALSE(contains(objectText(pdf, objectHolding(pdf, "<< /Title (Nothing)")), "/A"));

    Json json = qpdfJson(d.path);
    const Json& kids = json.at("outlines").at(0).at("kids");
    ASSERT_EQ(kids.size(), 6u);
    const Json& secure = objectValue(json, objectValue(json, kids[1].at("object")).at("/A"));
    EXPECT_EQ(secure.at("/URI"), "u:https://example.com/");
    const Json& mail = objectValue(json, objectValue(json, kids[2].at("object")).at("/A"));
    EXPECT_EQ(mail.at("/URI"), "u:mailto:conti@example.com");
    const Json& action = objectValue(json, kids[4].at("object")).at("/A");
    EXPECT_EQ(action.at("/S"), "/JavaScript");
    // /JS reads back as a reference such as "12 0 R". stoi keeps the leading object number.
    const std::string js = action.at("/JS");
    EXPECT_EQ(testsupport::qpdfStreamData(d.path, std::stoi(js)), "app.alert('ciao');");
}

TEST(Bookmarks, TitleItemFollowsTheDocumentTitle) {
    LinkDoc d;
    d.pdf.SetDocProperty("Registro IVA");
    d.start();
    d.pdf.AddBookmark("Gennaio", 1);
    // Preference 2 sets /PageMode /UseOutlines. It can come after the bookmarks are added.
    d.pdf.SetViewerPreferences(2);
    d.finish();
    Json json = qpdfJson(d.path);
    EXPECT_EQ(json.at("outlines").at(0).at("title"), "Registro IVA");
    EXPECT_EQ(catalog(json).at("/PageMode"), "/UseOutlines");
}

TEST(Bookmarks, OnlyTheTitleItemWritesNoOutline) {
    LinkDoc d;
    d.pdf.SetViewerPreferences(2);
    d.start();
    d.finish();
    Json json = qpdfJson(d.path);
    // With no bookmark besides the title item, no outline is written and preference 2 sets no
    // /PageMode.
    EXPECT_FALSE(catalog(json).contains("/Outlines"));
    EXPECT_FALSE(catalog(json).contains("/PageMode"));
}

TEST(Bookmarks, AbortStartsAFreshOutline) {
    LinkDoc d;
    d.start();
    d.pdf.AddBookmark("Vecchio", 1);
    d.pdf.DefineRef("vecchio");
    // Abort discards both the bookmarks and the named destinations, so numbering starts again at
    // @2.
    d.pdf.Abort();
    d.start();
    EXPECT_EQ(d.pdf.AddBookmark("Nuovo", 1), "@2");
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "Vecchio"));
    EXPECT_FALSE(contains(pdf, "/Dests"));
}

namespace {

// The catalog's named destinations: name (without "/") -> [page position from 1, view].
std::map<std::string, std::pair<int, std::string>> namedDests(const Json& json) {
    // Pages are numbered from 1 in the order of qpdf's "pages" list. Each destination array is
    // [page, view...].
    std::map<std::string, int> pageNumbers;
    int n = 1;
    for (const Json& page : json.at("pages")) pageNumbers[page.at("object")] = n++;
    std::map<std::string, std::pair<int, std::string>> out;
    const Json& dests = objectValue(json, catalog(json).at("/Dests"));
    for (const auto& [name, value] : dests.items()) {
        std::string view;
        // The rest of the array is joined with dump(), so names come out quoted. ["4 0 R",
        // "/FitH", 742] gives "\"/FitH\" 742".
        for (size_t i = 1; i < value.size(); ++i) view += (i > 1 ? " " : "") + value[i].dump();
        // substr(1) drops the leading "/" of the name.
        out[name.substr(1)] = {pageNumbers.at(value.at(0)), view};
    }
    return out;
}

}  // namespace

TEST(NamedDestinations, DefineRefViewsAndNames) {
    LinkDoc d;
    d.start();
    d.pdf.SetXY(2, 3);
    d.pdf.DefineRef("qui");                        // the current point, whole page
    d.pdf.DefineRef("punto", 4, 0, 0, 0, 0, 200);  // the current point, zoom 200 %
    d.pdf.DefineRef("box", 3, 10, 20, 30, 40);
    d.pdf.DefineRef("largo", 2, 0, 100);
    d.pdf.DefineRef("mio posto (1)", 1, 50);
    d.pdf.DefineRef("senza", 9);  // no view: the viewer keeps its own
    std::string pdf = d.finish();
    EXPECT_TRUE(contains(pdf, "/" + d.p + "REF_qui [4 0 R /FitB] \n"));
    // The name is written with PDF name escapes: a space becomes #20, "(" #28 and ")" #29.
    EXPECT_TRUE(contains(pdf, "/" + d.p + "REF_mio#20posto#20#281#29 [4 0 R /FitV 50] \n"));

    auto dests = namedDests(qpdfJson(d.path));
    using Dest = std::pair<int, std::string>;
    EXPECT_EQ(dests.at(d.p + "REF_qui"), Dest(1, "\"/FitB\""));
    // The current point (2, 3) gives left 2 and top 842 − 3 = 839. Zoom 200 becomes 2.
    EXPECT_EQ(dests.at(d.p + "REF_punto"), Dest(1, "\"/XYZ\" 2 839 2"));
    EXPECT_EQ(dests.at(d.p + "REF_box"), Dest(1, "\"/FitR\" 10 782 40 822"));
    EXPECT_EQ(dests.at(d.p + "REF_largo"), Dest(1, "\"/FitH\" 742"));
    EXPECT_EQ(dests.at(d.p + "REF_mio posto (1)"), Dest(1, "\"/FitV\" 50"));
    // View type 9 names no view, so all three XYZ values are null.
    EXPECT_EQ(dests.at(d.p + "REF_senza"), Dest(1, "\"/XYZ\" null null null"));
}

TEST(NamedDestinations, ANameDefinedAgainMovesIt) {
    LinkDoc d;
    d.start();
    d.pdf.DefineRef("x");
    d.pdf.BeginPage();
    // Defining "x" again on page 2 replaces the first entry rather than adding one.
    d.pdf.DefineRef("x", 1, 20);
    d.finish();
    auto dests = namedDests(qpdfJson(d.path));
    ASSERT_EQ(dests.size(), 1u);
    EXPECT_EQ(dests.at(d.p + "REF_x"), std::make_pair(2, std::string("\"/FitV\" 20")));
}

TEST(NamedDestinations, SwapPagesMovesDestinationsAndBookmarks) {
    LinkDoc d;
    d.start();
    d.pdf.DefineRef("primo");
    d.pdf.AddBookmark("Primo", 1);
    d.pdf.BeginPage();
    d.pdf.BeginPage();
    // Swapping pages 1 and 3 carries the destination and the bookmarks made on page 1 to position
    // 3.
    d.pdf.SwapPages(1, 3);
    d.finish();
    Json json = qpdfJson(d.path);
    EXPECT_EQ(namedDests(json).at(d.p + "REF_primo").first, 3);
    EXPECT_EQ(json.at("outlines").at(0).at("kids").at(0).at("destpageposfrom1"), 3);
    EXPECT_EQ(json.at("outlines").at(0).at("destpageposfrom1"), 3);  // the title item moves too
}

TEST(Links, EveryKindOfTarget) {
    LinkDoc d;
    d.start();
    // FitH at 100 gives view 742. The returned "@2" is then used as a link target below.
    const std::string mark = d.pdf.AddBookmark("Capitolo", 1, 2, 100);
    d.bounds(1, 841, 6, 838);
    const std::string targets[] = {
        "page:3",
        "page:#NEXT",
        "http://www.example.com/a b",
        "https://www.example.com/",
        "mailto:conti@example.com",
        "file:altro.pdf",
        "script:app.alert('uno');",
        "layer:ON(Note, Bozza) OFF(Griglia)TOGGLE(Dell'Anno)",
        "ref:fine",
        "bookmark:" + mark,
        "ftp://example.com/",  // not a link
    };
    // "page:3" and "ref:fine" name things made later: page 3 and "fine" only exist after the
    // BeginPage calls. The ftp target makes no link, leaving ten annotations.
    for (const std::string& t : targets) d.pdf.LinkTo(t);
    d.pdf.BeginPage();
    d.pdf.BeginPage();
    d.pdf.DefineRef("fine");
    std::string pdf = d.finish();

    // Page targets point to a named LINK_n destination through /Dest. A web link carries an inline
    // URI action instead, as the next check shows.
    EXPECT_TRUE(contains(pdf, "<< /Type /Annot\r/Subtype /Link\r/Rect [1 841 6 838]\r/Border [ 0 0 0]  /H /N\r/Dest /" +
                                  d.p + "LINK_1 >>\n"));
    EXPECT_TRUE(contains(pdf,
                         "<< /Type /Annot\r/Subtype /Link /Rect [1 841 6 838]\r/Border [ 0 0 0]  /H /N\r\r /A << "
                         "/S /URI /URI (http://www.example.com/a b) >>  >>\n"));

    Json json = qpdfJson(d.path);
    // Annotations of the first page, index 0.
    std::vector<Json> links = annotations(json, 0);
    ASSERT_EQ(links.size(), 10u);
    for (const Json& link : links) {
        EXPECT_EQ(link.at("/Subtype"), "/Link");
        EXPECT_EQ(link.at("/Rect"), Json::parse("[1, 841, 6, 838]"));
    }
    EXPECT_EQ(links[0].at("/Dest"), "/" + d.p + "LINK_1");
    EXPECT_EQ(links[1].at("/Dest"), "/" + d.p + "LINK_2");
    EXPECT_EQ(links[2].at("/A").at("/URI"), "u:http://www.example.com/a b");
    EXPECT_EQ(links[3].at("/A").at("/URI"), "u:https://www.example.com/");
    EXPECT_EQ(links[4].at("/A").at("/URI"), "u:mailto:conti@example.com");
    EXPECT_EQ(links[5].at("/A").at("/S"), "/GoToR");
    EXPECT_EQ(links[5].at("/A").at("/F"), "u:altro.pdf");
    EXPECT_EQ(links[6].at("/A").at("/S"), "/JavaScript");
    EXPECT_EQ(links[7].at("/A").at("/S"), "/JavaScript");
    EXPECT_EQ(links[8].at("/Dest"), "/" + d.p + "REF_fine");
    EXPECT_EQ(links[9].at("/Dest"), "/" + d.p + "LINK_3");

    auto dests = namedDests(json);
    using Dest = std::pair<int, std::string>;
    EXPECT_EQ(dests.at(d.p + "LINK_1"), Dest(3, "\"/FitB\""));
    EXPECT_EQ(dests.at(d.p + "LINK_2"), Dest(2, "\"/FitB\""));
    // A bookmark link copies the bookmark's page and view into its own named destination.
    EXPECT_EQ(dests.at(d.p + "LINK_3"), Dest(1, "\"/FitH\" 742"));  // the bookmark's page and view
    EXPECT_EQ(dests.at(d.p + "REF_fine"), Dest(3, "\"/FitB\""));

    // The layer target becomes JavaScript. Names are trimmed and upper-cased, and the apostrophe
    // is escaped. ON sets true, OFF sets false and TOGGLE negates.
    const std::string layers =
        testsupport::qpdfStreamData(d.path, std::stoi(links[7].at("/A").at("/JS").get<std::string>()));
    EXPECT_EQ(layers,
              "var ocgArray = this.getOCGs();for (var i=0; i < ocgArray.length; i++) {\r"
              "if (ocgArray[i].name == 'NOTE') { ocgArray[i].state = true; };\r"
              "if (ocgArray[i].name == 'BOZZA') { ocgArray[i].state = true; };\r"
              "if (ocgArray[i].name == 'GRIGLIA') { ocgArray[i].state = false; };\r"
              "if (ocgArray[i].name == 'DELL\\'ANNO') { ocgArray[i].state = !ocgArray[i].state; };\r"
              "}");
    // pdfinfo -js prints the document's scripts. The script link's code must be among them.
    const std::string js = testsupport::pdfinfo(d.path, "-js");
    EXPECT_TRUE(contains(js, "app.alert('uno');")) << js;
}

TEST(Links, PageViewsBordersAndHighlights) {
    struct Case {
        int border, mouse, type;
        float x, y, w, h, zoom;
        const char* borderText;
        const char* view;
    };
    // Mouse 0 to 3 map to /H /N, /I, /O and /P. Other values write no /H. A non-zero border adds a
    // line break. FitH y 42 gives 800, and XYZ at (5, 6) with zoom 50 gives 5 836 0.5. Type 8
    // gives nulls.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, "/Border [ 0 0 0]  /H /N\r", "\"/FitB\""},
        {2, 1, 1, 30, 0, 0, 0, 0, "/Border [ 0 0 2]\r /H /I\r", "\"/FitV\" 30"},
        {0, 2, 2, 0, 42, 0, 0, 0, "/Border [ 0 0 0]  /H /O\r", "\"/FitH\" 800"},
        {1, 3, 3, 10, 20, 30, 40, 0, "/Border [ 0 0 1]\r /H /P\r", "\"/FitR\" 10 782 40 822"},
        {0, 9, 4, 5, 6, 0, 0, 50, "/Border [ 0 0 0] ", "\"/XYZ\" 5 836 0.5"},
        {0, -1, 8, 5, 6, 0, 0, 50, "/Border [ 0 0 0] ", "\"/XYZ\" null null null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        LinkDoc d;
        d.start();
        d.bounds(10, 20, 30, 40);
        // border is cast to int16_t, the type this LinkTo argument takes.
        d.pdf.LinkTo("page:1", static_cast<int16_t>(c.border), c.mouse, c.type, c.x, c.y, c.w, c.h, c.zoom);
        std::string pdf = d.finish();
        EXPECT_TRUE(contains(pdf, "/Rect [10 20 30 40]\r" + std::string(c.borderText) + "/Dest /")) << pdf;
        EXPECT_EQ(namedDests(qpdfJson(d.path)).at(d.p + "LINK_1").second, c.view);
    }
}

TEST(Links, BadTargetsWriteNothing) {
    struct Case {
        const char* target;
        int error;
    };
    // Error 13 for a page or bookmark that is not a number, and 9 for an unknown bookmark. Texts
    // with no known prefix raise nothing and link nothing.
    const Case cases[] = {
        {"page:tre", 13},  {"page:", 13}, {"bookmark:@9", 9}, {"bookmark:@x", 13},
        {"bookmark:2", 0},  // only "@" and a number name a bookmark
        {"Page:2", 0},      // prefixes are compared with case
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        LinkDoc d;
        d.start();
        // A refused target must not use up an object number.
        const int32_t before = Access::lastObject(d.pdf);
        EXPECT_EQ(errorOf([&] { d.pdf.LinkTo(c.target); }), c.error);
        EXPECT_EQ(Access::lastObject(d.pdf), before);
        std::string pdf = d.finish();
        EXPECT_FALSE(contains(pdf, "/Annots"));
        EXPECT_FALSE(contains(pdf, "/Dests"));
    }
}

TEST(Links, LinkOverADrawnTextCoversWhatTheViewerShows) {
    LinkDoc d;
    // Scale 2 gives millimetres. The link covers the last drawn text, as placed at (40, 60).
    d.pdf.SetScale(2);  // millimetres
    d.start();
    d.pdf.SetFont("Arial", 24);
    d.pdf.DrawText(40, 60, "Sommario");
    d.pdf.LinkTo("page:1");
    d.finish();

    std::string html;
    // run returns the exit status and puts pdftotext's bounding-box HTML in `html`.
    ASSERT_EQ(testsupport::run({"pdftotext", "-bbox", d.path.string(), "-"}, &html), 0);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(html, m,
                                  std::regex("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                             "yMax=\"([0-9.]+)\">Sommario")))
        << html;
    const double xMin = std::stod(m[1]), yMin = std::stod(m[2]), xMax = std::stod(m[3]), yMax = std::stod(m[4]);

    Json rect = annotations(qpdfJson(d.path), 0).at(0).at("/Rect");
    const double left = rect.at(0), bottom = rect.at(1), right = rect.at(2), top = rect.at(3);
    // pdftotext measures from the top of the page; the word lies inside the link.
    EXPECT_NEAR(left, xMin, 0.5);
    EXPECT_NEAR(right, xMax, 0.5);
    EXPECT_LE(842 - top, yMin + 0.5);
    EXPECT_GE(842 - bottom, yMax - 0.5);
    // The rectangle must also stay under twice the word's height, so it cannot sprawl far above or
    // below it.
    EXPECT_LT(top - bottom, 2 * (yMax - yMin));
}

TEST(Links, ProtectedStringsAreEncryptedWithTheirObjectsKeys) {
    LinkDoc d;
    // Each string is encrypted with its own object's key, and qpdf reads them back as the plain
    // text.
    d.pdf.SetProtection(0, "padrone");  // no user password: qpdf opens it as it is
    d.start();
    d.pdf.AddBookmark("Riservato", 1, 5, 0, 0, 0, 0, "http://example.com/segreto");
    d.pdf.LinkTo("mailto:conti@example.com");
    d.pdf.LinkTo("file:riservato.pdf");
    std::string pdf = d.finish();
    // Neither the bookmark title nor the link strings appear unencrypted in the raw file.
    EXPECT_FALSE(contains(pdf, "conti@example.com"));
    EXPECT_FALSE(contains(pdf, "Riservato"));

    Json json = qpdfJson(d.path);
    EXPECT_EQ(json.at("outlines").at(0).at("kids").at(0).at("title"), "Riservato");
    const Json& action =
        objectValue(json, objectValue(json, json.at("outlines").at(0).at("kids").at(0).at("object")).at("/A"));
    EXPECT_EQ(action.at("/URI"), "u:http://example.com/segreto");
    std::vector<Json> links = annotations(json, 0);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].at("/A").at("/URI"), "u:mailto:conti@example.com");
    EXPECT_EQ(links[1].at("/A").at("/F"), "u:riservato.pdf");
}

TEST(Links, PdfaCarriesNoScripts) {
    LinkDoc d;
    d.pdf.SetPDFa(true);
    d.start();
    // Under PDF/A the script link, the layer link and the script bookmark's action are left out.
    // Only the web link remains.
    d.pdf.LinkTo("script:app.alert(1);");
    d.pdf.LinkTo("layer:ON(A)");
    d.pdf.AddBookmark("S", 1, 5, 0, 0, 0, 0, "script:app.alert(2);");
    d.pdf.LinkTo("http://example.com/");
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "JavaScript"));
    EXPECT_EQ(annotations(qpdfJson(d.path), 0).size(), 1u);
}

TEST(Links, ALinkToAnActionBookmarkRunsItsAction) {
    LinkDoc d;
    d.start();
    const std::string web = d.pdf.AddBookmark("Sito", 1, 5, 0, 0, 0, 0, "http://example.com/");
    const std::string none = d.pdf.AddBookmark("Niente", 1, 5, 0, 0, 0, 0, "ftp://example.com/");
    d.bounds(1, 2, 3, 4);
    // A link to a bookmark with an action takes that action by reference, and no named destination
    // is made.
    d.pdf.LinkTo("bookmark:" + web);
    d.pdf.LinkTo("bookmark:" + none);  // nothing to run: no link
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "/Dests"));
    Json json = qpdfJson(d.path);
    std::vector<Json> links = annotations(json);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(objectValue(json, links[0].at("/A")).at("/URI"), "u:http://example.com/");
}
