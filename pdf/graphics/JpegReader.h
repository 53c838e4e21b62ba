#pragma once
// Reader of JPEG files: the start-of-frame segment gives the size and the components; the
// file itself is written unchanged for the PDF reader to decode.
#include <optional>
#include <string_view>

#include "pdf/graphics/RasterImage.h"

namespace foliomat {

/// Reads a JPEG file's width, height and component count (1 grey, 3 RGB, 4 CMYK) and hands
/// the whole file on with "/DCTDecode "; a CMYK file with an Adobe segment gets the decode
/// array that inverts its samples. A file without a start-of-frame segment, or with another
/// component count or a zero size, reports error 321 and gives nothing; a picture of more
/// than `pixelLimit` pixels reports error 7.
std::optional<RasterImage> ReadJpegImage(std::string_view bytes, const ImageErrorSink& errors,
                                         int64_t pixelLimit = kMaxImagePixels);

}  // namespace foliomat
