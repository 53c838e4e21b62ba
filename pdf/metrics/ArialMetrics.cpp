#include "pdf/metrics/ArialMetrics.h"

#include "pdf/metrics/WidthTables.h"
#include "platform/Text.h"

namespace foliomat {

void LoadArialMetrics(FontRecord& record, int32_t style) {
    record.isTrueType = 0;
    record.baseFont = "Arial";
    record.lineHeight = 1221;
    record.descent = -221;
    switch (record.encoding) {
        case 161: LoadArialWidths1253(record, style); break;
        case 162: LoadArialWidths1254(record, style); break;
        case 186: LoadArialWidths1257(record, style); break;
        case 204: LoadArialWidths1251(record, style); break;
        case 238: LoadArialWidths1250(record, style); break;
        default: LoadArialWidths1252(record, style); break;
    }
    record.key = platform::upperCase(record.baseFont);
}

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
