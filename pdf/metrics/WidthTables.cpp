/*
 * Fills a font record with the metrics of a built-in font family. loadFamilyMetrics copies the
 * family's name, line height and descent, then picks one of the family's width routines by the
 * record's encoding. fillStyleWidths appends the style's face suffix to the name and takes that
 * face's width table. The key is computed last, from the name as the width routine leaves it.
 */
#include "pdf/metrics/WidthTables.h"

#include "platform/Text.h"

#include "pdf/text/FontFace.h"

namespace foliomat {

void fillStyleWidths(FontRecord& record, int32_t style, const StyleWidthTables& tables) {
    const FontFace face = faceOfStyle(style);
    // The suffix is appended, so the name must already hold the family's base name.
    record.baseFont += faceSuffix(face);
    record.widths = tables[static_cast<int>(face)];
}

void loadFamilyMetrics(FontRecord& record, int32_t style, const FamilyMetrics& family) {
    record.isTrueType = 0;
    record.baseFont = family.baseFont;
    record.lineHeight = family.lineHeight;
    record.descent = family.descent;
    switch (record.encoding) {
        case 161: family.widths1253(record, style); break;
        case 162: family.widths1254(record, style); break;
        case 186: family.widths1257(record, style); break;
        case 204: family.widths1251(record, style); break;
        case 238: family.widths1250(record, style); break;
        // Any other encoding, zero included, gets the 1252 widths.
        default: family.widths1252(record, style); break;
    }
    record.key = platform::upperCase(record.baseFont);
}

}  // namespace foliomat
