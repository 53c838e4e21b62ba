#pragma once
// Line breaking of a text box: the text is cut into paragraphs at its line ends and each
// paragraph is wrapped at its spaces into lines that fit the inner width. Lines are laid out
// while they fit the inner height; what is left comes back as text for the next box.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace foliomat {

/// The continuation mark: a text that starts with it continues a paragraph cut by the box
/// before, so its first line is not indented.
inline constexpr char kContinuationMark = '\0';

struct TextBoxLine {
    std::string text;
    bool firstLine = false;  ///< first line of a paragraph that does not continue an earlier box
    bool lastLine = false;   ///< no word of its paragraph is left after it
    bool operator==(const TextBoxLine&) const = default;
};

/// What the layout needs to know of the box and the font.
struct TextBoxMetrics {
    float innerWidth = 0.0f;   ///< user units
    float innerHeight = 0.0f;  ///< points: the inner height times the scale
    float lineHeight = 0.0f;   ///< points: the line pitch
    float indent = 0.0f;       ///< user units
    float spaceWidth = 0.0f;   ///< user units
    int32_t align = 0;         ///< the Align bits of the box
};

struct TextBoxLayout {
    std::vector<TextBoxLine> lines;
    std::string remainder;  ///< the text that did not fit; empty when all of it was laid out
};

/// Lays out a non-empty text; `measure` gives the width of a word in user units. Raises
/// error 6 for more than 32,767 paragraphs, words of one paragraph or lines.
TextBoxLayout layoutTextBox(const std::string& text, const TextBoxMetrics& metrics,
                            const std::function<float(const std::string&)>& measure);

}  // namespace foliomat
