#include "pdf/reader/Inflate.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "pdf/core/DeflateTables.h"
#include "platform/RuntimeError.h"

namespace foliomat {

namespace {

constexpr size_t kExpectedRatio = 4;               // output bytes per input byte that the first buffer holds
constexpr size_t kLargestFirstBuffer = 32u << 20;  // a larger output grows to its size

[[noreturn]] void failSubscript() {
    throw platform::RuntimeError(platform::kSubscriptOutOfRange);
}

// Input bits, first bit in the lowest position. Bytes past the end of the input read as zeros
// and are counted, so that using any of them fails exactly where the input ran out.
class BitReader {
public:
    BitReader(const uint8_t* begin, const uint8_t* end) : m_begin(begin), m_in(begin), m_end(end) {}

    // Tops the buffer up to at least 56 bits.
    void refill() {
        if constexpr (std::endian::native == std::endian::little) {
            if (m_end - m_in >= 8) {
                uint64_t word;
                std::memcpy(&word, m_in, 8);
                m_buffer |= word << m_count;
                m_in += (63 - m_count) >> 3;
                m_count |= 56;
                return;
            }
        }
        while (m_count <= 56) {
            if (m_in < m_end) {
                m_buffer |= uint64_t{*m_in++} << m_count;
            } else {
                m_padBits += 8;
            }
            m_count += 8;
        }
    }

    uint32_t peek() const { return static_cast<uint32_t>(m_buffer); }

    void consume(unsigned n) {
        m_buffer >>= n;
        m_count -= n;
        if (m_count < m_padBits) failSubscript();  // read past the end of the input
    }

    uint32_t take(unsigned n) {
        if (n == 0) return 0;
        if (m_count < n) refill();
        uint32_t v = static_cast<uint32_t>(m_buffer & ((uint64_t{1} << n) - 1));
        consume(n);
        return v;
    }

    unsigned available() const { return m_count; }

    // Drops the bits of a partly used byte and returns the position of the next whole byte.
    size_t alignToByte() {
        size_t usedBits = static_cast<size_t>(m_in - m_begin) * 8 - (m_count - m_padBits);
        size_t pos = (usedBits + 7) / 8;
        m_buffer = 0;
        m_count = 0;
        m_padBits = 0;
        m_in = m_begin + pos;
        return pos;
    }

    void moveTo(size_t pos) { m_in = m_begin + pos; }
    size_t size() const { return static_cast<size_t>(m_end - m_begin); }
    const uint8_t* begin() const { return m_begin; }

private:
    const uint8_t* m_begin;
    const uint8_t* m_in;
    const uint8_t* m_end;
    uint64_t m_buffer = 0;
    unsigned m_count = 0;
    unsigned m_padBits = 0;
};

// The decoded bytes, written straight into the string that becomes the result. They are also
// the history that back-references copy from: the whole output is the window. The string grows
// by doubling and always has kSlack bytes beyond the room asked for, so that a copy may move
// whole 8-byte words and write a little past its end.
class Output {
public:
    static constexpr size_t kSlack = 8;

    Output(size_t initial, size_t limit) : m_limit(limit) { m_bytes.resize(std::min(initial, limit) + kSlack); }

    /// Makes room for `extra` more bytes; beyond the output limit raises error 7.
    void reserve(size_t extra) {
        if (m_pos + extra + kSlack > m_bytes.size()) grow(extra);
    }
    void put(uint8_t byte) {
        reserve(1);
        m_bytes[m_pos++] = static_cast<char>(byte);
    }
    void append(const uint8_t* bytes, size_t n) {
        reserve(n);
        std::memcpy(m_bytes.data() + m_pos, bytes, n);
        m_pos += n;
    }
    void copy(size_t distance, size_t length) {
        if (length == 0) return;
        if (distance > m_pos) failSubscript();
        reserve(length);
        char* dst = m_bytes.data() + m_pos;
        const char* src = dst - distance;
        m_pos += length;
        if (distance >= 8) {
            // Each word is read before the words it overlaps are written, and after the earlier
            // words of this copy: the repeating pattern comes out right. The last word may end
            // in the slack.
            for (size_t i = 0; i < length; i += 8) {
                uint64_t word;
                std::memcpy(&word, src + i, 8);
                std::memcpy(dst + i, &word, 8);
            }
        } else {
            for (size_t i = 0; i < length; ++i) dst[i] = src[i];
        }
    }
    std::string take() {
        m_bytes.resize(m_pos);
        return std::move(m_bytes);
    }

private:
    [[gnu::noinline]] void grow(size_t extra) {
        if (extra > m_limit || m_pos > m_limit - extra) throw platform::RuntimeError(platform::kOutOfMemory);
        const size_t grown = std::max(m_pos + extra, (m_bytes.size() - kSlack) * 2);
        m_bytes.resize(std::min(grown, m_limit) + kSlack);
    }

    std::string m_bytes;
    size_t m_pos = 0;
    size_t m_limit;
};

// Decodes one symbol. The buffer must hold at least 15 bits (padding included).
inline int decodeSymbol(BitReader& in, const Inflate::DecodeTable& table) {
    if (!table.built) failSubscript();
    uint32_t bits = in.peek();
    uint16_t entry = table.fast[bits & ((1u << Inflate::DecodeTable::kFastBits) - 1)];
    if (entry != 0) {
        in.consume(entry & 15);
        return entry >> 4;
    }
    // A code longer than the direct table: walk the canonical code one bit at a time.
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= table.maxLength; ++len) {
        code |= static_cast<int>(bits & 1);
        bits >>= 1;
        int count = table.count[len];
        if (code - first < count) {
            in.consume(static_cast<unsigned>(len));
            return table.symbols[static_cast<size_t>(index + code - first)];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    failSubscript();  // no code matches these bits
}

}  // namespace

Inflate::Inflate() = default;

void Inflate::buildStaticTables() {
    const auto& order = deflate::kCodeLengthOrder;
    std::copy(std::begin(order), std::end(order), m_codeLengthOrder.begin());
    m_lengthCodes = {};
    m_distanceCodes = {};
    // Lengths 3..258: eight codes without extra bits, then groups of four per extra bit.
    int32_t base = 3;
    for (int i = 0; i < 28; ++i) {
        int16_t extra = static_cast<int16_t>(i < 8 ? 0 : (i - 4) / 4);
        m_lengthCodes[static_cast<size_t>(i)] = {extra, base};
        base += 1 << extra;
    }
    m_lengthCodes[28] = {0, 258};
    // Distances 1..65536: four codes without extra bits, then pairs per extra bit. Codes 30
    // and 31 carry the Deflate64 distances from 32769 with 14 extra bits.
    base = 1;
    for (int i = 0; i < 32; ++i) {
        int16_t extra = static_cast<int16_t>(i < 4 ? 0 : (i - 2) / 2);
        m_distanceCodes[static_cast<size_t>(i)] = {extra, base};
        base += 1 << extra;
    }
    m_tablesReady = true;
}

int Inflate::buildDecodeTable(DecodeTable& table, const uint8_t* lengths, int symbolCount) {
    std::array<uint16_t, 17> count{};
    int maxLength = 0;
    int minLength = 16;
    for (int n = 0; n < symbolCount; ++n) {
        int len = lengths[n];
        ++count[static_cast<size_t>(len)];
        if (len > maxLength) maxLength = len;
        if (len > 0 && len < minLength) minLength = len;
    }
    int left = 1;
    for (int len = 1; len <= maxLength; ++len) {
        left = left * 2 - count[static_cast<size_t>(len)];
        if (left < 0) return left;  // over-subscribed: keep the table as it was
    }

    table.built = true;
    table.maxLength = maxLength;
    table.minLength = minLength;
    table.fast.fill(0);
    table.count.fill(0);
    for (int len = 1; len <= 15; ++len) table.count[static_cast<size_t>(len)] = count[static_cast<size_t>(len)];

    // Canonical codes: first code of each length, then symbols in order of their codes.
    std::array<int, 17> next{};
    std::array<int, 17> offset{};
    int code = 0;
    for (int len = 1; len <= 16; ++len) {
        code = (code + count[static_cast<size_t>(len - 1)] * (len > 1 ? 1 : 0)) << 1;
        next[static_cast<size_t>(len)] = code;
    }
    offset[1] = 0;
    for (int len = 1; len < 16; ++len)
        offset[static_cast<size_t>(len + 1)] = offset[static_cast<size_t>(len)] + count[static_cast<size_t>(len)];
    table.symbols.assign(static_cast<size_t>(offset[16] + count[16]), 0);
    for (int n = 0; n < symbolCount; ++n) {
        int len = lengths[n];
        if (len == 0) continue;
        table.symbols[static_cast<size_t>(offset[static_cast<size_t>(len)]++)] = static_cast<uint16_t>(n);
        int value = next[static_cast<size_t>(len)]++;
        if (len <= DecodeTable::kFastBits) {
            uint32_t reversed = deflate::reverseBits(static_cast<uint32_t>(value), len);
            uint16_t entry = static_cast<uint16_t>((n << 4) | len);
            for (uint32_t i = reversed; i < (1u << DecodeTable::kFastBits); i += 1u << len) table.fast[i] = entry;
        }
    }
    return left;
}

int32_t Inflate::inflateBytes(std::string& data, int32_t initialSize, bool deflate64) {
    if (!m_tablesReady) buildStaticTables();
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    BitReader in(bytes, bytes + data.size());
    // Page contents and fonts come out a few times larger than they go in: the first buffer is
    // sized for that, so that most streams decode without growing it.
    const size_t expected = std::max(static_cast<size_t>(std::max(initialSize, 0)) + 1,
                                     std::min(data.size() * kExpectedRatio, kLargestFirstBuffer));
    Output out(expected, m_outputLimit);
    int32_t result = 0;

    bool final = false;
    while (!final) {
        in.refill();
        final = in.take(1) == 1;
        uint32_t type = in.take(2);
        if (type == 0) {
            size_t pos = in.alignToByte();
            if (in.size() - pos < 4) failSubscript();
            const uint8_t* p = in.begin() + pos;
            uint32_t len = p[0] | (p[1] << 8);
            uint32_t nlen = p[2] | (p[3] << 8);
            if (len != (~nlen & 0xFFFFu)) result = -2;
            pos += 4;
            if (in.size() - pos < len) failSubscript();
            out.append(in.begin() + pos, len);
            in.moveTo(pos + len);
            continue;
        }
        if (type == 3) {
            result = -1;
            continue;
        }
        if (type == 1) {
            uint8_t lengths[288];
            std::fill(lengths, lengths + 144, 8);
            std::fill(lengths + 144, lengths + 256, 9);
            std::fill(lengths + 256, lengths + 280, 7);
            std::fill(lengths + 280, lengths + 288, 8);
            if (buildDecodeTable(m_literalTable, lengths, 288) == 0) {
                std::fill(lengths, lengths + 32, 5);
                buildDecodeTable(m_distanceTable, lengths, 32);
            }
        } else {
            int hlit = static_cast<int>(in.take(5)) + 257;
            int hdist = static_cast<int>(in.take(5)) + 1;
            int hclen = static_cast<int>(in.take(4)) + 4;
            uint8_t codeLengths[19] = {};
            for (int i = 0; i < hclen; ++i) {
                in.refill();
                codeLengths[m_codeLengthOrder[static_cast<size_t>(i)]] = static_cast<uint8_t>(in.take(3));
            }
            // A code-length code that is not complete, or a length list that repeats before
            // its first length or past its end, gives no usable codes: the stream is broken.
            if (buildDecodeTable(m_codeLengthTable, codeLengths, 19) != 0) failSubscript();
            uint8_t lengths[288 + 32] = {};
            int total = hlit + hdist;
            int i = 0;
            while (i < total) {
                in.refill();
                int sym = decodeSymbol(in, m_codeLengthTable);
                if (sym < 16) {
                    lengths[i++] = static_cast<uint8_t>(sym);
                    continue;
                }
                int repeat;
                uint8_t value = 0;
                if (sym == 16) {
                    if (i == 0) failSubscript();
                    value = lengths[i - 1];
                    repeat = 3 + static_cast<int>(in.take(2));
                } else if (sym == 17) {
                    repeat = 3 + static_cast<int>(in.take(3));
                } else {
                    repeat = 11 + static_cast<int>(in.take(7));
                }
                if (i + repeat > total) failSubscript();
                std::fill(lengths + i, lengths + i + repeat, value);
                i += repeat;
            }
            int left = buildDecodeTable(m_literalTable, lengths, hlit);
            if (left < 0) failSubscript();  // over-subscribed literal/length code
            // The distance code is accepted incomplete (a single code, or none when the block
            // copies nothing); after an incomplete literal/length code it is not rebuilt.
            if (left == 0) buildDecodeTable(m_distanceTable, lengths + hlit, hdist);
        }

        // The data of a fixed or dynamic block, up to its end-of-block symbol.
        for (;;) {
            in.refill();
            int sym = decodeSymbol(in, m_literalTable);
            if (sym < 256) {
                out.put(static_cast<uint8_t>(sym));
                continue;
            }
            if (sym == 256) break;
            const CodeBase& lc = m_lengthCodes[static_cast<size_t>(sym - 257)];
            uint32_t length = static_cast<uint32_t>(lc.base) + in.take(static_cast<unsigned>(lc.extraBits));
            if (deflate64 && length == 258) length = 3 + in.take(16);
            if (in.available() < 32) in.refill();
            int dsym = decodeSymbol(in, m_distanceTable);
            const CodeBase& dc = m_distanceCodes[static_cast<size_t>(dsym)];
            uint32_t distance = static_cast<uint32_t>(dc.base) + in.take(static_cast<unsigned>(dc.extraBits));
            out.copy(distance, length);
        }
    }
    data = out.take();
    return result;
}

}  // namespace foliomat
