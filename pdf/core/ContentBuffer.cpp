#include "pdf/core/ContentBuffer.h"

#include <cassert>
#include <cstring>

#include "pdf/core/TextTools.h"

namespace foliomat {

namespace {
size_t totalSize(std::initializer_list<std::string_view> pieces) {
    size_t total = 0;
    for (std::string_view piece : pieces) total += piece.size();
    return total;
}

char* copyPieces(char* out, std::initializer_list<std::string_view> pieces) {
    for (std::string_view piece : pieces) {
        if (piece.empty()) continue;  // an empty view may have no data at all
        std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
    }
    return out;
}
}  // namespace

char* ContentBuffer::extend(size_t length) {
    const size_t at = m_text.size();
    m_text.resize(at + length);
    return m_text.data() + at;
}

void ContentBuffer::appendLine(std::initializer_list<std::string_view> pieces) {
    char* out = extend(1 + totalSize(pieces));
    *out = '\r';
    char* end = copyPieces(out + 1, pieces);
    assert(end == m_text.data() + m_text.size());
    (void)end;
}

void ContentBuffer::appendLiteral(std::initializer_list<std::string_view> head, std::string_view text,
                                  size_t escapes, std::initializer_list<std::string_view> tail) {
    char* out = extend(totalSize(head) + text.size() + escapes + totalSize(tail));
    out = copyPieces(out, head);
    out = WriteEscaped(out, text, escapes);
    out = copyPieces(out, tail);
    assert(out == m_text.data() + m_text.size());
    (void)out;
}

}  // namespace foliomat
