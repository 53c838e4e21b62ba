#pragma once
// Reader of truecolour TGA files: types 2 (uncompressed) and 10 (run-length encoded) of 24
// or 32 bits a pixel.
#include <optional>
#include <string_view>

#include "pdf/graphics/RasterImage.h"

namespace foliomat {

/// Reads a truecolour TGA file as 8-bit RGB samples, rows bottom first (a file stored top row
/// first is turned). With 8 alpha bits, the colour of the last pixel whose alpha is 0 becomes
/// a colour-key mask. Other image types and pixel sizes report error 321 and give nothing;
/// pixel data that ends early reports error 9 and leaves the missing pixels black.
std::optional<RasterImage> ReadTgaImage(std::string_view bytes, const ImageErrorSink& errors,
                                        int64_t pixelLimit = kMaxImagePixels);

}  // namespace foliomat
