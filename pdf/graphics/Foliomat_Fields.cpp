// Foliomat: interactive form fields. DrawField keeps each field of the open page, EndPage
// writes them as widgets, EndDoc writes the radio groups and the interactive form.
#include <charconv>

#include "pdf/core/Foliomat.h"
#include "pdf/core/ObjectRef.h"
#include "pdf/core/TextTools.h"
#include "pdf/graphics/AppearanceText.h"
#include "pdf/graphics/PageSpace.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

// The font size of a default appearance: the shortest decimal text of the value.
std::string shortestNumber(float value) {
    // With no precision given, std::to_chars writes the shortest fixed-notation text that reads
    // back as the same float, for example 12.5 as "12.5" and 0 as "0"; 64 characters hold any
    // float in fixed notation, and result.ptr marks where the text ends.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

}  // namespace

void Foliomat::DrawField(const std::string& FieldName, int32_t FieldType, float X, float Y, float xDim, float YDim,
                         const std::string& Value, const FieldParam& Param, const std::string& Tooltip,
                         int32_t Options) {
    // A widget of no known type would have no field type at all: refused before anything.
    if (FieldType < kTextField || FieldType > kPushButton) throw platform::RuntimeError(platform::kInvalidCall);
    // Everything the record needs is worked out before it is added.
    const float x1 = PageSpaceX(X, m_geometry);
    // The rectangle's corners come from the caller's units: x2 is x1 plus the width, and y2 is y1
    // minus the height, so the second corner lies below the first in page space.
    const float y1 = PageSpaceY(Y, m_geometry);
    const float x2 = x1 + PageSpaceLength(xDim, m_geometry);
    const float y2 = y1 - PageSpaceLength(YDim, m_geometry);
    int32_t wholeParam = 0;
    // Param carries a whole number only for these three types: a text field uses it as the maximum
    // length when above zero, and a list or combo box uses it as a 1-based selected option.
    if (FieldType == kTextField || FieldType == kListBox || FieldType == kComboBox) wholeParam = Param.wholeNumber();
    // Only the text "true", in any letter case, turns a check box or radio button on; any other
    // value, empty included, leaves it off.
    const bool on = platform::lowerCase(Value) == "true";

    // Worked values: Options 0 gives 4, Options 1 gives 6, Options 2 gives 0 and so writes no /F
    // entry, Options 3 gives 2.
    const int32_t annotationFlags = ((Options & 1) ? 2 : 0) + ((Options & 2) ? 0 : 4);
    // Each option bit adds a different power of two, so the sum equals a bitwise OR; for example
    // Options 8|16 gives flags 4097.
    int32_t flags = 0;
    if (Options & 8) flags += 1;
    if (Options & 16) flags += 4096;
    if (Options & 32) flags += 8192;
    if (Options & 128) flags += 2097152;
    if (Options & 256) flags += 4194304;
    if (Options & 512) flags += 8388608;
    if (Options & 1024) flags += 16777216;
    // Option bit 8192 writes a font size of 0 into the default appearance instead of the current
    // font size.
    const float fontSize = (Options & 8192) ? 0.0f : m_font.fontSize;
    // Spell checking and scrolling flags need PDF 1.4, the comb flag PDF 1.5.
    const int32_t versionLevel = (Options & 1024) ? 2 : (Options & (256 | 512)) ? 1 : 0;

    std::string widget = "<< /Type /Annot /Subtype /Widget \r /Rect [ " + FormatNumber(x1) + " " + FormatNumber(y1) +
                         " " + FormatNumber(x2) + " " + FormatNumber(y2) + "]";
    // Worked values: Options 0 gives 4, Options 1 gives 6, Options 2 gives 0 and so writes no /F
    // entry, Options 3 gives 2.
    if (annotationFlags != 0) widget += " /F " + std::to_string(annotationFlags) + " ";

    const ColorState& colors = m_colorState;
    std::string background;
    // The first character of a ColorText is dropped, so only the formatted components go into the
    // array; option bit 4, a "none" fill or a pattern fill leaves the background out.
    if (!(Options & 4) && !colors.fillNone && IsDeviceColor(colors.fillColor))
        background = " /BG [ " + colors.fillColor.substr(1) + " ] ";
    // A border in any device colour: /BC takes one, three or four components as /BG does.
    std::string borderColor;
    // The border is written only for a device stroke colour that is not "none", and only when
    // option bit 16384 is clear; otherwise the widget gets neither /BS nor /BC.
    if (IsDeviceColor(colors.lineColor) && !colors.lineNone && !(Options & 16384)) {
        widget += "\r/BS << /Type /Border /W ";
        // Width option bits are tested in order: 32768 gives 2, otherwise 65536 gives 3, otherwise
        // 1.
        widget += (Options & 32768) ? "2 " : (Options & 65536) ? "3 " : "1 ";
        // If several style bits are set, the first in this test order wins: 131072, then 524288,
        // then 262144, then 1048576; with none of them the style is /S.
        if (Options & 131072)
            widget += "/S /D /D [ 1 1 ]";
        else if (Options & 524288)
            widget += "/S /I";
        else if (Options & 262144)
            widget += "/S /B";
        else if (Options & 1048576)
            widget += "/S /U";
        else
            widget += "/S /S";
        widget += ">>";
        borderColor = " /BC [ " + colors.lineColor.substr(1) + " ] ";
    }
    std::string rotation;
    // Only one rotation is written: 67108864 is tested before 134217728, and that before
    // 268435456.
    if (Options & 67108864)
        rotation = "/R 90 ";
    else if (Options & 134217728)
        rotation = "/R 180 ";
    else if (Options & 268435456)
        rotation = "/R 270 ";

    // With no font selected the appearance names the fallback font, written before the
    // button's script so that a failure leaves no script behind.
    const std::string fontResource = appearanceFontResource();

    FieldRecord record;
    std::string& entries = record.fieldEntries;
    // Each case fills the entries that come before /DA and /T when the widget is written; the
    // common parts are set after the switch.
    switch (FieldType) {
        case kTextField:
            entries = " /FT /Tx /Ff " + std::to_string(flags) + " ";
            if (Options & 2048)
                entries += "\r/Q 2 ";
            else if (Options & 4096)
                entries += "\r/Q 1 ";
            if (wholeParam > 0) entries += " /MaxLen " + std::to_string(wholeParam) + " ";
            record.value = Value;
            break;
        case kCheckBox:
        case kRadioButton:
            // A radio button always takes caption "l" and adds 16384 + 32768 to its flags; a check
            // box picks its caption from the first matching option bit, defaulting to "4".
            if (FieldType == kRadioButton) {
                record.caption = "l";
                flags += 16384 + 32768;
            } else if (Options & 4194304)
                record.caption = "5";
            else if (Options & 8388608)
                record.caption = "F";
            else if (Options & 2097152)
                record.caption = "l";
            else if (Options & 16777216)
                record.caption = "H";
            else if (Options & 33554432)
                record.caption = "n";
            else
                record.caption = "4";
            // One on-state name, "Yes", for the value, the default and the appearance state.
            entries = " /FT /Btn /Ff " + std::to_string(flags);
            // When off, only the appearance state is written, so neither /V nor /DV appears.
            entries += on ? " /V /Yes /DV /Yes /AS /Yes " : " /AS /Off ";
            record.checked = on;
            break;
        case kListBox:
        case kComboBox:
            if (FieldType == kComboBox) flags += 131072;
            entries = " /FT /Ch /Ff " + std::to_string(flags) + " ";
            record.value = Value;
            // A selected index is stored only from 1 up; 0 or below leaves selectedIndex as the
            // record gives it.
            if (wholeParam >= 1) record.selectedIndex = platform::toInt16(wholeParam);
            break;
        case kPushButton: {
            // A push button adds 65536 to the flags it collected from the options.
            entries = " /FT /Btn /Ff " + std::to_string(flags + 65536);
            record.caption = Value;
            const std::string script = Param.text();
            // PDF/A carries no scripts.
            if (!script.empty() && !m_settings.archivalMode)
                record.extraEntries = " /A << /S /JavaScript /JS " + ref(WriteStreamObject(script)) + " >> ";
            break;
        }
        default:
            break;
    }
    record.name = FieldName;
    record.widget = widget;
    // The default appearance text names the font resource with the document's prefix, then the
    // size and the operator for the current text colour.
    record.appearance = "/" + m_settings.resourcePrefix + fontResource + " " + shortestNumber(fontSize) + " Tf " +
                        AppearanceColor(colors.textColor);
    // These pieces are written later inside the /MK dictionary, so their order here is the order
    // in the file.
    record.appearanceChars = borderColor + background + rotation;
    record.codePage = appearanceCodePage();
    record.tooltip = Tooltip;
    record.fieldType = FieldType;
    record.fieldFlags = flags;
    RequireVersion(versionLevel);
    m_fields.add() = std::move(record);
}

void Foliomat::OnFieldEvent(int32_t OnEvent, const std::string& FieldName, const std::string& Action) {
    // Events 1 to 9 index this table; slot 0 is empty because event 0 sets the widget's /A entry
    // instead.
    static constexpr const char* kEventKeys[] = {"",      " /D ", " /E ", " /X ", " /Fo ",
                                                 " /Bl ", " /K ", " /V ", " /C ", " /F "};
    std::vector<FieldRecord>& fields = m_fields.pageFields();
    // Nothing is written when scripts are excluded, the action is empty or the open page has no
    // fields, so no unused stream object appears.
    if (m_settings.archivalMode || Action.empty() || fields.empty()) return;
    // The script stream is written once, and every matching field refers to that one object.
    const std::string action = "<< /S /JavaScript /JS " + ref(WriteStreamObject(Action)) + " >> ";
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        FieldRecord& f = *it;
        // A name matches itself and any name that starts with it followed by a dot: "addr" matches
        // "addr" and "addr.city", but not "address".
        const bool named = f.name == FieldName ||
                           (f.name.size() > FieldName.size() && f.name.compare(0, FieldName.size(), FieldName) == 0 &&
                            f.name[FieldName.size()] == '.');
        if (!named) continue;
        if (OnEvent == 0) {
            // Event 0 replaces the extra entries, so a push button's script set by DrawField gives
            // way to this action.
            f.extraEntries = " /A " + action;
        } else if (OnEvent >= 1 && OnEvent <= 9) {
            f.actions += kEventKeys[OnEvent] + action;
            // Event 8 (" /C ") also puts the field into the calculation order list when its widget
            // is written.
            if (OnEvent == 8) f.calculated = true;
        }
    }
}

void Foliomat::writeFieldWidgets() {
    std::vector<FieldRecord>& fields = m_fields.pageFields();
    if (fields.empty()) return;
    // Radio buttons of a name not seen before get their group's field number first, so
    // that the widgets and the page keep the numbers that follow.
    for (const FieldRecord& f : fields) {
        // Only the first radio button of each name creates a group; later buttons of that name
        // become further kids of it.
        if (f.fieldType != kRadioButton || m_fields.radioGroup(f.name)) continue;
        // The group's object number is reserved now and filled later by writeRadioGroups, so it
        // stays below the widgets and the page.
        const int32_t parent = m_writer.lastObject() + 1;
        m_writer.reserveTo(parent);
        RadioGroup& group = m_fields.addRadioGroup(f.name, parent);
        group.tooltip = f.tooltip;
        group.fieldFlags = f.fieldFlags;
    }
    // One object is written per field, so the page object is predicted to follow them: with last
    // object 20 and three fields, the widgets take 21 to 23 and the page 24.
    const int32_t pageObject = m_writer.lastObject() + static_cast<int32_t>(fields.size()) + 1;

    for (FieldRecord& f : fields) {
        const int32_t g = WriteObjStart(0);
        std::string e = " /DA " + FormatLiteralString(f.appearance);
        RadioGroup* group = f.fieldType == kRadioButton ? m_fields.radioGroup(f.name) : nullptr;
        if (group) {
            // A kid widget: its field is the group; its on state is its number in the group.
            const int32_t state = ++group->kidCount;
            // The first checked kid becomes the group's selection; later checked kids of the same
            // group are written as Off.
            if (f.checked && group->selected == 0) group->selected = state;
            const bool selected = group->selected == state;
            e += " /MK << /CA " + FormatTextString(f.caption, f.codePage) + " " + f.appearanceChars + ">> /Parent " +
                 ref(group->parentObject) + " /AS /" + (selected ? std::to_string(state) : std::string("Off")) + " ";
            // Kid references are collected for the group's /Kids array.
            group->kids += ref(g) + " ";
        } else {
            e += " /T " + FormatTextString(f.name);
            if (!f.tooltip.empty()) e += " /TU " + FormatTextString(f.tooltip);
            // The type entries go in front of /DA and /T.
            e = f.fieldEntries + e;
            switch (f.fieldType) {
                case kTextField: {
                    const std::string v = FormatTextString(f.value, f.codePage);
                    // The value and the default value are the same text.
                    e += " /MK <<" + f.appearanceChars + ">> \r /V " + v + " /DV " + v + " ";
                    break;
                }
                case kListBox:
                case kComboBox: {
                    // Options are separated by "|": for "a|b|c" with selected index 2, "b" becomes
                    // both /DV and /V.
                    const std::vector<std::string> options = SplitText(f.value, "|");
                    e += " /MK <<" + f.appearanceChars + ">> /Opt [ ";
                    for (const std::string& option : options) e += FormatTextString(option, f.codePage);
                    e += " ] ";
                    // A selection past the last option selects nothing.
                    if (f.selectedIndex >= 1 && static_cast<size_t>(f.selectedIndex) <= options.size()) {
                        const std::string s =
                            FormatTextString(options[static_cast<size_t>(f.selectedIndex - 1)], f.codePage);
                        e += " /DV " + s + " /V " + s;
                    }
                    break;
                }
                case kCheckBox:
                case kPushButton:
                    e += " /MK << /CA " + FormatTextString(f.caption, f.codePage) + " " + f.appearanceChars + ">> ";
                    break;
                default:
                    break;
            }
            // Only fields that are not radio kids are added to the form's field list here.
            m_fields.fieldRefs += ref(g) + " ";
        }
        if (!f.actions.empty()) {
            e += " /AA << " + f.actions + " >> ";
            // A field joins the calculation order only when it has actions and one of them was
            // event 8.
            if (f.calculated) m_fields.calculationOrderRefs += ref(g) + " ";
        }
        e += f.extraEntries;
        WriteLine(f.widget + e + " /P " + ref(pageObject) + " >>");
        WriteObjEnd();
        // While a form object is open, the widget is not added to the page's annotation list.
        if (!m_target.objectOpen) m_pageState.annotationRefs += ref(g) + " ";
    }
}

void Foliomat::writeRadioGroups() {
    for (const RadioGroup& group : m_fields.radioGroups()) {
        // The group is written at the object number reserved for it in writeFieldWidgets.
        WriteObjStart(group.parentObject);
        std::string text =
            "<< /FT /Btn /Ff " + std::to_string(group.fieldFlags) + " /T " + FormatTextString(group.name);
        if (!group.tooltip.empty()) text += " /TU " + FormatTextString(group.tooltip);
        text += " /Kids [ " + group.kids + "]";
        // The group's value names the selected kid's state number, or Off when no kid was checked.
        if (group.selected != 0)
            text += " /V /" + std::to_string(group.selected) + " /DV /" + std::to_string(group.selected);
        else
            text += " /V /Off";
        WriteLine(text + " >>");
        WriteObjEnd();
    }
}

std::string Foliomat::acroFormEntry() const {
    // No form entry is written until at least one field reference has been collected.
    if (m_fields.fieldRefs.empty()) return "";
    // /CO is always written, with empty brackets when no field is calculated; the resources
    // dictionary lists the document's font resources.
    return "/AcroForm <</NeedAppearances true /Fields [" + m_fields.fieldRefs + "] /CO [" +
           m_fields.calculationOrderRefs + "] /DR << /Font <<\r" + m_resources.fontResources + ">> >> >>";
}

}  // namespace foliomat
