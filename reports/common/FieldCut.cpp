/*
 * Holds a record layout as a list of field places, built in field order, and copies each place's
 * characters out of a record into the numbered field table. Field lookup is a linear search that
 * returns the first match.
 */
#include "reports/common/FieldCut.h"

#include <stdexcept>

#include "platform/Text.h"

namespace reports {

RecordLayout& RecordLayout::add(int field, int position, int length) {
    m_fields.push_back({field, position, length});
    return *this;
}

RecordLayout& RecordLayout::run(int firstField, int count, int position, int length) {
    // run(1, 3, 5, 2) adds fields 1, 2 and 3 at positions 5, 7 and 9.
    for (int i = 0; i < count; ++i) add(firstField + i, position + i * length, length);
    return *this;
}

const FieldPlace& RecordLayout::field(int field) const {
    for (const FieldPlace& place : m_fields)
        if (place.field == field) return place;
    throw std::out_of_range("no such field");
}

void cutFields(std::string_view record, const RecordLayout& layout, FieldTable& table) {
    // table.at throws std::out_of_range for a field outside 0..1000; when a field number appears
    // twice, its later place wins.
    for (const FieldPlace& place : layout.fields())
        table.at(static_cast<size_t>(place.field)) = platform::mid(record, place.position, place.length);
}

}  // namespace reports
