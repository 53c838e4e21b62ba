#pragma once
// Built-in metrics of the standard fonts that the font table Part itself carries: the
// monospaced family and the two symbol fonts. None is embedded; the viewer supplies the glyphs.
#include <cstdint>

#include "pdf/text/FontRecord.h"

namespace foliomat {

/// Fills a new record with the monospaced family's metrics: base font "CourierNew" with the
/// face suffix of `style` & 3, line height 1133, descent -300, every width 600.
void LoadCourierMetrics(FontRecord& record, int32_t style);

/// Fills a new record with the Symbol font's metrics: base font "Symbol", 1225, -220.
void LoadSymbolMetrics(FontRecord& record);

/// Fills a new record with the ZapfDingbats font's metrics: base font "ZapfDingbats", 1221, -221.
void LoadZapfDingbatsMetrics(FontRecord& record);

}  // namespace foliomat
