#pragma once
// Colours in the texts of annotations and fields: their entries and default appearances.
#include <string>
#include <string_view>

namespace foliomat {

/// True for a colour that a device paints directly: an RGB ("#"), CMYK ("@") or grey ("%")
/// ColorText.
bool IsDeviceColor(std::string_view colorText);

/// The components of a device colour followed by its fill operator (" rg ", " k " or " g "),
/// as a default appearance sets it; empty for a pattern or no colour.
std::string AppearanceColor(std::string_view colorText);

}  // namespace foliomat
