#pragma once
// Reader of JPEG files: the segments before the first scan give the size and the
// components, and are checked; the file itself is written unchanged for the PDF reader to
// decode.
#include <optional>
#include <string_view>

#include "pdf/graphics/RasterImage.h"

namespace foliomat {

/// Reads a JPEG file's width, height and component count (1 grey, 3 RGB, 4 CMYK) and hands
/// the whole file on with "/DCTDecode "; a CMYK file with an Adobe segment gets the decode
/// array that inverts its samples. The segments from the start of the image to the first
/// scan are walked: a length past the end of the file, bytes between segments, a
/// quantization, Huffman or frame segment whose size disagrees with its tables, a Huffman
/// table whose code lengths no decoder builds, a table id out of range, a quantization table
/// the frame names that no segment defines, another component count or a zero size report
/// error 321 and give nothing; a picture of more than `pixelLimit` pixels reports error 7.
std::optional<RasterImage> ReadJpegImage(std::string_view bytes, const ImageErrorSink& errors,
                                         int64_t pixelLimit = kMaxImagePixels);

}  // namespace foliomat
