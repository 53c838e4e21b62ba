#pragma once
// Interactive form fields. DrawField keeps the fields of the open page; EndPage writes each
// as a widget annotation that is its own field, except radio buttons: those of one name form
// one field of the document whose kids are the widgets, written when the document ends.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace foliomat {

/// A value that a caller passes as a number or as a text.
class FieldParam {
public:
    FieldParam(double number) : m_number(number) {}                 // NOLINT: implicit, as the caller writes it
    FieldParam(int number) : m_number(number) {}                    // NOLINT
    FieldParam(const char* text) : m_isText(true), m_text(text) {}  // NOLINT
    FieldParam(std::string text) : m_isText(true), m_text(std::move(text)) {}  // NOLINT

    /// The value as a 32-bit whole number, halves to even; a text that is not a number raises
    /// run-time error 13.
    int32_t wholeNumber() const;
    /// The value as text; a number as the run-time writes it ("0", "2.5").
    std::string text() const;

private:
    double m_number = 0;
    bool m_isText = false;
    std::string m_text;
};

enum FieldKind : int32_t {
    kTextField = 0,
    kCheckBox = 1,
    kListBox = 2,
    kComboBox = 3,
    kRadioButton = 4,
    kPushButton = 5
};

/// One field of the open page, as DrawField leaves it for EndPage.
struct FieldRecord {
    std::string name;
    std::string widget;        ///< the start of the widget annotation's dictionary
    std::string fieldEntries;  ///< field keys (/FT, /Ff, values) that follow the widget keys
    std::string extraEntries;  ///< the activation action
    std::string actions;       ///< additional-action entries
    bool calculated = false;
    std::string caption;
    std::string appearance;       ///< default appearance text
    std::string appearanceChars;  ///< entries of /MK
    std::string tooltip;
    std::string value;  ///< text field value, or list and combo options separated by "|"
    int codePage = 1252;  ///< of the value, options and caption: that of the appearance's font
    int16_t selectedIndex = 0;
    int32_t fieldType = 0;
    int32_t fieldFlags = 0;
    bool checked = false;  ///< a check box or radio button drawn switched on
};

/// The radio buttons of one name: one field with a kid widget for each button.
struct RadioGroup {
    int32_t parentObject = 0;
    std::string name;
    std::string tooltip;
    int32_t fieldFlags = 0;
    int32_t kidCount = 0;
    std::string kids;      ///< references of the kid widgets
    int32_t selected = 0;  ///< the kid switched on (its state is its number), 0 for none
};

class FormFields {
public:
    /// Forgets every field and reference (a new document).
    void clear();
    /// Forgets the fields of the page (a new page).
    void clearPage() { m_fields.clear(); }

    std::vector<FieldRecord>& pageFields() { return m_fields; }
    FieldRecord& add() { return m_fields.emplace_back(); }

    /// References of the document's fields, for /Fields.
    std::string fieldRefs;
    /// References of the fields with a calculate action, for /CO.
    std::string calculationOrderRefs;

    /// The radio group of a name, or null.
    RadioGroup* radioGroup(const std::string& name);
    /// A new radio group whose field is object `parentObject`; its reference joins /Fields.
    RadioGroup& addRadioGroup(const std::string& name, int32_t parentObject);
    const std::vector<RadioGroup>& radioGroups() const { return m_radioGroups; }

private:
    std::vector<FieldRecord> m_fields;
    std::vector<RadioGroup> m_radioGroups;
    std::map<std::string, size_t> m_radioByName;
};

}  // namespace foliomat
