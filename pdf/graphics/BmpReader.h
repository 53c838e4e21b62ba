#pragma once
// Reader of Windows bitmap files: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or
// run-length encoded (8 and 4 bits).
#include <optional>
#include <string_view>

#include "pdf/graphics/RasterImage.h"

namespace foliomat {

/// Decodes a bitmap file. 1-, 4- and 8-bit pictures keep their palette indices over a
/// palette of 2 ^ bits entries; 16-, 24- and 32-bit pictures become 8-bit RGB. Rows come out
/// bottom row first. With a mask colour the picture gets a colour-key mask. A file that is no
/// bitmap, or one this reader cannot read, reports its error and gives nothing; pixel data
/// that ends early reports error 9 and leaves the missing pixels at 0.
std::optional<RasterImage> ReadBmpImage(std::string_view bytes, const std::optional<ColorKey>& maskColor,
                                        const ImageErrorSink& errors, int64_t pixelLimit = kMaxImagePixels);

/// The pixel bytes of 8-bit run-length data from `start`: `rowBytes` x `height` bytes, rows
/// bottom first, skipped pixels 0.
std::string DecodeBmpRle8(std::string_view bytes, size_t start, size_t rowBytes, size_t height);
/// The same for 4-bit run-length data; `rowBytes` holds two pixels a byte.
std::string DecodeBmpRle4(std::string_view bytes, size_t start, size_t rowBytes, size_t height);

}  // namespace foliomat
