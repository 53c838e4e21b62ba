#pragma once
// The bits of the Align argument of the text members. The horizontal value is compared as a
// whole (Align And kHorizontalAlignMask): 2 + 4, or 1 + 2, is left. The vertical bits belong
// to text boxes and are ignored by single lines.
#include <cstdint>

namespace foliomat {

inline constexpr int32_t kAlignLeft = 1;
inline constexpr int32_t kAlignRight = 2;
inline constexpr int32_t kAlignCentre = 4;
inline constexpr int32_t kAlignTop = 8;
inline constexpr int32_t kAlignBottom = 16;
inline constexpr int32_t kAlignMiddle = 32;
inline constexpr int32_t kAlignJustify = 64;  ///< widen the blanks so that the line fills the width
inline constexpr int32_t kAlignShrink = 128;  ///< compress a line wider than the width
inline constexpr int32_t kAlignFit = 256;     ///< compress or stretch every line to the width
inline constexpr int32_t kHorizontalAlignMask = 455;

/// Decoration bits of a font style.
inline constexpr int32_t kStyleUnderline = 4;
inline constexpr int32_t kStyleOverline = 8;
inline constexpr int32_t kStyleStrikeOut = 16;

}  // namespace foliomat
