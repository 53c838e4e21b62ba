#pragma once
// The fixed tables of the deflate format (RFC 1951): length and distance codes with their
// base values and extra bits, and the order in which code-length code lengths are sent.
#include <array>
#include <cstdint>

namespace foliomat::deflate {

/// Length codes 0..28 (symbols 257..285): the shortest length of each code.
inline constexpr std::array<uint16_t, 29> kLengthBase = {
    3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};

/// Extra bits that follow each length code.
inline constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

/// Distance codes 0..29, held with 32 entries as the fixed code has 32 symbols; 30 and 31 never occur.
inline constexpr std::array<uint16_t, 32> kDistanceBase = {
    1,   2,   3,   4,   5,    7,    9,    13,   17,   25,   33,   49,    65,    97,    129, 193,
    257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 0,   0};

/// Extra bits that follow each distance code.
inline constexpr std::array<uint8_t, 32> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6, 6,
                                                           7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 0, 0};

/// The order in which the lengths of the code-length code are sent.
inline constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                             11, 4,  12, 3, 13, 2, 14, 1, 15};

/// Symbols of the literal/length alphabet, including the two that never occur (286, 287).
inline constexpr int kLiteralLengthSymbols = 288;
/// Symbol that ends a block.
inline constexpr int kEndOfBlock = 256;
/// Longest match the format can express.
inline constexpr int kMaxMatch = 258;

/// The `length` low bits of `code` in reverse order: Huffman codes are sent most significant
/// bit first inside a stream that is otherwise read from the least significant bit.
constexpr uint32_t reverseBits(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) {
        reversed = (reversed << 1) | (code & 1);
        code >>= 1;
    }
    return reversed;
}

}  // namespace foliomat::deflate
