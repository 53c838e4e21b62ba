#pragma once
// The text of a content stream being drawn: operator lines appended one after another.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>

namespace foliomat {

/// A growable text into which operator lines are appended. A writer that knows how long its
/// line can get asks for room, writes into it and commits what it wrote: numbers and texts go
/// straight in, without being put together elsewhere first.
class ContentBuffer {
public:
    void append(std::string_view text);
    /// Starts a new line ("\r") made of the pieces.
    void appendLine(std::initializer_list<std::string_view> pieces);
    /// Room for at least `length` more bytes at the end of the text; where it starts.
    char* room(size_t length) {
        if (m_capacity - m_size < length) grow(length);
        return m_data.get() + m_size;
    }
    /// Ends the text at `end`, inside the room made last: what was written there is appended.
    void commit(const char* end);
    /// Empties the text and keeps the memory for the next page.
    void reset() { m_size = 0; }
    /// Puts `text` in front of the content (the page's frame, once the page ends).
    void prepend(std::string_view text);
    std::string_view text() const { return {m_data.get(), m_size}; }

private:
    void grow(size_t length);

    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

}  // namespace foliomat
