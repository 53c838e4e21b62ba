#pragma once
// Translator of Windows metafiles, with or without the placeable header: pens, brushes,
// polygons, polylines and polypolygons become PDF operators.
#include <string>
#include <string_view>
#include <vector>

#include "pdf/graphics/RasterImage.h"
#include "pdf/graphics/VectorPlacement.h"

namespace foliomat {

/// The content lines that draw the metafile into the box: "q", the placing matrices from
/// the window origin and extent (when both come before the first drawing record), the line
/// styles and colours of the selected pens and brushes, the paths of the polygon records
/// with their painting operators, and "Q". Coordinates are signed 16-bit values. Reading
/// ends at the end-of-file record, at a record of size 0 (error 321) or at the end of the
/// data (error 9 when a record runs past it).
std::vector<std::string> TranslateWmf(std::string_view bytes, const VectorPlacement& place,
                                      const ImageErrorSink& errors);

}  // namespace foliomat
