#pragma once
// Reader of GIF files (GIF87a, GIF89a): one frame decoded onto a canvas of the logical
// screen's size, as packed palette indices.
#include <optional>
#include <string_view>

#include "pdf/graphics/RasterImage.h"

namespace foliomat {

/// Decodes frame `frame` (1 for the first image descriptor) onto the logical screen, rows
/// bottom first, 1, 2, 4 or 8 bits a pixel over the frame's colour table (the local one, else
/// the global one) widened to 2, 4, 16 or 256 entries. The frame's transparent index, when its
/// graphic control extension names one, becomes a colour-key mask. A file that is no GIF, has
/// no colour table or lacks the frame reports its error and gives nothing.
std::optional<RasterImage> ReadGifImage(std::string_view bytes, int frame, const ImageErrorSink& errors,
                                        int64_t pixelLimit = kMaxImagePixels);

}  // namespace foliomat
