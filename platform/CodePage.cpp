/*
 * Converts between single-byte code-page text and Unicode. Bytes below 0x80 map to themselves, and
 * the upper 128 bytes go through the code page's table of code points. The reverse direction uses
 * a hash map built once from each table. fromUtf8 decodes UTF-8 by hand and looks each code point
 * up in that map, writing the substitute for anything the map lacks. Every lookup here treats a
 * code page outside the five named in its switch as 1252.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/CodePageTables.h"

namespace platform {

namespace {

// Any code page other than these five, including unsupported numbers, gets the 1252 table.
const char32_t* upperHalf(int codePage) {
    switch (codePage) {
        case 1250: return detail::kUpperHalf1250;
        case 1251: return detail::kUpperHalf1251;
        case 1253: return detail::kUpperHalf1253;
        case 1254: return detail::kUpperHalf1254;
        case 1257: return detail::kUpperHalf1257;
        default: return detail::kUpperHalf1252;
    }
}

const std::unordered_map<char32_t, unsigned char>& reverseMap(int codePage) {
    // All six maps are built together on the first call, in a static initializer that C++ runs
    // once even across threads. The array order must match the switch below, with 1252 at index 2.
    static const auto build = [](int cp) {
        std::unordered_map<char32_t, unsigned char> m;
        const char32_t* t = upperHalf(cp);
        // emplace keeps the first byte seen for a code point that appears twice, so the lowest
        // such byte wins.
        for (int i = 0; i < 128; ++i) m.emplace(t[i], static_cast<unsigned char>(0x80 + i));
        return m;
    };
    static const std::array<std::unordered_map<char32_t, unsigned char>, 6> maps = {
        build(1250), build(1251), build(1252), build(1253), build(1254), build(1257)};
    switch (codePage) {
        case 1250: return maps[0];
        case 1251: return maps[1];
        case 1253: return maps[3];
        case 1254: return maps[4];
        case 1257: return maps[5];
        default: return maps[2];
    }
}

// Encodes by the code point's size, in 1 to 4 bytes: U+00E9 is below 0x800, so it gives 0xC0|3 =
// 0xC3 and 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool isSupportedCodePage(int codePage) {
    switch (codePage) {
        case 1250: case 1251: case 1252: case 1253: case 1254: case 1257: return true;
        default: return false;
    }
}

int codePageOfCharset(int charset) {
    switch (charset) {
        case 161: return 1253;
        case 162: return 1254;
        case 186: return 1257;
        case 204: return 1251;
        case 238: return 1250;
        default: return 1252;
    }
}

bool isDefined(unsigned char byte, int codePage) {
    const unsigned char* undefined;
    size_t count;
    switch (codePage) {
        case 1250: undefined = detail::kUndefined1250; count = detail::kUndefinedCount1250; break;
        case 1251: undefined = detail::kUndefined1251; count = detail::kUndefinedCount1251; break;
        case 1253: undefined = detail::kUndefined1253; count = detail::kUndefinedCount1253; break;
        case 1254: undefined = detail::kUndefined1254; count = detail::kUndefinedCount1254; break;
        case 1257: undefined = detail::kUndefined1257; count = detail::kUndefinedCount1257; break;
        default: undefined = detail::kUndefined1252; count = detail::kUndefinedCount1252; break;
    }
    // A byte counts as defined unless the code page's short list of undefined bytes names it. The
    // list is searched linearly.
    return std::find(undefined, undefined + count, byte) == undefined + count;
}

char32_t toUnicode(unsigned char byte, int codePage) {
    if (byte < 0x80) return byte;
    return upperHalf(codePage)[byte - 0x80];
}

char fromUnicode(char32_t codePoint, int codePage, char substitute) {
    if (codePoint < 0x80) return static_cast<char>(codePoint);
    const auto& m = reverseMap(codePage);
    auto it = m.find(codePoint);
    return it == m.end() ? substitute : static_cast<char>(it->second);
}

std::string toUtf8(std::string_view text, int codePage) {
    std::string out;
    // A quarter extra is reserved because upper-half bytes grow to two or three UTF-8 bytes.
    out.reserve(text.size() + text.size() / 4);
    for (char c : text) appendUtf8(out, toUnicode(static_cast<unsigned char>(c), codePage));
    return out;
}

std::string fromUtf8(std::string_view utf8, int codePage, char substitute) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        int extra;
        char32_t cp;
        if (b < 0x80) {
            // A run of ASCII is copied as it is, at once.
            size_t end = i + 1;
            while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) ++end;
            out.append(utf8.substr(i, end - i));
            i = end;
            continue;
        }
        // The lead byte fixes the number of continuation bytes and its own payload bits: 110xxxxx
        // means one, 1110xxxx two and 11110xxx three. A stray continuation byte, or a lead of 0xF8
        // or above, becomes one substitute.
        if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
        else { out += substitute; ++i; continue; }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            // A sequence cut short by the end of the text fails in the same way as a bad
            // continuation byte.
            if (i + static_cast<size_t>(k) >= utf8.size()) { ok = false; break; }
            auto c = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is consumed on failure, so the bytes after it are decoded afresh:
        // 0xC3 followed by 'A' gives the substitute, then 'A'.
        if (!ok) { out += substitute; ++i; continue; }
        out += fromUnicode(cp, codePage, substitute);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace platform
