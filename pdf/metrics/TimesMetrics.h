#pragma once
// Metrics of the serif standard family, base font "TimesNewRoman" (Liberation Serif widths).
#include <cstdint>

#include "pdf/text/FontRecord.h"

namespace foliomat {

/// Fills a record that SetFont has just added and whose `encoding` is set: isTrueType 0, base
/// font "TimesNewRoman" with the face suffix of `style` & 3, line height 1107, descent -216,
/// the widths of the face in the code page of the encoding, and last the key: the base font in
/// upper case (SetFont then replaces it with its own look-up key).
void LoadTimesMetrics(FontRecord& record, int32_t style);

/// Width builders, one per code page: each appends the face suffix to the base font and copies
/// the face's table into the widths. LoadTimesMetrics picks one by the record's encoding.
void LoadTimesWidths1250(FontRecord& record, int32_t style);
void LoadTimesWidths1251(FontRecord& record, int32_t style);
void LoadTimesWidths1252(FontRecord& record, int32_t style);
void LoadTimesWidths1253(FontRecord& record, int32_t style);
void LoadTimesWidths1254(FontRecord& record, int32_t style);
void LoadTimesWidths1257(FontRecord& record, int32_t style);

}  // namespace foliomat
