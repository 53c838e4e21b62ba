#pragma once
// The names the graphics tests use for pages rendered by pdftoppm, and the plain colours
// their fills render as.
#include "tests/support/PpmRaster.h"

namespace graphicstest {

using testsupport::near;
using testsupport::Raster;
using testsupport::Rgb;

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kLime{0, 255, 0};

}  // namespace graphicstest
