/*
 * Each loader overwrites the base font, line height, descent, widths and TrueType flag of a record
 * and leaves its key, encoding and differences as the caller set them; the monospaced widths are a
 * fixed 600.
 */
#include "pdf/text/StandardFontMetrics.h"

#include <algorithm>

#include "pdf/text/FontFace.h"
#include "pdf/text/SymbolFontWidths.h"

namespace foliomat {

void LoadCourierMetrics(FontRecord& record, int32_t style) {
    record.isTrueType = 0;
    record.baseFont = "CourierNew";
    // Only the two low style bits pick the face: style 5, bold plus underline, gives ",Bold".
    record.baseFont += faceSuffix(faceOfStyle(style));
    record.lineHeight = 1133;
    record.descent = -300;
    record.widths.fill(600);
}

void LoadSymbolMetrics(FontRecord& record) {
    record.isTrueType = 0;
    record.baseFont = "Symbol";
    record.lineHeight = 1225;
    record.descent = -220;
    std::copy(std::begin(detail::kSymbolWidths), std::end(detail::kSymbolWidths), record.widths.begin());
}

void LoadZapfDingbatsMetrics(FontRecord& record) {
    record.isTrueType = 0;
    record.baseFont = "ZapfDingbats";
    record.lineHeight = 1221;
    record.descent = -221;
    std::copy(std::begin(detail::kZapfDingbatsWidths), std::end(detail::kZapfDingbatsWidths),
              record.widths.begin());
}

}  // namespace foliomat
