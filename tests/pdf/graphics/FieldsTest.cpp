// Form fields and field events, as the written file, qpdf's JSON and poppler show them.
#include <gtest/gtest.h>

#include <map>

#include "pdf/core/Foliomat.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/QpdfJson.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PpmRaster.h"

using namespace graphicstest;
using testsupport::errorOf;

namespace {

// qpdf's form fields by full name (the last one of a name: radio kids share theirs).
std::map<std::string, Json> fieldsByName(const Json& json) {
    std::map<std::string, Json> out;
    // A later field with the same full name overwrites an earlier one, so only the last kid of a
    // radio group is kept; tests that need every kid scan the list themselves.
    for (const Json& f : json.at("acroform").at("fields")) out[f.at("fullname")] = f;
    return out;
}

// Opens a page and selects Arial 10 before any field is drawn; tests that need no font or another
// font call open() directly.
struct FormDoc : PageFixture {
    void start() {
        open();
        pdf.SetFont("Arial", 10);
    }
};

}  // namespace

TEST(Fields, EveryKindAsAFormReaderSeesIt) {
    FormDoc d;
    d.start();
    // DrawField takes the name, the kind, position and size, the value, and then the kind's
    // parameter and tooltip. The qpdf flags below show kinds 0 to 5 as text, check box, list,
    // combo box, radio button and push button.
    d.pdf.DrawField("nome", 0, 10, 10, 100, 20, "Mario", 20, "Il nome");
    // Only a value reading true in any letter case checks the box: "TRUE" gives /Yes, while "yes"
    // on the next line leaves it /Off.
    d.pdf.DrawField("si", 1, 10, 40, 20, 20, "TRUE");
    d.pdf.DrawField("no", 1, 40, 40, 20, 20, "yes");
    // The list's parameter picks an option counting from 1, so 2 selects "b"; the combo box below
    // takes the same index as text.
    d.pdf.DrawField("lista", 2, 10, 70, 100, 40, "a|b|c", 2);
    d.pdf.DrawField("combo", 3, 10, 120, 100, 20, "a|b|c", "2");
    d.pdf.DrawField("oltre", 3, 130, 120, 100, 20, "a|b", 5);  // past the last option: nothing selected
    d.pdf.DrawField("bottone", 5, 10, 180, 60, 20, "Premi", "app.alert('premuto');");
    d.finish();

    Json json = qpdfJson(d.path);
    EXPECT_TRUE(json.at("acroform").at("needappearances"));
    auto fields = fieldsByName(json);
    ASSERT_EQ(fields.size(), 7u);

    const Json& text = fields.at("nome");
    EXPECT_TRUE(text.at("istext"));
    EXPECT_EQ(text.at("value"), "u:Mario");
    EXPECT_EQ(text.at("defaultvalue"), "u:Mario");
    EXPECT_EQ(text.at("alternativename"), "Il nome");
    const Json& textWidget = objectValue(json, text.at("object"));
    EXPECT_EQ(textWidget.at("/MaxLen"), 20);
    // The field at y 10 with height 20 becomes 842 - 10 = 832 and 842 - 30 = 812, so y runs down
    // from the top of an 842-unit page.
    EXPECT_EQ(textWidget.at("/Rect"), Json::parse("[10, 832, 110, 812]"));
    EXPECT_EQ(textWidget.at("/DA"), "u:/" + d.prefix() + "Arial 10 Tf 0 0 0 rg ");

    EXPECT_TRUE(fields.at("si").at("ischeckbox"));
    EXPECT_EQ(fields.at("si").at("value"), "/Yes");
    EXPECT_EQ(fields.at("si").at("annotation").at("appearancestate"), "/Yes");
    EXPECT_EQ(fields.at("no").at("value"), nullptr);
    EXPECT_EQ(fields.at("no").at("annotation").at("appearancestate"), "/Off");

    EXPECT_TRUE(fields.at("lista").at("ischoice"));
    EXPECT_EQ(fields.at("lista").at("choices"), Json::parse(R"(["a", "b", "c"])"));
    EXPECT_EQ(fields.at("lista").at("value"), "u:b");
    EXPECT_EQ(fields.at("combo").at("fieldflags"), 131072);
    EXPECT_EQ(fields.at("combo").at("value"), "u:b");
    EXPECT_EQ(fields.at("combo").at("defaultvalue"), "u:b");
    EXPECT_EQ(fields.at("oltre").at("value"), nullptr);

    EXPECT_EQ(fields.at("bottone").at("fieldflags"), 65536);
    EXPECT_EQ(objectValue(json, fields.at("bottone").at("object")).at("/MK").at("/CA"), "u:Premi");

    // pdfinfo reports the form type and, with -js, lists the button's script.
    EXPECT_EQ(testsupport::pdfinfoField(d.path, "Form"), "AcroForm");
    EXPECT_TRUE(contains(testsupport::pdfinfo(d.path, "-js"), "app.alert('premuto');"));
}

TEST(Fields, WidgetsComeBeforeTheirPage) {
    FormDoc d;
    // No font selected: the appearances name the sans-serif standard font, whose object the
    // first field writes; the widgets and the page follow.
    d.open();
    d.pdf.DrawField("a", 0, 0, 0, 10, 10, "");
    d.pdf.DrawField("b", 0, 0, 20, 10, 10, "");
    std::string pdf = d.finish();
    EXPECT_TRUE(contains(objectText(pdf, 4), "/BaseFont /Arial "));
    // Widgets get objects 5 and 6 in drawing order. Each points with /P to page object 7, which
    // follows them and names them in /Annots, with its content in stream 8.
    EXPECT_TRUE(contains(objectText(pdf, 5), " /T (a) "));
    EXPECT_TRUE(contains(objectText(pdf, 6), " /T (b) "));
    // With no font chosen, the default appearance writes size 0.
    EXPECT_TRUE(contains(objectText(pdf, 5), " /DA (/A800000+Arial 0 Tf 0 0 0 rg ) "));
    EXPECT_TRUE(contains(objectText(pdf, 5), " /P 7 0 R >>"));
    EXPECT_TRUE(contains(objectText(pdf, 6), " /P 7 0 R >>"));
    EXPECT_TRUE(contains(objectText(pdf, 7), "/Annots [ 5 0 R 6 0 R  ]"));
    EXPECT_TRUE(contains(objectText(pdf, 7), "/Contents 8 0 R"));
    // The catalog's form lists both widgets as fields, an empty /CO, and the font in /DR under the
    // same prefixed name the appearances use.
    EXPECT_TRUE(contains(pdf,
                         "/AcroForm <</NeedAppearances true /Fields [5 0 R 6 0 R ] /CO [] /DR << /Font "
                         "<<\r/A800000+Arial 4 0 R >> >> >>"));
}

TEST(Fields, OptionsShapeTheWidget) {
    struct Case {
        int32_t options;
        const char* expected;  // the widget text from /Rect on, as written
    };
    // Each case draws one text field with only these option bits and looks for the widget text
    // they produce. Option 0 gives the full baseline. 2048|4096 writes /Q 2 like 2048 alone, so
    // that bit wins. Adding 131072 to the two width bits gives width 2 with a dashed style.
    const Case cases[] = {
        {0,
         "] /F 4 \r/BS << /Type /Border /W 1 /S /S>> /FT /Tx /Ff 0  /DA (/A800000+Arial 10 Tf 0 0 0 rg ) /T (f) /MK << "
         "/BC [ 0 0 0 ]  /BG [ 1 1 1 ] >> \r /V () /DV ()  /P "},
        {2, "]\r/BS << /Type /Border /W 1 /S /S>> /FT"},  // not printed: no /F at all
        {3, "] /F 2 \r/BS"},                              // hidden, not printed
        {4, " /MK << /BC [ 0 0 0 ] >> "},                 // no background
        {8 + 16 + 32, " /FT /Tx /Ff 12289 "},
        {128 | 256 | 512 | 1024, " /FT /Tx /Ff 31457280 "},
        {2048, " /FT /Tx /Ff 0 \r/Q 2  /DA"},
        {4096, " /FT /Tx /Ff 0 \r/Q 1  /DA"},
        {2048 | 4096, "\r/Q 2  /DA"},
        {8192, "+Arial 0 Tf 0 0 0 rg"},
        {16384, "] /F 4  /FT /Tx"},  // no border
        {32768, "/W 2 /S /S>>"},
        {65536, "/W 3 /S /S>>"},
        {32768 | 65536 | 131072, "/W 2 /S /D /D [ 1 1 ]>>"},
        {524288 | 262144, "/W 1 /S /I>>"},
        {262144 | 1048576, "/W 1 /S /B>>"},
        {1048576, "/W 1 /S /U>>"},
        {67108864 | 134217728, " /BG [ 1 1 1 ] /R 90 >> "},
        {134217728, " /BG [ 1 1 1 ] /R 180 >> "},
        {268435456, " /BG [ 1 1 1 ] /R 270 >> "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        FormDoc d;
        d.start();
        // The options follow the value, the parameter 0 and an empty tooltip.
        d.pdf.DrawField("f", 0, 10, 10, 100, 20, "", 0, "", c.options);
        std::string pdf = d.finish();
        // On failure the widget object is printed to show what was written.
        EXPECT_TRUE(contains(pdf, c.expected)) << objectText(pdf, 5);
    }
}

TEST(Fields, ColoursOfBorderBackgroundAndText) {
    FormDoc d;
    d.start();
    d.pdf.SetColorLine("@0;0;0;100");
    d.pdf.SetColorFill("%20");
    d.pdf.SetColorText("Blue");
    d.pdf.SetFontSize(10.5f);
    // The current line, fill and text colours style the field: CMYK black gives /BC [ 0 0 0 1 ],
    // and %20 gives the gray 1 - 0.2 = 0.8 for /BG. Blue enters /DA as 0 0 1 rg, after the 10.5
    // size.
    d.pdf.DrawField("cmyk", 0, 10, 10, 100, 20, "");
    d.pdf.SetColorLine("");
    d.pdf.SetColorFill("");
    // With the line and fill colours emptied, this field has no border style and an empty /MK.
    d.pdf.DrawField("nessuno", 0, 10, 40, 100, 20, "");
    std::string pdf = d.finish();
    const std::string coloured = objectText(pdf, 5);
    EXPECT_TRUE(contains(coloured, "/BS << /Type /Border /W 1 /S /S>>")) << coloured;
    EXPECT_TRUE(contains(coloured, "/MK << /BC [ 0 0 0 1 ]  /BG [ 0.8 ] >>")) << coloured;
    EXPECT_TRUE(contains(coloured, "Arial 10.5 Tf 0 0 1 rg )")) << coloured;
    const std::string plain = objectText(pdf, 6);
    EXPECT_FALSE(contains(plain, "/BS")) << plain;
    EXPECT_TRUE(contains(plain, "/MK <<>>")) << plain;
}

TEST(Fields, CheckBoxCharactersAndStates) {
    struct Case {
        int32_t options;
        const char* value;
        const char* caption;
        bool on;
    };
    // The option bits pick the mark character written as the /MK caption. Only a value equal to
    // true in any case starts the box on, with /V, /DV and /AS all /Yes.
    const Case cases[] = {
        {0, "true", "4", true},    {4194304, "True", "5", true},  {8388608 | 2097152, "x", "F", false},
        {2097152, "", "l", false}, {16777216, "TRUE", "H", true}, {33554432, "false", "n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        FormDoc d;
        d.start();
        // For a check box the parameter is not read, so "ignored" raises no error.
        d.pdf.DrawField("c", 1, 10, 10, 20, 20, c.value, "ignored", "", c.options);
        std::string pdf = d.finish();
        const std::string widget = objectText(pdf, 5);
        EXPECT_TRUE(contains(widget, "/MK << /CA (" + std::string(c.caption) + ") ")) << widget;
        EXPECT_TRUE(contains(widget, c.on ? " /FT /Btn /Ff 0 /V /Yes /DV /Yes /AS /Yes " : " /FT /Btn /Ff 0 /AS /Off "))
            << widget;
    }
}

TEST(Fields, CheckedBoxesShowTheirMark) {
    FormDoc d;
    d.start();
    // ZapfDingbats is selected before drawing; the page is then rendered and dark pixels counted
    // inside each box.
    d.pdf.SetFont("ZapfDingbats", 12);
    d.pdf.DrawField("on", 1, 20, 20, 30, 30, "true");
    d.pdf.DrawField("off", 1, 80, 20, 30, 30, "false");
    d.finish();
    testsupport::Raster page(d.path);
    // The square scanned starts 6 past the field's left edge and at 26, six below its top at 20,
    // and spans 18, so the 30-wide box's border stays outside it.
    auto darkInside = [&](int left) {
        int dark = 0;
        for (int y = 26; y < 44; ++y)
            for (int x = left + 6; x < left + 24; ++x)
                if (page.at(x, y).r < 128) ++dark;
        return dark;
    };
    // The checked box needs more than 10 dark pixels and the unchecked one none.
    EXPECT_GT(darkInside(20), 10);
    EXPECT_EQ(darkInside(80), 0);
}

TEST(Fields, RadioButtonsOfOneNameAreOneField) {
    FormDoc d;
    d.start();
    // The first kid's tooltip becomes the parent's /TU.
    d.pdf.DrawField("scelta", 4, 10, 10, 20, 20, "false", 0, "Una scelta");
    d.pdf.DrawField("scelta", 4, 40, 10, 20, 20, "TRUE");
    d.pdf.DrawField("altro", 4, 70, 10, 20, 20, "false");
    d.pdf.BeginPage();
    d.pdf.DrawField("scelta", 4, 10, 10, 20, 20, "true");  // one is on already
    d.finish();

    Json json = qpdfJson(d.path);
    std::vector<Json> scelta;
    // fieldsByName keeps only the last kid, so the three kids are gathered here.
    for (const Json& f : json.at("acroform").at("fields"))
        if (f.at("fullname") == "scelta") scelta.push_back(f);
    ASSERT_EQ(scelta.size(), 3u);
    for (const Json& kid : scelta) {
        EXPECT_TRUE(kid.at("isradiobutton"));
        EXPECT_EQ(kid.at("parent"), scelta[0].at("parent"));
        // The group's value /2 is the on state of its second kid, the one drawn with TRUE; the
        // other kids show /Off.
        EXPECT_EQ(kid.at("value"), "/2");
    }
    EXPECT_EQ(scelta[0].at("annotation").at("appearancestate"), "/Off");
    EXPECT_EQ(scelta[1].at("annotation").at("appearancestate"), "/2");
    EXPECT_EQ(scelta[2].at("annotation").at("appearancestate"), "/Off");
    EXPECT_EQ(scelta[2].at("pageposfrom1"), 2);

    const Json& parent = objectValue(json, scelta[0].at("parent"));
    EXPECT_EQ(parent.at("/T"), "u:scelta");
    EXPECT_EQ(parent.at("/TU"), "u:Una scelta");
    EXPECT_EQ(parent.at("/Ff"), 49152);
    EXPECT_EQ(parent.at("/Kids").size(), 3u);
    // /Fields lists each group once, the other fields by their widgets.
    EXPECT_EQ(catalog(json).at("/AcroForm").at("/Fields").size(), 2u);
    // A lone radio button still gets a parent, whose value is /Off when it was drawn false.
    const Json& altro = objectValue(json, fieldsByName(json).at("altro").at("parent"));
    EXPECT_EQ(altro.at("/V"), "/Off");
}

TEST(Fields, PushButtonScripts) {
    FormDoc d;
    d.start();
    d.pdf.DrawField("zero", 5, 10, 10, 60, 20, "Zero");  // the default 0 becomes the script "0"
    d.pdf.DrawField("vuoto", 5, 10, 40, 60, 20, "Vuoto", "");
    std::string pdf = d.finish();
    Json json = qpdfJson(d.path);
    auto fields = fieldsByName(json);
    const Json& action = objectValue(json, fields.at("zero").at("object")).at("/A");
    // qpdf's JSON writes the /JS reference as text such as "12 0 R"; std::stoi reads its leading
    // object number for qpdfStreamData.
    EXPECT_EQ(testsupport::qpdfStreamData(d.path, std::stoi(action.at("/JS").get<std::string>())), "0");
    // An empty script writes no action at all.
    EXPECT_FALSE(objectValue(json, fields.at("vuoto").at("object")).contains("/A"));
}

// An event reaches each field whose name equals the target or continues it after a dot, so "total"
// covers total.sum but not totals.
TEST(Fields, EventsReachFieldsByName) {
    FormDoc d;
    d.start();
    d.pdf.DrawField("total", 0, 10, 10, 60, 20, "");
    d.pdf.DrawField("total.sum", 0, 10, 40, 60, 20, "");
    d.pdf.DrawField("totals", 0, 10, 70, 60, 20, "");
    d.pdf.DrawField("go", 5, 10, 100, 60, 20, "Go", "app.alert('own');");
    // Event 8 becomes the /C action and event 6 the /K action in each reached widget's /AA.
    d.pdf.OnFieldEvent(8, "total", "event.value = 1;");
    d.pdf.OnFieldEvent(6, "total", "AFNumber_Keystroke();");
    // Event 0 on the push button takes the place of its own /A script.
    d.pdf.OnFieldEvent(0, "go", "app.alert('event');");
    d.pdf.OnFieldEvent(12, "totals", "lost();");  // written, attached nowhere
    d.pdf.OnFieldEvent(1, "totals", "");          // no script, nothing
    std::string pdf = d.finish();

    Json json = qpdfJson(d.path);
    auto fields = fieldsByName(json);
    auto js = [&](const Json& action) {
        return testsupport::qpdfStreamData(d.path, std::stoi(action.at("/JS").get<std::string>()));
    };
    for (const char* name : {"total", "total.sum"}) {
        const Json& widget = objectValue(json, fields.at(name).at("object"));
        EXPECT_EQ(js(widget.at("/AA").at("/C")), "event.value = 1;") << name;
        EXPECT_EQ(js(widget.at("/AA").at("/K")), "AFNumber_Keystroke();") << name;
    }
    EXPECT_FALSE(objectValue(json, fields.at("totals").at("object")).contains("/AA"));
    EXPECT_EQ(js(objectValue(json, fields.at("go").at("object")).at("/A")), "app.alert('event');");
    // /CO lists, in drawing order, the fields that received a /C action.
    EXPECT_EQ(catalog(json).at("/AcroForm").at("/CO"),
              Json::array({fields.at("total").at("object"), fields.at("total.sum").at("object")}));
    // The unattached script still appears in the file.
    EXPECT_TRUE(contains(pdf, "lost();"));
}

TEST(Fields, EventsNeedFieldsAndAreNotInPdfa) {
    FormDoc d;
    d.start();
    // Access::lastObject gives the last object number, so an event that matches no field must add
    // no object.
    const int32_t before = Access::lastObject(d.pdf);
    d.pdf.OnFieldEvent(1, "x", "a();");  // no field on the page
    EXPECT_EQ(Access::lastObject(d.pdf), before);
    d.finish();

    FormDoc a;
    // PDF/A is chosen before the page opens; the button script and the event are left out while
    // both fields are kept.
    a.pdf.SetPDFa(true);
    a.start();
    a.pdf.DrawField("x", 0, 10, 10, 60, 20, "");
    a.pdf.DrawField("b", 5, 10, 40, 60, 20, "B", "script();");
    a.pdf.OnFieldEvent(1, "x", "a();");
    std::string pdf = a.finish();
    EXPECT_FALSE(contains(pdf, "JavaScript"));
    EXPECT_EQ(fieldsByName(qpdfJson(a.path)).size(), 2u);
}

TEST(Fields, ParamsThatAreNoNumbers) {
    FormDoc d;
    d.start();
    // errorOf returns the error number a call raised, or 0 for none. A non-numeric text length or
    // list index gives 13, while the check box's parameter is not read.
    EXPECT_EQ(errorOf([&] { d.pdf.DrawField("t", 0, 10, 10, 60, 20, "", "lungo"); }), 13);
    EXPECT_EQ(errorOf([&] { d.pdf.DrawField("l", 2, 10, 10, 60, 20, "a|b", "primo"); }), 13);
    EXPECT_EQ(errorOf([&] { d.pdf.DrawField("c", 1, 10, 10, 60, 20, "", "qualsiasi"); }), 0);
    d.pdf.DrawField("t", 0, 10, 40, 60, 20, "", "7.5");  // 8, halves to even
    std::string pdf = d.finish();
    EXPECT_TRUE(contains(pdf, " /MaxLen 8 "));
    // Only the check box and the last text field exist, so a failing call adds no field.
    EXPECT_EQ(fieldsByName(qpdfJson(d.path)).size(), 2u);
}

// The maximum length of a text field: the parameter as a whole number (halves to even), kept
// when at least 1.
TEST(Fields, MaxLenFromTheParameter) {
    struct Case {
        const char* name;
        foliomat::FieldParam param;
        int maxLen;  // 0: no /MaxLen
    };
    // Worked rounding: 1.5 becomes 2, while 0.5 rounds to even 0 and is dropped like 0 and -1; "1"
    // as text reads as 1.
    const Case cases[] = {
        {"one", 1, 1},  {"one as text", "1", 1}, {"one and a half", 1.5, 2},
        {"zero", 0, 0}, {"a half", 0.5, 0},      {"negative", -1, 0},
    };
    FormDoc d;
    d.start();
    // All six fields share one rectangle; only their names and parameters differ.
    for (const Case& c : cases) d.pdf.DrawField(c.name, 0, 10, 10, 60, 20, "", c.param);
    d.finish();
    Json json = qpdfJson(d.path);
    auto fields = fieldsByName(json);
    ASSERT_EQ(fields.size(), std::size(cases));
    for (const Case& c : cases) {
        const Json& widget = objectValue(json, fields.at(c.name).at("object"));
        if (c.maxLen == 0)
            EXPECT_FALSE(widget.contains("/MaxLen")) << c.name;
        else
            EXPECT_EQ(widget.value("/MaxLen", 0), c.maxLen) << c.name;
    }
}

TEST(Fields, ProtectedValuesDecrypt) {
    FormDoc d;
    // Protection with only an owner password is set before the page opens. The value is encrypted
    // in the file, yet qpdf reads it decrypted.
    d.pdf.SetProtection(0, "padrone");
    d.start();
    d.pdf.DrawField("segreto", 0, 10, 10, 60, 20, "Valore riservato", 0, "Suggerimento");
    d.pdf.DrawField("scelta", 3, 10, 40, 60, 20, "uno|due", 2);
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "riservato"));
    auto fields = fieldsByName(qpdfJson(d.path));
    EXPECT_EQ(fields.at("segreto").at("value"), "u:Valore riservato");
    EXPECT_EQ(fields.at("segreto").at("alternativename"), "Suggerimento");
    EXPECT_EQ(fields.at("scelta").at("value"), "u:due");
}

// Values, options and captions drawn with a font of another character set are read in its
// code page: poppler builds each appearance with that font, without a complaint, and shows
// the Greek text. A field drawn after a Western font is selected reads as Windows-1252.
TEST(Fields, TextOfAGreekFontIsReadInItsCodePage) {
    FormDoc d;
    d.open();
    // AddFont registers the TrueType file as Greco with character set 161, which SetFont then
    // selects for the three fields and the note.
    ASSERT_EQ(d.pdf.AddFont("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", "Greco", true, 161),
              "Greco");
    d.pdf.SetFont("Greco", 12, 0, 161);
    const std::string greek = "\xCA\xE1\xEB\xE7\xEC\xDD\xF1\xE1";  // in code page 1253
    const std::string athens = "\xC1\xE8\xDE\xED\xE1";
    d.pdf.DrawField("testo", 0, 20, 20, 200, 30, greek);
    d.pdf.DrawField("scelta", 3, 20, 80, 200, 30, athens + "|" + greek, 2);
    d.pdf.DrawField("bottone", 5, 20, 140, 200, 30, greek);
    d.pdf.DrawNote(greek, 20, 200, 200, 40);
    d.pdf.SetFont("Arial", 12);
    d.pdf.DrawField("latino", 0, 20, 260, 200, 30, "citt\xE0");
    EXPECT_EQ(d.pdf.ErrNumber(), 0) << d.pdf.ErrDescription();
    d.finish();

    const Json json = qpdfJson(d.path);
    auto fields = fieldsByName(json);
    EXPECT_EQ(fields.at("testo").at("value"), "u:Καλημέρα");
    EXPECT_EQ(fields.at("scelta").at("choices"), Json::parse(R"(["Αθήνα", "Καλημέρα"])"));
    EXPECT_EQ(fields.at("scelta").at("value"), "u:Καλημέρα");
    EXPECT_EQ(objectValue(json, fields.at("bottone").at("object")).at("/MK").at("/CA"), "u:Καλημέρα");
    EXPECT_EQ(fields.at("latino").at("value"), "u:città");
    bool note = false;
    for (const Json& a : annotations(json))
        if (a.at("/Subtype") == "/FreeText") note = a.at("/Contents") == "u:Καλημέρα";
    EXPECT_TRUE(note);

    std::string complaints;
    // pdftoppm must render with nothing on standard error, which shows each appearance was built
    // without complaint.
    EXPECT_EQ(testsupport::run({"pdftoppm", "-r", "20", d.path.string()}, nullptr, &complaints), 0);
    EXPECT_EQ(complaints, "");
    // The text field, the combo box's choice, the button's caption and the note.
    std::string text;
    testsupport::run({"pdftotext", "-raw", d.path.string(), "-"}, &text);
    EXPECT_EQ(testsupport::countOf(text, "Καλημέρα"), 4) << text;
    EXPECT_TRUE(contains(text, "città")) << text;
}

TEST(Fields, AbortForgetsTheForm) {
    FormDoc d;
    d.start();
    d.pdf.DrawField("vecchio", 0, 10, 10, 60, 20, "");
    d.pdf.EndPage();
    // Abort after the page ends discards the drawn field, so the restarted document has no form
    // dictionary.
    d.pdf.Abort();
    d.start();
    std::string pdf = d.finish();
    EXPECT_FALSE(contains(pdf, "/AcroForm"));
}
