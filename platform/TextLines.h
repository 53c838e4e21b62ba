#pragma once
// The lines of a text as both importers split them: single-byte text, one line after another.
#include <string_view>
#include <vector>

namespace platform {

/// The lines of a text, without their ends. A line ends at a carriage return, a line feed, or
/// a carriage return and a line feed; an end at the very end of the text starts no further
/// line, so an empty text has no lines. The views point into `text`.
inline std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t next = 0;
    while (next < text.size()) {
        size_t stop = next;
        while (stop < text.size() && text[stop] != '\r' && text[stop] != '\n') ++stop;
        if (stop == text.size()) {
            lines.push_back(text.substr(next));
            break;
        }
        lines.push_back(text.substr(next, stop - next));
        next = stop + (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

}  // namespace platform
