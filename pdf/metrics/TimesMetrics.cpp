/*
 * Supplies the serif family's fixed data to the shared loader: the base font name, line height
 * 1107, descent -216 and one width builder per code page, from which loadFamilyMetrics picks by
 * the record's encoding. Each builder only hands its code page's table from detail to
 * fillStyleWidths.
 */
#include "pdf/metrics/TimesMetrics.h"

#include "pdf/metrics/WidthTables.h"

namespace foliomat {

void LoadTimesMetrics(FontRecord& record, int32_t style) {
    // The table is static constexpr, built once and only read. Its builders are in the order 1250,
    // 1251, 1252, 1253, 1254, 1257, the same order as in the sans-serif family.
    static constexpr FamilyMetrics kFamily = {"TimesNewRoman",
                                              1107,
                                              -216,
                                              LoadTimesWidths1250,
                                              LoadTimesWidths1251,
                                              LoadTimesWidths1252,
                                              LoadTimesWidths1253,
                                              LoadTimesWidths1254,
                                              LoadTimesWidths1257};
    loadFamilyMetrics(record, style, kFamily);
}

// The `style` given to LoadTimesMetrics arrives here unchanged; fillStyleWidths uses it to pick
// the face's widths within the table.
void LoadTimesWidths1250(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kTimesWidths1250);
}

void LoadTimesWidths1251(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kTimesWidths1251);
}

void LoadTimesWidths1252(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kTimesWidths1252);
}

void LoadTimesWidths1253(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kTimesWidths1253);
}

void LoadTimesWidths1254(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kTimesWidths1254);
}

void LoadTimesWidths1257(FontRecord& record, int32_t style) {
    fillStyleWidths(record, style, detail::kTimesWidths1257);
}

}  // namespace foliomat
