#pragma once
// The colour names that the colour members accept, with their fixed ColorText.
#include <optional>
#include <string_view>

namespace foliomat {

/// The ColorText of a colour name given in upper case without blanks around it ("LIGHTBLUE"),
/// or nothing when the name is not one of the 35 known names.
std::optional<std::string_view> LookUpColorName(std::string_view upperName);

}  // namespace foliomat
