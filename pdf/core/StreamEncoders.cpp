/*
 * Turns a byte string into RunLengthDecode, LZWDecode or ASCII85Decode data, each complete with
 * its end mark. The LZW encoder passes its codes through a bit packer that emits them most
 * significant bit first. It looks up strings in a hash table of (prefix code, byte) pairs, which
 * it empties once the code space of the level is used up. The lambda that counts new entries also
 * decides when the codes widen.
 */
#include "pdf/core/StreamEncoders.h"

#include <array>
#include <cstdint>

namespace foliomat {

std::string EncodeRunLength(std::string_view data) {
    const size_t n = data.size();
    std::string out;
    out.reserve(n + n / 128 + 2);
    size_t i = 0;
    while (i < n) {
        if (i == n - 1) {  // a last byte alone
            out += '\0';
            out += data[i];
            ++i;
        } else if (data[i] == data[i + 1]) {  // repeat run
            // Takes up to 128 equal bytes. A run of 2 writes 255 and a run of 128 writes 129, so
            // the decoder's 257 minus the length byte gives the count back.
            size_t run = 1;
            while (run < 128 && i + run < n && data[i + run] == data[i]) ++run;
            out += static_cast<char>(257 - run);
            out += data[i];
            i += run;
        } else {  // literal run: ends in front of a pair of equal bytes
            size_t start = i, len = 0;
            // Stops in front of the first byte that equals its successor, so a repeat run can
            // start there. len is at least 1 because this branch is only entered when data[i]
            // differs from data[i+1]. Example: "abcc" gives length byte 1 and "ab", then 255 and
            // "c", then 128.
            while (len < 128 && i < n - 1 && data[i] != data[i + 1]) {
                ++i;
                ++len;
            }
            if (i == n - 1 && len < 128) {
                ++i;
                ++len;
            }
            out += static_cast<char>(len - 1);
            out.append(data.substr(start, len));
        }
    }
    out += static_cast<char>(128);
    return out;
}

namespace {

// Packs codes most significant bit first.
class BitPacker {
public:
    explicit BitPacker(std::string& out) : m_out(out) {}
    void put(uint32_t code, int width) {
        // Fewer than 8 bits are kept between calls and codes are at most 12 bits wide, so the
        // buffer never holds more than 19 bits. Example: put(256, 9) emits 0x80 and keeps one 0
        // bit.
        m_bits = (m_bits << width) | code;
        m_count += width;
        while (m_count >= 8) {
            m_count -= 8;
            m_out += static_cast<char>((m_bits >> m_count) & 0xFF);
        }
        m_bits &= (1u << m_count) - 1;
    }
    void finish() {
        if (m_count > 0) m_out += static_cast<char>((m_bits << (8 - m_count)) & 0xFF);
        m_count = 0;
        m_bits = 0;
    }

private:
    std::string& m_out;
    uint32_t m_bits = 0;
    int m_count = 0;
};

// The string table: an open-addressing hash of 5021 slots keyed by (prefix code, byte).
class LzwTable {
public:
    explicit LzwTable(int level) : m_shift(level + 1) { clear(); }
    void clear() { m_codes.fill(-1); }
    // The slot of (prefix, byte): either holding it, or the empty slot where it belongs.
    int slot(int prefix, unsigned char c) const {
        // prefix is below 4096 and the byte shifted by level+1 is at most 4080, so h stays below
        // 5021. The table is cleared before it holds more than 3838 entries, so an empty slot
        // always exists. A step between 1 and 5020 in a table of prime size reaches every slot, so
        // the loop ends.
        int h = prefix ^ (static_cast<int>(c) << m_shift);
        int step = h == 0 ? 1 : kSlots - h;
        for (;;) {
            if (m_codes[static_cast<size_t>(h)] < 0) return h;
            if (m_prefix[static_cast<size_t>(h)] == prefix && m_byte[static_cast<size_t>(h)] == c) return h;
            h -= step;
            if (h < 0) h += kSlots;
        }
    }
    int code(int s) const { return m_codes[static_cast<size_t>(s)]; }
    void put(int s, int prefix, unsigned char c, int code) {
        m_codes[static_cast<size_t>(s)] = code;
        m_prefix[static_cast<size_t>(s)] = prefix;
        m_byte[static_cast<size_t>(s)] = c;
    }

private:
    static constexpr int kSlots = 5021;
    int m_shift;
    std::array<int, kSlots> m_codes{};
    std::array<int, kSlots> m_prefix{};
    std::array<unsigned char, kSlots> m_byte{};
};

}  // namespace

std::string EncodeLzw(std::string_view data, int level) {
    if (level < 0) level = 0;
    if (level > 3) level = 3;
    const int maxCode = (1 << (9 + level)) - 1;
    constexpr int kClear = 256, kEnd = 257;
    std::string out;
    out.reserve(data.size() / 2 + 16);
    BitPacker bits(out);
    LzwTable table(level);
    int width = 9;
    int next = 258;
    // Counts an entry as created and widens the codes after 511, 1023 and 2047.
    auto created = [&] {
        int made = next++;
        // Widening as entry 511 is made, rather than when code 512 is first written, is the early
        // change that DecodeLzw expects by default.
        if (made == 511 || made == 1023 || made == 2047) ++width;
        return made;
    };
    bits.put(kClear, width);
    if (data.empty()) {
        bits.put(kEnd, width);
        bits.finish();
        return out;
    }
    // current is the code of the longest string matched so far, and a single byte is its own code.
    // Example: "ABAB" writes 256, 65, 66, 258, 257, after making entries 258 (AB) and 259 (BA).
    int current = static_cast<unsigned char>(data[0]);
    for (size_t i = 1; i < data.size(); ++i) {
        auto c = static_cast<unsigned char>(data[i]);
        int s = table.slot(current, c);
        if (table.code(s) >= 0) {
            current = table.code(s);
            continue;
        }
        bits.put(static_cast<uint32_t>(current), width);
        int made = created();
        table.put(s, current, c, made);
        current = c;
        // The clear code goes out at the width in force after this entry; then the table, the next
        // code and the width start over.
        if (made == maxCode) {
            bits.put(kClear, width);
            table.clear();
            next = 258;
            width = 9;
        }
    }
    bits.put(static_cast<uint32_t>(current), width);
    created();  // the final code counts as an entry for the width of the end code
    bits.put(kEnd, width);
    bits.finish();
    return out;
}

std::string EncodeAscii85(std::string_view data) {
    std::string out;
    out.reserve(data.size() + data.size() * 3 / 10 + 8);
    size_t i = 0;
    const size_t n = data.size();
    for (; i + 4 <= n; i += 4) {
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << 24 |
                     static_cast<uint32_t>(static_cast<unsigned char>(data[i + 1])) << 16 |
                     static_cast<uint32_t>(static_cast<unsigned char>(data[i + 2])) << 8 |
                     static_cast<uint32_t>(static_cast<unsigned char>(data[i + 3]));
        if (v == 0) {
            out += 'z';
            continue;
        }
        char digits[5];
        for (int k = 4; k >= 0; --k) {
            digits[k] = static_cast<char>(v % 85 + 33);
            v /= 85;
        }
        out.append(digits, 5);
    }
    // A tail of 1 to 3 bytes is padded with zero bytes, and only rest + 1 digits are written,
    // never 'z'. Example: one trailing 0x00 gives "!!".
    if (size_t rest = n - i; rest > 0) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k)
            v = v << 8 | (k < rest ? static_cast<uint32_t>(static_cast<unsigned char>(data[i + k])) : 0u);
        char digits[5];
        for (int k = 4; k >= 0; --k) {
            digits[k] = static_cast<char>(v % 85 + 33);
            v /= 85;
        }
        out.append(digits, rest + 1);
    }
    out += "~>";
    return out;
}

}  // namespace foliomat
