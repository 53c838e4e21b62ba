/*
 * Decodes the RunLength, LZW, ASCII85 and ASCIIHex stream filters, each into a new string. Every
 * append first passes checkLimit, so output beyond outputLimit raises the out-of-memory error
 * before anything grows. Malformed input raises the subscript-out-of-range error through badData.
 * An end marker, or the end of the data, stops decoding with whatever has been produced so far.
 */
#include "pdf/core/StreamDecoders.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pdf/core/TextTools.h"
#include "platform/RuntimeError.h"

namespace foliomat {

namespace {

[[noreturn]] void badData() {
    throw platform::RuntimeError(platform::kSubscriptOutOfRange);
}

void checkLimit(const std::string& out, size_t more, size_t limit) {
    // Testing `more > limit` first keeps `limit - more` from wrapping around below zero.
    if (more > limit || out.size() > limit - more) throw platform::RuntimeError(platform::kOutOfMemory);
}

}  // namespace

// A length byte of 0–127 copies length+1 literal bytes, cut to what remains; 129–255 repeats the
// next byte 257-length times, so 254 gives 3 copies; 128 ends the data.
std::string DecodeRunLength(std::string_view data, size_t outputLimit) {
    std::string out;
    size_t i = 0;
    while (i < data.size()) {
        const auto length = static_cast<unsigned char>(data[i++]);
        if (length == 128) break;
        if (length < 128) {
            const size_t n = std::min<size_t>(size_t{length} + 1, data.size() - i);
            checkLimit(out, n, outputLimit);
            out.append(data.substr(i, n));
            i += n;
        } else {
            // A repeat length with no byte after it ends decoding quietly.
            if (i >= data.size()) break;
            const size_t n = 257 - size_t{length};
            checkLimit(out, n, outputLimit);
            out.append(n, data[i++]);
        }
    }
    return out;
}

// Codes are read most significant bit first and widen from 9 to 12 bits; a non-zero earlyChange
// widens them one code sooner.
std::string DecodeLzw(std::string_view data, int earlyChange, size_t outputLimit) {
    constexpr int kClear = 256, kEnd = 257, kFirst = 258, kSize = 4096;
    // Each code is its prefix code and its last byte; the string is found by walking back.
    std::vector<int16_t> prefix(kSize, -1);
    std::vector<unsigned char> last(kSize, 0);
    std::vector<uint16_t> length(kSize, 1);
    for (int c = 0; c < 256; ++c) last[static_cast<size_t>(c)] = static_cast<unsigned char>(c);
    const int early = earlyChange == 0 ? 0 : 1;

    std::string out;
    int next = kFirst;
    int width = 9;
    int previous = -1;
    uint32_t bits = 0;
    int bitCount = 0;
    size_t in = 0;
    // Appends the string of `code` to the output and returns its first byte.
    auto emit = [&](int code) {
        const size_t n = length[static_cast<size_t>(code)];
        checkLimit(out, n, outputLimit);
        out.resize(out.size() + n);
        size_t at = out.size();
        int c = code;
        for (size_t k = 0; k < n; ++k) {
            out[--at] = static_cast<char>(last[static_cast<size_t>(c)]);
            c = prefix[static_cast<size_t>(c)];
        }
        return static_cast<unsigned char>(out[at]);
    };
    for (;;) {
        // At most width-1 bits are left over before eight more arrive, so no more than 19 bits are
        // ever held in `bits`.
        while (bitCount < width && in < data.size()) {
            bits = (bits << 8) | static_cast<unsigned char>(data[in++]);
            bitCount += 8;
        }
        if (bitCount < width) break;  // the data end without the end code
        bitCount -= width;
        const int code = static_cast<int>((bits >> bitCount) & ((1u << width) - 1));
        // Clears the bits just consumed so that only the unread remainder is kept.
        bits &= (1u << bitCount) - 1;
        if (code == kClear) {
            next = kFirst;
            width = 9;
            previous = -1;
            continue;
        }
        if (code == kEnd) break;
        if (previous < 0) {
            if (code > 255) badData();
            emit(code);
            previous = code;
            continue;
        }
        // A code equal to `next` is the one being defined; anything above it is undefined. Once
        // the table is full, `next` stays at 4096, so that case is rejected as well.
        if (code > next || (code == next && next >= kSize)) badData();
        unsigned char first;
        if (code < next) {
            first = emit(code);
        } else {  // the code being defined: the previous string and its own first byte
            first = emit(previous);
            checkLimit(out, 1, outputLimit);
            out += static_cast<char>(first);
        }
        // A full table takes no new entries, and the width stays at 12.
        if (next < kSize) {
            prefix[static_cast<size_t>(next)] = static_cast<int16_t>(previous);
            last[static_cast<size_t>(next)] = first;
            length[static_cast<size_t>(next)] = static_cast<uint16_t>(length[static_cast<size_t>(previous)] + 1);
            ++next;
        }
        previous = code;
        // With early change, next=511 already gives 511+1≥512, so the width becomes 10; without
        // it, the switch waits until next reaches 512.
        if (next + early >= 2048) {
            width = 12;
        } else if (next + early >= 1024) {
            width = 11;
        } else if (next + early >= 512) {
            width = 10;
        }
    }
    return out;
}

std::string DecodeAscii85(std::string_view data, size_t outputLimit) {
    std::string out;
    size_t i = 0;
    while (i < data.size() && IsPdfWhiteSpace(data[i])) ++i;
    // Leading white space and an optional "<~" are skipped before the first digit.
    if (data.substr(i, 2) == "<~") i += 2;
    uint64_t value = 0;
    int count = 0;
    for (; i < data.size(); ++i) {
        const char c = data[i];
        if (IsPdfWhiteSpace(c)) continue;
        if (c == '~') break;  // the end mark
        // "z" stands for four zero bytes only at the start of a group.
        if (c == 'z' && count == 0) {
            checkLimit(out, 4, outputLimit);
            out.append(4, '\0');
            continue;
        }
        if (c < '!' || c > 'u') badData();
        value = value * 85 + static_cast<uint64_t>(c - '!');
        if (++count == 5) {
            // Five base-85 digits can exceed 2^32-1, so each full group is checked before its four
            // bytes are written.
            if (value > 0xFFFFFFFFu) badData();
            checkLimit(out, 4, outputLimit);
            for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
            value = 0;
            count = 0;
        }
    }
    if (count == 1) badData();  // one character cannot stand for a byte
    if (count > 1) {
        // A last group of n characters stands for n - 1 bytes: pad it with the highest digit.
        for (int k = count; k < 5; ++k) value = value * 85 + 84;
        if (value > 0xFFFFFFFFu) badData();
        checkLimit(out, static_cast<size_t>(count - 1), outputLimit);
        for (int k = 0; k < count - 1; ++k) out += static_cast<char>((value >> (24 - 8 * k)) & 0xFF);
    }
    return out;
}

// White space is skipped, and '>' ends the data. An odd final digit is taken as the high half of a
// byte with 0 below it, so "A" gives 0xA0.
std::string DecodeAsciiHex(std::string_view data, size_t outputLimit) {
    std::string out;
    int high = -1;
    for (const char c : data) {
        if (IsPdfWhiteSpace(c)) continue;
        if (c == '>') break;
        const int v = HexDigitValue(c);
        if (v < 0) badData();
        if (high < 0) {
            high = v;
            continue;
        }
        checkLimit(out, 1, outputLimit);
        out += static_cast<char>(high * 16 + v);
        high = -1;
    }
    if (high >= 0) {
        checkLimit(out, 1, outputLimit);
        out += static_cast<char>(high * 16);
    }
    return out;
}

}  // namespace foliomat
