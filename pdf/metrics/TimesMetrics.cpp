#include "pdf/metrics/TimesMetrics.h"

#include "pdf/metrics/WidthTables.h"
#include "platform/Text.h"

namespace foliomat {

void LoadTimesMetrics(FontRecord& record, int32_t style) {
    record.isTrueType = 0;
    record.baseFont = "TimesNewRoman";
    record.lineHeight = 1107;
    record.descent = -216;
    switch (record.encoding) {
        case 161: LoadTimesWidths1253(record, style); break;
        case 162: LoadTimesWidths1254(record, style); break;
        case 186: LoadTimesWidths1257(record, style); break;
        case 204: LoadTimesWidths1251(record, style); break;
        case 238: LoadTimesWidths1250(record, style); break;
        default: LoadTimesWidths1252(record, style); break;
    }
    record.key = platform::upperCase(record.baseFont);
}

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
