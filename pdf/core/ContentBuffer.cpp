/*
 * Fills the text of a content stream in place: append and appendLine ask room() for space, copy
 * their pieces straight in and commit the new end, while grow reallocates and keeps what was
 * written.
 */
#include "pdf/core/ContentBuffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace foliomat {

namespace {
constexpr size_t kFirstCapacity = 4096;

size_t totalSize(std::initializer_list<std::string_view> pieces) {
    size_t total = 0;
    for (std::string_view piece : pieces) total += piece.size();
    return total;
}
}  // namespace

void ContentBuffer::grow(size_t length) {
    // Doubling keeps a page's appends linear in its length.
    const size_t capacity = std::max({m_capacity * 2, m_size + length, kFirstCapacity});
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    if (m_size != 0) std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}

void ContentBuffer::commit(const char* end) {
    // The end may not fall before the committed text nor past the room.
    assert(end >= m_data.get() + m_size && end <= m_data.get() + m_capacity);
    m_size = static_cast<size_t>(end - m_data.get());
}

void ContentBuffer::append(std::string_view text) {
    char* out = room(text.size());
    if (!text.empty()) std::memcpy(out, text.data(), text.size());  // an empty view may have no data
    commit(out + text.size());
}

void ContentBuffer::appendLine(std::initializer_list<std::string_view> pieces) {
    // One byte more than the pieces, for the leading "\r".
    char* out = room(1 + totalSize(pieces));
    *out++ = '\r';
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;
        std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
    }
    commit(out);
}

void ContentBuffer::prepend(std::string_view text) {
    if (text.empty()) return;
    // Room may reallocate, so the buffer is read through m_data only afterwards.
    room(text.size());
    // The source and destination overlap, hence memmove.
    std::memmove(m_data.get() + text.size(), m_data.get(), m_size);
    std::memcpy(m_data.get(), text.data(), text.size());
    m_size += text.size();
}

}  // namespace foliomat
