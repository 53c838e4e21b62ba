#pragma once
// Reusable form objects: drawing recorded once and drawn by name, or placed on the pages that
// their options choose when those pages begin or end.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace foliomat {

/// One form object.
struct FormObjectRecord {
    std::string name;            ///< the alias as given, case and blanks kept
    std::string annotationRefs;  ///< "n 0 R " of the annotations made while it was being defined
    int32_t options = 0;         ///< placement bits, see PlacedOnPage
    int32_t objectNumber = 0;    ///< the written object; 0 until it is ended
};

/// Placement bits: 1 the first page, 2 even pages, 4 odd pages, 8 never on page 1, 16 in front
/// of the page content (placed when the page ends) instead of behind it (when it begins).
/// Whether an object with these options is placed on `page` at that moment.
bool PlacedOnPage(int32_t options, int32_t page, bool foreground);

/// The annotation placeholder that a page keeps for an object drawn before it is defined.
inline std::string AnnotationPlaceholder(std::string_view name) {
    return "##" + std::string(name) + "##";
}

class FormObjectTable {
public:
    void add(FormObjectRecord record) { m_records.push_back(std::move(record)); }
    /// The record begun last: the object being defined while one is open.
    FormObjectRecord& last() { return m_records.back(); }
    const std::vector<FormObjectRecord>& records() const { return m_records; }
    int32_t count() const { return static_cast<int32_t>(m_records.size()); }
    /// The first record of exactly that name (case and blanks count), or none.
    const FormObjectRecord* find(std::string_view name) const;
    /// The first record of that name that has been written, or none.
    const FormObjectRecord* findWritten(std::string_view name) const;
    /// Remembers a name drawn by name, so that the document can give it an object even when
    /// it is never defined.
    void noteDrawn(std::string_view name) { m_drawnNames.emplace(name); }
    const std::set<std::string, std::less<>>& drawnNames() const { return m_drawnNames; }
    /// Forgets every object (Abort).
    void clear() {
        m_records.clear();
        m_drawnNames.clear();
    }

private:
    std::vector<FormObjectRecord> m_records;
    std::set<std::string, std::less<>> m_drawnNames;
};

}  // namespace foliomat
