#pragma once
// Metrics of the sans-serif standard family, base font "Arial" (Liberation Sans widths).
#include <cstdint>

#include "pdf/text/FontRecord.h"

namespace foliomat {

/// Fills a record that SetFont has just added and whose `encoding` is set: isTrueType 0,
/// base font "Arial" with the face suffix of `style` & 3, line height 1221, descent -221, the
/// widths of the face in the code page of the encoding, and last the key: the base font in
/// upper case (SetFont then replaces it with its own look-up key).
void LoadArialMetrics(FontRecord& record, int32_t style);

/// Width builders, one per code page: each appends the face suffix to the base font and copies
/// the face's table into the widths. LoadArialMetrics picks one by the record's encoding.
void LoadArialWidths1250(FontRecord& record, int32_t style);
void LoadArialWidths1251(FontRecord& record, int32_t style);
void LoadArialWidths1252(FontRecord& record, int32_t style);
void LoadArialWidths1253(FontRecord& record, int32_t style);
void LoadArialWidths1254(FontRecord& record, int32_t style);
void LoadArialWidths1257(FontRecord& record, int32_t style);

}  // namespace foliomat
