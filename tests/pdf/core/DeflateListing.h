/*
 * Holds the whole stream as a string_view in a Reader, which hands out bits least significant
 * first, as deflate packs them. list() reads the zlib header, then loops over blocks until one has
 * its final bit set. Stored blocks copy bytes straight into the data; other blocks build two
 * Huffman tables, fixed or read from the block header, and decode symbols until the end code.
 * After the last block it realigns to a byte and reads the Adler-32 trailer. Any malformed input
 * throws std::runtime_error, so a caller gets either a full Listing or an exception.
 */
#pragma once
// A small deflate decoder for tests: besides the inflated bytes it lists the blocks and the
// literal and match tokens, so tests can see what a compressor decided. Written for clarity, not
// speed; every listing is checked against zlib's inflate by the tests that use it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace deflatelisting {

// A literal has match false and only literal set; a match has length and distance with literal 0.
struct Token {
    bool match = false;
    uint8_t literal = 0;
    uint32_t length = 0;
    uint32_t distance = 0;
    size_t position = 0;  // where the token's bytes start in the inflated data
};

// storedLength is set only for type 0; the vectors are filled only for type 2, so fixed and stored
// blocks leave them empty.
struct Block {
    bool final = false;
    int type = 0;  // 0 stored, 1 fixed, 2 dynamic
    size_t storedLength = 0;
    std::vector<int> literalLengths;     // dynamic blocks: code lengths as sent (HLIT + 257 entries)
    std::vector<int> distanceLengths;    // dynamic blocks: HDIST + 1 entries
    std::vector<int> codeLengthLengths;  // dynamic blocks: the 19 code-length code lengths by symbol
    std::vector<int> codeLengthUses = std::vector<int>(19, 0);  // dynamic blocks: how often each was sent
};

struct Listing {
    int header = 0;  // the two zlib header bytes as one number
    std::vector<Block> blocks;
    std::vector<Token> tokens;
    std::string data;
    uint32_t adler = 0;   // as stored at the end of the stream
    size_t consumed = 0;  // bytes of the zlib stream read, trailer included
};

// m_bit is the next unread bit inside m_bytes[m_pos]; after bit 7 the position moves to the next
// byte.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    // The first bit read becomes bit 0 of the result: from the byte 0x05 at bit 0, bits(3) gives
    // 5. A count of 0 returns 0 and reads nothing, which the zero-extra-bit table entries rely on.
    uint32_t bits(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (m_pos >= m_bytes.size()) throw std::runtime_error("deflate listing: out of data");
            const uint32_t bit = (static_cast<uint8_t>(m_bytes[m_pos]) >> m_bit) & 1;
            value |= bit << i;
            if (++m_bit == 8) {
                m_bit = 0;
                ++m_pos;
            }
        }
        return value;
    }
    // Drops the rest of a partly read byte; stored-block lengths and the trailer start on byte
    // boundaries.
    void align() {
        if (m_bit != 0) {
            m_bit = 0;
            ++m_pos;
        }
    }
    // Refuses a read in the middle of a byte, so callers must align() first.
    uint8_t byte() {
        if (m_bit != 0 || m_pos >= m_bytes.size()) throw std::runtime_error("deflate listing: bad byte read");
        return static_cast<uint8_t>(m_bytes[m_pos++]);
    }
    size_t position() const { return m_pos; }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
    int m_bit = 0;
};

// Canonical Huffman decoding table: counts per length and symbols in code order.
struct Huffman {
    std::vector<int> count = std::vector<int>(16, 0);
    std::vector<int> symbols;

    // Lengths must lie in 0..15. Symbols are sorted by code length, then by symbol number. For
    // lengths {2,1,3,3}, the counts are 1, 1 and 2, the offsets are 0, 1 and 2, and symbols
    // becomes [1,0,2,3]. count[0] is cleared so unused symbols take no code.
    explicit Huffman(const std::vector<int>& lengths) {
        for (int length : lengths) ++count[length];
        count[0] = 0;
        std::vector<int> offset(16, 0);
        for (int len = 1; len < 15; ++len) offset[len + 1] = offset[len] + count[len];
        symbols.assign(lengths.size(), 0);
        for (size_t s = 0; s < lengths.size(); ++s)
            if (lengths[s] != 0) symbols[offset[lengths[s]]++] = static_cast<int>(s);
    }

    // Codes arrive most significant bit first, so each bit is ORed into the low end. first is the
    // first code of the current length, and index counts the symbols with shorter codes. With the
    // table above, bits 1,0 give code 2 at length 2; first is 2 and 2-1<2 holds, so the result is
    // symbols[1+0] = 0.
    int decode(Reader& in) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len <= 15; ++len) {
            code |= static_cast<int>(in.bits(1));
            const int n = count[len];
            if (code - n < first) return symbols[index + (code - first)];
            index += n;
            first += n;
            first <<= 1;
            code <<= 1;
        }
        throw std::runtime_error("deflate listing: invalid code");
    }
};

inline Listing list(std::string_view zlib) {
    static const int lengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int lengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int distanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                         33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                         1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int distanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                          6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

    Listing out;
    Reader in(zlib);
    // The two header bytes are big-endian, so 0x78 0x5E becomes 0x785E.
    out.header = in.byte() << 8;
    out.header |= in.byte();
    bool final = false;
    while (!final) {
        Block block;
        final = block.final = in.bits(1) == 1;
        block.type = static_cast<int>(in.bits(2));
        if (block.type == 0) {
            in.align();
            // LEN and NLEN are little-endian, and NLEN must be LEN's one's complement.
            const uint32_t len = in.byte() | (in.byte() << 8);
            const uint32_t nlen = in.byte() | (in.byte() << 8);
            if ((len ^ 0xFFFF) != nlen) throw std::runtime_error("deflate listing: stored length check");
            block.storedLength = len;
            for (uint32_t i = 0; i < len; ++i) out.data.push_back(static_cast<char>(in.byte()));
            out.blocks.push_back(block);
            continue;
        }
        if (block.type == 3) throw std::runtime_error("deflate listing: block type 3");
        std::vector<int> literalLengths(288), distanceLengths(30);
        if (block.type == 1) {
            // Deflate's fixed code: 288 literal/length lengths and 30 distance codes of 5 bits.
            for (int s = 0; s < 288; ++s) literalLengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            distanceLengths.assign(30, 5);
        } else {
            const int hlit = static_cast<int>(in.bits(5)) + 257;
            const int hdist = static_cast<int>(in.bits(5)) + 1;
            const int hclen = static_cast<int>(in.bits(4)) + 4;
            std::vector<int> codeLengthLengths(19, 0);
            // The code-length code lengths arrive in the permuted order; symbols not sent keep
            // length 0.
            for (int i = 0; i < hclen; ++i) codeLengthLengths[order[i]] = static_cast<int>(in.bits(3));
            block.codeLengthLengths = codeLengthLengths;
            const Huffman codeLengthCode(codeLengthLengths);
            std::vector<int> lengths;
            // Literal and distance lengths form one sequence, so a repeat may run across the
            // boundary; they are split only afterwards.
            while (static_cast<int>(lengths.size()) < hlit + hdist) {
                const int symbol = codeLengthCode.decode(in);
                ++block.codeLengthUses[symbol];
                // Symbols 0-15 are lengths. 16 repeats the previous length 3-6 times, 17 sends
                // 3-10 zeros and 18 sends 11-138 zeros.
                if (symbol < 16) {
                    lengths.push_back(symbol);
                } else if (symbol == 16) {
                    if (lengths.empty()) throw std::runtime_error("deflate listing: repeat without a length");
                    const int repeat = 3 + static_cast<int>(in.bits(2));
                    lengths.insert(lengths.end(), repeat, lengths.back());
                } else {
                    const int repeat =
                        symbol == 17 ? 3 + static_cast<int>(in.bits(3)) : 11 + static_cast<int>(in.bits(7));
                    lengths.insert(lengths.end(), repeat, 0);
                }
            }
            // A repeat that runs past hlit + hdist ends the loop with too many lengths and is
            // rejected here.
            if (static_cast<int>(lengths.size()) != hlit + hdist)
                throw std::runtime_error("deflate listing: lengths overrun");
            block.literalLengths.assign(lengths.begin(), lengths.begin() + hlit);
            block.distanceLengths.assign(lengths.begin() + hlit, lengths.end());
            // The array is padded to 288 with zeros so the table has the same size as the fixed
            // one. Unsent symbols get no code.
            literalLengths.assign(288, 0);
            std::copy(block.literalLengths.begin(), block.literalLengths.end(), literalLengths.begin());
            distanceLengths = block.distanceLengths;
        }
        const Huffman literals(literalLengths), distances(distanceLengths);
        for (;;) {
            const int symbol = literals.decode(in);
            if (symbol < 256) {
                // A literal's position is the data size before its byte is pushed.
                out.tokens.push_back({false, static_cast<uint8_t>(symbol), 0, 0, out.data.size()});
                out.data.push_back(static_cast<char>(symbol));
            } else if (symbol == 256) {
                break;
            } else {
                if (symbol > 285) throw std::runtime_error("deflate listing: bad length symbol");
                // Symbol 265 has base 11 and one extra bit, giving a length of 11 or 12.
                const int length = lengthBase[symbol - 257] + static_cast<int>(in.bits(lengthExtra[symbol - 257]));
                const int code = distances.decode(in);
                if (code > 29) throw std::runtime_error("deflate listing: bad distance code");
                // Code 4 has base 5 and one extra bit, giving a distance of 5 or 6.
                const size_t distance = distanceBase[code] + in.bits(distanceExtra[code]);
                if (distance > out.data.size()) throw std::runtime_error("deflate listing: distance too far back");
                out.tokens.push_back(
                    {true, 0, static_cast<uint32_t>(length), static_cast<uint32_t>(distance), out.data.size()});
                // The copy goes byte by byte so overlapping matches work: distance 1 with length
                // 258 repeats the last byte 258 times.
                for (int i = 0; i < length; ++i) out.data.push_back(out.data[out.data.size() - distance]);
            }
        }
        out.blocks.push_back(block);
    }
    in.align();
    // The Adler-32 is big-endian after the final block's padding. consumed therefore counts the
    // trailer too.
    for (int i = 0; i < 4; ++i) out.adler = (out.adler << 8) | in.byte();
    out.consumed = in.position();
    return out;
}

}  // namespace deflatelisting
