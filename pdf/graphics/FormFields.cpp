// Form-field records, radio groups and the values callers pass as numbers or texts.
#include "pdf/graphics/FormFields.h"

#include "pdf/graphics/NumberText.h"
#include "platform/Numbers.h"

namespace foliomat {

int32_t FieldParam::wholeNumber() const {
    if (m_isText) return ConvertToWholeNumber(m_text);
    return platform::toInt32(m_number);
}

std::string FieldParam::text() const {
    return m_isText ? m_text : platform::numberText(m_number);
}

// The name index holds positions in m_radioGroups, so both are emptied together; clearing only the
// vector would leave names pointing past its end.
void FormFields::clear() {
    m_fields.clear();
    fieldRefs.clear();
    calculationOrderRefs.clear();
    m_radioGroups.clear();
    m_radioByName.clear();
}

// The pointer is into the vector and goes stale once addRadioGroup grows it.
RadioGroup* FormFields::radioGroup(const std::string& name) {
    auto it = m_radioByName.find(name);
    return it == m_radioByName.end() ? nullptr : &m_radioGroups[it->second];
}

RadioGroup& FormFields::addRadioGroup(const std::string& name, int32_t parentObject) {
    // The size before emplace_back is the new group's index; a repeated name then finds only the
    // new group, while the old one stays in the vector and its reference stays in fieldRefs.
    m_radioByName[name] = m_radioGroups.size();
    RadioGroup& group = m_radioGroups.emplace_back();
    group.name = name;
    group.parentObject = parentObject;
    fieldRefs += std::to_string(parentObject) + " 0 R ";
    return group;
}

}  // namespace foliomat
