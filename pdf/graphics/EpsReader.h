#pragma once
// Translator of EPS and AI drawings whose drawing part is written one operator a line, the
// operator last: path, colour, line-style and painting operators become PDF operators.
#include <string>
#include <string_view>
#include <vector>

#include "pdf/graphics/RasterImage.h"
#include "pdf/graphics/VectorPlacement.h"

namespace foliomat {

/// The content lines that draw the file's text into the box: "q", the placing and flipping
/// matrices from the "%%BoundingBox:" line, the operators recognised between the end of the
/// setup (or prolog, or the box line) and the page trailer (or the line before "showpage"),
/// and "Q". Only numbers, names and array brackets are copied as operands: a line holding
/// anything else is left out, so nothing but the recognised operators reaches the page.
std::vector<std::string> TranslateEps(std::string_view text, const VectorPlacement& place,
                                      const ImageErrorSink& errors);

}  // namespace foliomat
