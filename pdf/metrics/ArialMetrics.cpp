/*
 * Supplies the sans-serif family's fixed data to the shared loader: the base font name, line
 * height 1221, descent -221 and one width builder per code page, from which loadFamilyMetrics
 * picks by the record's encoding. Each builder only hands its code page's table from detail to
 * fillStyleWidths.
 */
#include "pdf/metrics/ArialMetrics.h"

#include "pdf/metrics/WidthTables.h"

namespace foliomat {

void LoadArialMetrics(FontRecord& record, int32_t style) {
    // The table is static constexpr, so it is built once and only read. Its builders are listed in
    // the order 1250, 1251, 1252, 1253, 1254, 1257, with no entry for any other code page.
    static constexpr FamilyMetrics kFamily = {"Arial",
                                              1221,
                                              -221,
                                              LoadArialWidths1250,
                                              LoadArialWidths1251,
                                              LoadArialWidths1252,
                                              LoadArialWidths1253,
                                              LoadArialWidths1254,
                                              LoadArialWidths1257};
    loadFamilyMetrics(record, style, kFamily);
}

// The same `style` given to LoadArialMetrics arrives here; fillStyleWidths uses it to choose the
// face within the table.
void LoadArialWidths1250(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kArialWidths1250);
}

void LoadArialWidths1251(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kArialWidths1251);
}

void LoadArialWidths1252(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kArialWidths1252);
}

void LoadArialWidths1253(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kArialWidths1253);
}

void LoadArialWidths1254(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kArialWidths1254);
}

void LoadArialWidths1257(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kArialWidths1257);
}

}  // namespace foliomat
