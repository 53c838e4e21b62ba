#pragma once
// Cutting a fixed-length record into numbered fields: each field is the characters at a
// 1-based position and length, taken as they stand. A record shorter than a field's end
// gives fewer characters or the empty text, never an error.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace reports {

/// A field table as the record-file state keeps it: entries 0..1000, fields from 1.
using FieldTable = std::array<std::string, 1001>;

/// Field `n` of a table, checked.
inline const std::string& field(const FieldTable& table, int n) {
    return table.at(static_cast<size_t>(n));
}

struct FieldPlace {
    int field;     ///< index in the field table
    int position;  ///< first character, from 1
    int length;
};

/// A record layout, built field by field in field order.
class RecordLayout {
public:
    /// Adds one field.
    RecordLayout& add(int field, int position, int length);
    /// Adds `count` fields of one length lying end to end from `position`.
    RecordLayout& run(int firstField, int count, int position, int length);

    std::span<const FieldPlace> fields() const { return m_fields; }
    /// The place of a field (for tests and callers that cut a field alone).
    const FieldPlace& field(int field) const;

private:
    std::vector<FieldPlace> m_fields;
};

/// Cuts the fields of `layout` from `record` into `table`, in field order.
void cutFields(std::string_view record, const RecordLayout& layout, FieldTable& table);

}  // namespace reports
