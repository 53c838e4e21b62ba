#pragma once
// The RGB colour profile of the PDF/A output intent.
#include <string>

namespace foliomat {

/// An ICC version 2.1 monitor profile of the Adobe RGB (1998) colour space, computed from its
/// published colorimetry: D65 white, the standard primaries adapted to the D50 connection
/// space, and a tone curve of gamma 563/256 on each channel.
const std::string& AdobeRgbProfile();

}  // namespace foliomat
