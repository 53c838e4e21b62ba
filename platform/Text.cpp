/*
 * Cuts, pads, trims and case-maps single-byte text, returning copies except for trimmed, which
 * views the input. Signed lengths and positions are clamped before any size_t conversion, so
 * negative values give empty or whole results instead of wrapping.
 */
#include "platform/Text.h"

#include <algorithm>

namespace platform {

std::string mid(std::string_view text, long long start, long long length) {
    // mid("ABCDE", 0, 2) starts at 1 and gives "AB"; mid("ABC", 4) is empty, since from then
    // equals the size.
    if (start < 1) start = 1;
    auto from = static_cast<size_t>(start - 1);
    if (from >= text.size()) return {};
    // A negative length means the rest of the text; substr itself clips a length past the end.
    size_t n = length < 0 ? std::string_view::npos : static_cast<size_t>(length);
    return std::string(text.substr(from, n));
}

std::string left(std::string_view text, long long length) {
    if (length <= 0) return {};
    return std::string(text.substr(0, static_cast<size_t>(length)));
}

std::string right(std::string_view text, long long length) {
    if (length <= 0) return {};
    // Clamping first keeps size minus n from wrapping: right("AB", 5) gives "AB".
    auto n = std::min(text.size(), static_cast<size_t>(length));
    return std::string(text.substr(text.size() - n));
}

std::string fitRight(std::string_view text, long long width) {
    if (width <= 0) return {};
    auto w = static_cast<size_t>(width);
    // Longer text keeps its first w characters: fitRight("ABCD", 2) gives "AB", not "CD".
    if (text.size() >= w) return std::string(text.substr(0, w));
    return std::string(w - text.size(), ' ') + std::string(text);
}

std::string fitLeft(std::string_view text, long long width) {
    if (width <= 0) return {};
    auto w = static_cast<size_t>(width);
    if (text.size() >= w) return std::string(text.substr(0, w));
    return std::string(text) + std::string(w - text.size(), ' ');
}

std::string trimLeft(std::string_view text) {
    size_t b = text.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b));
}

std::string trimRight(std::string_view text) {
    size_t e = text.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

std::string trim(std::string_view text) {
    return std::string(trimmed(text));
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // The last non-blank exists whenever the first does, so the length is at least 1: "  ab "
    // gives first 2, last 3, "ab".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {
unsigned char upper1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    // Accented lower letters 0xE0 to 0xFE lie 32 above their capitals, 0xF7 excepted; the other
    // pairs lie outside that run, hence the switch.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 32);
    switch (c) {
        case 0x9A: return 0x8A;  // s caron
        case 0x9C: return 0x8C;  // oe
        case 0x9E: return 0x8E;  // z caron
        case 0xFF: return 0x9F;  // y diaeresis
        default: return c;
    }
}
unsigned char lower1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    switch (c) {
        case 0x8A: return 0x9A;
        case 0x8C: return 0x9C;
        case 0x8E: return 0x9E;
        case 0x9F: return 0xFF;
        default: return c;
    }
}
}  // namespace

std::string upperCase(std::string_view text) {
    std::string out(text);
    // Casting to unsigned char first makes bytes above 0x7F compare as 128 to 255, not as
    // negatives.
    for (char& c : out) c = static_cast<char>(upper1252(static_cast<unsigned char>(c)));
    return out;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(lower1252(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace platform
