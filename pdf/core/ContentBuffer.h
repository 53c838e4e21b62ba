#pragma once
// The text of a content stream being drawn: operator lines appended one after another.
#include <initializer_list>
#include <string>
#include <string_view>

namespace foliomat {

/// A growable text into which operator lines are appended.
class ContentBuffer {
public:
    void append(std::string_view text) { m_text.append(text); }
    /// Starts a new line ("\r") made of the pieces, making room for all of them at once.
    void appendLine(std::initializer_list<std::string_view> pieces);
    /// Appends `head`, `text` as the inside of a literal string (`escapes`: how many of its
    /// bytes are escaped) and `tail`: the text goes straight in, in runs between its escapes.
    void appendLiteral(std::initializer_list<std::string_view> head, std::string_view text, size_t escapes,
                       std::initializer_list<std::string_view> tail);
    /// Empties the text and keeps the memory for the next page.
    void reset() { m_text.clear(); }
    /// Puts `text` in front of the content (the page's frame, once the page ends).
    void prepend(std::string_view text) { m_text.insert(0, text); }
    const std::string& text() const { return m_text; }

private:
    /// Room for `length` more bytes at the end, which the caller fills; where it starts.
    char* extend(size_t length);

    std::string m_text;
};

}  // namespace foliomat
