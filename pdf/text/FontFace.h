#pragma once
// The face of a standard text font, chosen by the two low bits of a SetFont style value.
#include <cstdint>
#include <string_view>

namespace foliomat {

enum class FontFace { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

/// The face that the style bits 1 (bold) and 2 (italic) choose; the decoration bits count for nothing.
constexpr FontFace faceOfStyle(int32_t style) { return static_cast<FontFace>(style & 3); }

/// The base font name suffix of a face: "", ",Bold", ",Italic" or ",BoldItalic".
constexpr std::string_view faceSuffix(FontFace face) {
    switch (face) {
        case FontFace::Bold: return ",Bold";
        case FontFace::Italic: return ",Italic";
        case FontFace::BoldItalic: return ",BoldItalic";
        case FontFace::Regular: break;
    }
    return "";
}

}  // namespace foliomat
