#pragma once
// The reader of TrueType font files: what a PDF TrueType font of one single-byte code page
// needs (the 256 advance widths, the line metrics and the font descriptor's entries). The
// file is untrusted: every field is read through checked accessors, and a field that lies
// outside the file is a reported failure, never a read out of bounds.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/RuntimeError.h"

namespace foliomat {

/// What a font file gives its font record and font descriptor; widths and metrics in
/// thousandths of the font size.
struct TrueTypeMetrics {
    std::string fontName;               ///< the full name (name 4), one byte per UTF-16 unit, blanks removed
    std::array<int16_t, 256> widths{};  ///< advance of each code of the code page
    int16_t ascent = 0;                 ///< usWinAscent
    int16_t descent = 0;                ///< minus usWinDescent
    int16_t avgWidth = 0;
    int16_t maxWidth = 0;
    int16_t missingWidth = 0;          ///< advance of glyph 0
    std::array<int16_t, 4> fontBox{};  ///< xMin, yMin, xMax, yMax of the codes' simple glyphs and the origin
    int32_t weight = 0;                ///< usWeightClass
    float italicAngle = 0.0f;          ///< degrees, rounded to 2 decimals
    bool fixedPitch = false;
    bool symbolic = false;  ///< the character map taken is the Windows symbol one
};

/// Receives each failure of a reading step.
using FontErrorSink = std::function<void(const platform::RuntimeError&)>;

/// Reads the metrics of the font in `bytes` for the code page of Windows character set
/// `encoding`. Each step that fails (a field outside the file: error 9; a value that does
/// not fit: error 6; unitsPerEm 0: error 11) goes to `onError` and leaves its value as it
/// was; the reading goes on with the next step.
TrueTypeMetrics ReadTrueTypeMetrics(std::string_view bytes, int32_t encoding, const FontErrorSink& onError);

/// The style that the font's /BaseFont carries: "Bold" above weight 500, then "Italic"
/// with an italic angle; empty for neither.
std::string TrueTypeStyle(const TrueTypeMetrics& metrics);

/// The font descriptor's entries after /FontName, from /Flags to /AvgWidth; the italic angle
/// as the caller formats it.
std::string TrueTypeDescriptor(const TrueTypeMetrics& metrics, const std::string& italicAngle);

/// Ascent plus the absolute value of Descent. Raises error 6 when that does not fit in 16 bits.
int16_t TrueTypeLineHeight(const TrueTypeMetrics& metrics);

}  // namespace foliomat
