#pragma once
// Reader of PNG files of bit depth 1 to 8, not interlaced. The compressed image data is
// passed through for the PDF reader to decode with the PNG predictors; grey pictures with
// an alpha channel are decoded here and written without the alpha.
#include <optional>
#include <string_view>

#include "pdf/graphics/RasterImage.h"

namespace foliomat {

/// Reads a PNG file: grey, RGB and indexed pictures as their joined image data with
/// "/FlateDecode", grey-with-alpha pictures as plain 8-bit grey samples. A tRNS chunk gives
/// a colour-key mask. Files it cannot place (16 bits, interlaced, RGBA, damaged header, no
/// image data, image data that does not inflate to exactly the rows the header declares)
/// report error 321 and give nothing; pictures of more than `pixelLimit` pixels report
/// error 7 before their chunks are read.
std::optional<RasterImage> ReadPngImage(std::string_view bytes, const ImageErrorSink& errors,
                                        int64_t pixelLimit = kMaxImagePixels);

}  // namespace foliomat
