/*
 * Text and byte helpers: escaping of PDF literal strings, search-and-replace and splitting, and
 * big- and little-endian integer reads that raise run-time errors for bytes outside the array. It
 * also encodes hexadecimal text and PDF names. The escape functions share one 256-entry table.
 * AppendEscaped counts the escapes first, sizes the string once, and has WriteEscaped fill it in
 * place.
 */
#include "pdf/core/TextTools.h"

#include <array>
#include <cstring>

#include "platform/RuntimeError.h"

namespace foliomat {

namespace {
// The character after the backslash for each byte that a literal string escapes, else 0.
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> table{};
    table['\\'] = '\\';
    table['('] = '(';
    table[')'] = ')';
    table['\r'] = 'r';
    table['\n'] = 'n';
    return table;
}();
}  // namespace

char LiteralEscape(unsigned char byte) {
    return kEscapes[byte];
}

char* WriteEscaped(char* out, std::string_view text, size_t escapes) {
    // The bytes between escapes go over in one piece; after the last escape, the rest.
    size_t start = 0;
    // The loop ends once the given number of escapes has been written, so escapes must equal
    // CountLiteralEscapes(text); the rest then goes over in one copy. Example: "a(b" with 1 writes
    // "a\(b", 4 bytes.
    for (size_t i = 0; escapes != 0 && i < text.size(); ++i) {
        const char escape = kEscapes[static_cast<unsigned char>(text[i])];
        if (escape == 0) continue;
        if (i > start) std::memcpy(out, text.data() + start, i - start);
        out += i - start;
        *out++ = '\\';
        *out++ = escape;
        start = i + 1;
        --escapes;
    }
    // An empty view may have no data at all: memcpy is not called for it.
    if (text.size() > start) std::memcpy(out, text.data() + start, text.size() - start);
    return out + (text.size() - start);
}

size_t CountLiteralEscapes(std::string_view text) {
    size_t count = 0;
    for (char c : text) count += kEscapes[static_cast<unsigned char>(c)] != 0;
    return count;
}

void AppendEscaped(std::string& out, std::string_view text) {
    const size_t at = out.size();
    const size_t escapes = CountLiteralEscapes(text);
    // Sizing to the exact final length first lets WriteEscaped write straight into the string.
    out.resize(at + text.size() + escapes);
    WriteEscaped(out.data() + at, text, escapes);
}

std::string EscapeString(std::string_view text) {
    std::string out;
    AppendEscaped(out, text);
    return out;
}

std::string ReplaceText(std::string_view text, std::string_view find, std::string_view replacement, int32_t start,
                        int32_t maxCount) {
    if (find.empty()) return std::string(text);
    // Example: start 3 gives from 2, so the first two bytes are copied untouched. A start beyond
    // the text returns it unchanged, and a maxCount of 0 or less replaces nothing.
    size_t from = start < 2 ? 0 : static_cast<size_t>(start - 1);
    if (from >= text.size()) return std::string(text);
    std::string out(text.substr(0, from));
    int32_t count = 0;
    size_t pos = from;
    while (count < maxCount) {
        size_t hit = text.find(find, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(replacement);
        // The search resumes after the replaced text, so matches never overlap: "aaa" with find
        // "aa" gives one replacement.
        pos = hit + find.size();
        ++count;
    }
    out.append(text.substr(pos));
    return out;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator) {
    if (text.empty() || separator.empty()) return {std::string(text)};
    std::vector<std::string> parts;
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(separator, pos);
        if (hit == std::string_view::npos) break;
        // Adjacent separators give an empty piece, and n separators give n + 1 pieces: "a,,b"
        // splits into "a", "", "b".
        parts.emplace_back(text.substr(pos, hit - pos));
        pos = hit + separator.size();
    }
    parts.emplace_back(text.substr(pos));
    return parts;
}

namespace {
uint32_t byteAt(std::string_view bytes, int64_t index) {
    if (index < 0 || static_cast<uint64_t>(index) >= bytes.size())
        throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    return static_cast<unsigned char>(bytes[static_cast<size_t>(index)]);
}
}  // namespace

int32_t ReadIntBE(std::string_view bytes, int64_t i, int size, bool isUnsigned) {
    if (size == 2) {
        int32_t v = static_cast<int32_t>(byteAt(bytes, i) * 256 + byteAt(bytes, i + 1));
        // Example: bytes FF FE read as 65534, which becomes -2.
        if (!isUnsigned && v > 32767) v -= 65536;
        return v;
    }
    if (size == 4) {
        uint32_t v =
            byteAt(bytes, i) << 24 | byteAt(bytes, i + 1) << 16 | byteAt(bytes, i + 2) << 8 | byteAt(bytes, i + 3);
        // A signed four-byte value keeps its bit pattern, so FF FF FF FF reads as -1; an unsigned
        // one must fit in int32_t.
        if (isUnsigned && v > 2147483647u) throw platform::RuntimeError(platform::kOverflow);
        return static_cast<int32_t>(v);
    }
    return 0;
}

int32_t ReadIntLE(std::string_view bytes, int64_t i, int size) {
    // The two-byte form is never negative; it gives 0..65535.
    if (size == 2) return static_cast<int32_t>(byteAt(bytes, i + 1) * 256 + byteAt(bytes, i));
    if (size == 4) {
        uint32_t v =
            byteAt(bytes, i + 3) << 24 | byteAt(bytes, i + 2) << 16 | byteAt(bytes, i + 1) << 8 | byteAt(bytes, i);
        if (v > 2147483647u) throw platform::RuntimeError(platform::kOverflow);
        return static_cast<int32_t>(v);
    }
    return 0;
}

namespace {
int hexValue(char c) {
    const int value = HexDigitValue(c);
    if (value < 0) throw platform::RuntimeError(platform::kTypeMismatch);
    return value;
}
}  // namespace

std::string DecodeHexText(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() / 2);
    // A last odd digit is dropped: "4A5" gives the single byte 0x4A. Any byte that is not a hex
    // digit, white space included, raises the type-mismatch error.
    for (size_t k = 0; k + 1 < digits.size(); k += 2)
        out += static_cast<char>(hexValue(digits[k]) * 16 + hexValue(digits[k + 1]));
    return out;
}

std::string EncodeAsciiHex(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    // No ">" end mark is added. Example: 0x3C becomes "3C".
    std::string out(bytes.size() * 2, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        out[2 * i] = kDigits[b >> 4];
        out[2 * i + 1] = kDigits[b & 15];
    }
    return out;
}

std::string EncodeName(std::string_view name) {
    static const char kDigits[] = "0123456789ABCDEF";
    static constexpr std::string_view kDelimiters = "()<>[]{}/%#";
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        auto b = static_cast<unsigned char>(c);
        // Examples: a blank becomes "#20", "/" becomes "#2F", and "#" becomes "#23".
        if (b < 33 || b > 126 || kDelimiters.find(c) != std::string_view::npos) {
            out += '#';
            out += kDigits[b >> 4];
            out += kDigits[b & 15];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace foliomat
