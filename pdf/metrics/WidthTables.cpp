#include "pdf/metrics/WidthTables.h"

#include "pdf/text/FontFace.h"

namespace foliomat {

void fillStyleWidths(FontRecord& record, int32_t style, const StyleWidthTables& tables) {
    const FontFace face = faceOfStyle(style);
    record.baseFont += faceSuffix(face);
    record.widths = tables[static_cast<int>(face)];
}

}  // namespace foliomat
