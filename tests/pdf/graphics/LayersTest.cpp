// Layers and conditional layers: the marked content, the groups qpdf reads back and what
// a viewer shows.
#include <gtest/gtest.h>

#include <map>

#include "pdf/core/Foliomat.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/QpdfJson.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PpmRaster.h"

using namespace graphicstest;

namespace {

// A filled 40-point square whose top-left corner is (x, y) from the top-left of the page.
void square(PageFixture& d, int x, int y, const char* rgb) {
    // The operators go into the page content as they stand. For red at (20, 20) that is "1 0 0 rg
    // 20 20 40 40 re f". The raster test then expects the square's centre at pixel (40, 40).
    Access::appendContent(d.pdf,
                          std::string(rgb) + " rg " + std::to_string(x) + " " + std::to_string(y) + " 40 40 re f");
}

// The optional-content group names by object reference.
std::map<std::string, std::string> groupNames(const Json& json) {
    // Entries of /OCGs are reference strings. The map is keyed by them, so groups come out in
    // reference order, not call order. The names keep qpdf's "u:" prefix for text strings.
    std::map<std::string, std::string> out;
    for (const Json& r : catalog(json).at("/OCProperties").at("/OCGs"))
        out[r.get<std::string>()] = objectValue(json, r).at("/Name").get<std::string>();
    return out;
}

}  // namespace

// Layer names are matched without regard to case, so "NOTES" reuses the group made for "Notes".
// Both blocks open the same LAY_1 property.
TEST(Layers, OneLayerPerNameInAnyCase) {
    PageFixture d;
    d.open();
    d.pdf.BeginLayer("Notes");
    d.pdf.EndLayer();
    // The repeated name's start state, list flag and parent are not applied: the group keeps what
    // the first call gave it.
    d.pdf.BeginLayer("NOTES", false, false, "ignored");
    d.pdf.EndLayer();
    // The marked-content property is the fixture's resource prefix, "LAY_" and the group's number.
    const std::string lay = "/OC /" + d.prefix() + "LAY_1 BDC";
    EXPECT_EQ(d.newLines(), (Lines{lay, "EMC", lay, "EMC"}));
    d.finish();
    Json json = qpdfJson(d.path);
    auto names = groupNames(json);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->second, "u:Notes");
    EXPECT_EQ(catalog(json).at("/OCProperties").at("/D").at("/ON").size(), 1u);  // the first call's state
    // Optional content raises the written version to 1.5.
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "PDF version"), "1.5");
}

// Each BeginConditionalLayer call makes its own GRLAY_n, even when the list is the same. The
// policy number picks /P: 2 gives /AllOn, 1 gives /AnyOff, and 7 gives none.
TEST(Layers, ConditionalLayersAreNumberedByCall) {
    PageFixture d;
    d.open();
    d.pdf.BeginLayer("A");
    d.pdf.EndLayer();
    d.pdf.BeginLayer("B");
    d.pdf.EndLayer();
    // Drains the lines of the two ordinary layers, so only the conditional blocks are compared
    // below.
    d.newLines();
    // "a" and " B " find layers A and B despite case and spaces. "nessuno" names no layer and is
    // dropped from /OCGs.
    d.pdf.BeginConditionalLayer("a, B ,nessuno", 2);
    d.pdf.EndConditionalLayer();
    d.pdf.BeginConditionalLayer("a, B ,nessuno", 1);
    d.pdf.EndConditionalLayer();
    d.pdf.BeginConditionalLayer("", 0);  // names nothing: defined all the same
    d.pdf.EndConditionalLayer();
    d.pdf.BeginConditionalLayer("B", 7);  // no policy
    EXPECT_EQ(d.newLines(),
              (Lines{"/OC /" + d.prefix() + "GRLAY_1 BDC", "EMC", "/OC /" + d.prefix() + "GRLAY_2 BDC", "EMC",
                     "/OC /" + d.prefix() + "GRLAY_3 BDC", "EMC", "/OC /" + d.prefix() + "GRLAY_4 BDC"}));
    d.pdf.EndConditionalLayer();
    d.finish();

    Json json = qpdfJson(d.path);
    const Json& properties = objectValue(json, "2 0 R").at("/Properties");
    // Six entries: the two ordinary layers plus the four conditional ones.
    ASSERT_EQ(properties.size(), 6u);
    const Json& layerA = properties.at("/" + d.prefix() + "LAY_1");
    const Json& layerB = properties.at("/" + d.prefix() + "LAY_2");
    const Json& first = objectValue(json, properties.at("/" + d.prefix() + "GRLAY_1"));
    EXPECT_EQ(first.at("/Type"), "/OCMD");
    // The group references follow the order of the names in the list: A, then B.
    EXPECT_EQ(first.at("/OCGs"), Json::array({layerA, layerB}));
    EXPECT_EQ(first.at("/P"), "/AllOn");
    EXPECT_EQ(objectValue(json, properties.at("/" + d.prefix() + "GRLAY_2")).at("/P"), "/AnyOff");
    EXPECT_EQ(objectValue(json, properties.at("/" + d.prefix() + "GRLAY_3")).at("/OCGs"), Json::array());
    EXPECT_FALSE(objectValue(json, properties.at("/" + d.prefix() + "GRLAY_4")).contains("/P"));
    // Object 3 carries a /Properties dictionary equal to object 2's.
    EXPECT_EQ(objectValue(json, "3 0 R").at("/Properties"), properties);
}

TEST(Layers, ElevenConditionalLayersWithoutOrdinaryOnes) {
    PageFixture d;
    d.open();
    for (int i = 0; i < 11; ++i) {
        d.pdf.BeginConditionalLayer("X");
        d.pdf.EndConditionalLayer();
    }
    d.pdf.EndLayer();  // no ordinary layer: nothing
    const Lines lines = d.newLines();
    // Eleven BDC/EMC pairs give 22 lines. Index 20 is the eleventh BDC, whose number has two
    // digits.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[20], "/OC /" + d.prefix() + "GRLAY_11 BDC");
    std::string pdf = d.finish();
    // Without an ordinary layer no /OCProperties is written, yet the version is still raised to
    // 1.5.
    EXPECT_FALSE(contains(pdf, "/OCProperties"));
    Json json = qpdfJson(d.path);
    EXPECT_EQ(objectValue(json, "2 0 R").at("/Properties").size(), 11u);
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "PDF version"), "1.5");
}

// SetPDFa comes before open(). Both kinds of layer then write no marked content and no properties
// at all.
TEST(Layers, NothingInPdfa) {
    PageFixture d;
    d.pdf.SetPDFa(true);
    d.open();
    d.pdf.BeginLayer("A");
    d.pdf.EndLayer();
    d.pdf.BeginConditionalLayer("A");
    d.pdf.EndConditionalLayer();
    EXPECT_TRUE(d.newLines().empty());
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "/OCProperties"));
    EXPECT_FALSE(contains(pdf, "/Properties"));
}

TEST(Layers, ViewerListStatesAndUsage) {
    PageFixture d;
    // The document title becomes the label that heads /Order.
    d.pdf.SetDocProperty("Registro");
    d.open();
    const char* layers[][4] = {
        // name, start state, in the list, parent
        {"Base", "1", "1", ""},     {"Dettaglio", "0", "1", "Base"}, {"Nota", "1", "0", "Dettaglio"},
        {"Nascosto", "1", "0", ""}, {"SCREEN", "0", "1", ""},        {"PRINTER", "1", "1", ""},
    };
    for (const auto& l : layers) {
        d.pdf.BeginLayer(l[0], *l[1] == '1', *l[2] == '1', l[3]);
        d.pdf.EndLayer();
    }
    d.finish();

    Json json = qpdfJson(d.path);
    const Json& oc = catalog(json).at("/OCProperties");
    std::map<std::string, std::string> ref;
    // substr(2) drops qpdf's "u:" prefix, giving a map from layer name to group reference.
    for (const auto& [reference, name] : groupNames(json)) ref[name.substr(2)] = reference;
    const Json& config = oc.at("/D");
    // Nested layers are listed whatever their list flag; a top-level one only with it.
    EXPECT_EQ(config.at("/Order"),
              Json::array({"u:Registro", ref["Base"], Json::array({ref["Dettaglio"], Json::array({ref["Nota"]})}),
                           ref["SCREEN"], ref["PRINTER"]}));
    // /ON and /OFF follow the start state alone. "Nascosto", left out of the list, is still on.
    EXPECT_EQ(config.at("/ON"), Json::array({ref["Base"], ref["Nota"], ref["Nascosto"], ref["SCREEN"]}));
    EXPECT_EQ(config.at("/OFF"), Json::array({ref["Dettaglio"], ref["PRINTER"]}));
    // Only the names SCREEN and PRINTER get usage. Both groups appear in each /AS event, PRINTER
    // first.
    const Json both = Json::array({ref["PRINTER"], ref["SCREEN"]});
    const Json print = {{"/Event", "/Print"}, {"/OCGs", both}, {"/Category", Json::array({"/Print"})}};
    const Json view = {{"/Event", "/View"}, {"/OCGs", both}, {"/Category", Json::array({"/View"})}};
    EXPECT_EQ(config.at("/AS"), Json::array({print, view}));
    // SCREEN is turned off for printing, and PRINTER is turned off for viewing.
    EXPECT_EQ(objectValue(json, ref["SCREEN"]).at("/Usage").at("/Print").at("/PrintState"), "/OFF");
    EXPECT_EQ(objectValue(json, ref["PRINTER"]).at("/Usage").at("/View").at("/ViewState"), "/OFF");
}

TEST(Layers, AViewerShowsOnlyVisibleLayers) {
    PageFixture d;
    d.open();
    d.pdf.BeginLayer("Visibile");
    square(d, 20, 20, "1 0 0");
    d.pdf.EndLayer();
    d.pdf.BeginLayer("Spento", false);
    square(d, 80, 20, "0 0 1");
    d.pdf.EndLayer();
    // Policy 0 shows the block when any named group is on. Here "Visibile" is on, so the square
    // appears.
    d.pdf.BeginConditionalLayer("Visibile,Spento", 0);  // any on: shown
    square(d, 140, 20, "0 1 0");
    d.pdf.EndConditionalLayer();
    d.pdf.BeginConditionalLayer("Visibile,Spento", 2);  // all on: hidden
    square(d, 200, 20, "0 1 0");
    d.pdf.EndConditionalLayer();
    d.finish();

    testsupport::Raster page(d.path);
    // Each probe is 20 beyond a square's corner, its centre: 20 + 20 = 40, 140 + 20 = 160.
    EXPECT_TRUE(testsupport::near(page.at(40, 40), {255, 0, 0}));
    EXPECT_TRUE(testsupport::near(page.at(100, 40), {255, 255, 255}));
    EXPECT_TRUE(testsupport::near(page.at(160, 40), {0, 255, 0}));
    EXPECT_TRUE(testsupport::near(page.at(220, 40), {255, 255, 255}));
}

TEST(Layers, LayerNamesAreProtectedStrings) {
    PageFixture d;
    d.pdf.SetProtection(0, "padrone");
    d.pdf.SetDocProperty("Titolo riservato");
    d.open();
    d.pdf.BeginLayer("Livello riservato");
    d.pdf.EndLayer();
    std::string pdf = d.finish();
    // Layer names and the title are written encrypted, so the plain word never appears in the raw
    // file. qpdf decrypts them below.
    EXPECT_FALSE(contains(pdf, "riservato"));
    Json json = qpdfJson(d.path);
    const auto names = groupNames(json);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->second, "u:Livello riservato");
    EXPECT_EQ(catalog(json).at("/OCProperties").at("/D").at("/Order").at(0), "u:Titolo riservato");
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Title"), "Titolo riservato");
}

TEST(Layers, AbortForgetsTheLayers) {
    PageFixture d;
    d.open();
    d.pdf.BeginLayer("Vecchio");
    // Abort drops the open layer. After reopening, EndLayer finds nothing to close and writes
    // nothing.
    d.pdf.Abort();
    d.open();
    d.pdf.EndLayer();
    EXPECT_TRUE(d.newLines().empty());
    EXPECT_FALSE(contains(d.finish(), "/OCProperties"));
}
