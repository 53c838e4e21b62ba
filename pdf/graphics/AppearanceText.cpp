// Colours of annotations and fields.
#include "pdf/graphics/AppearanceText.h"

namespace foliomat {

bool IsDeviceColor(std::string_view colorText) {
    return !colorText.empty() && (colorText[0] == '#' || colorText[0] == '@' || colorText[0] == '%');
}

std::string AppearanceColor(std::string_view colorText) {
    if (!IsDeviceColor(colorText)) return "";
    const char* op = colorText[0] == '#' ? " rg " : colorText[0] == '@' ? " k " : " g ";
    return std::string(colorText.substr(1)) + op;
}

}  // namespace foliomat
