/*
 * Computes the MD5 digest in one call. Whole 64-byte blocks are transformed straight from the
 * input, then the remaining bytes and padding are built in a local buffer of one or two blocks.
 * The four state words are passed between the block transform and the final step, then written out
 * low byte first. Every local buffer that held message words, padding or state is wiped before it
 * goes out of scope.
 */
#include "pdf/core/Md5.h"

#include <string.h>  // explicit_bzero

#include <array>
#include <cstdint>

namespace foliomat {

namespace {

// The digest is taken of passwords and keys too: every buffer that held message bytes is
// wiped before it goes out of scope.
template <typename T>
void wipe(T& object) {
    // explicit_bzero is not dropped as a dead store, unlike a memset of an object that is about to
    // die.
    explicit_bzero(&object, sizeof object);
}

constexpr std::array<uint32_t, 64> kSines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr std::array<int, 16> kShifts = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

inline uint32_t rotateLeft(uint32_t value, int count) {
    // count always comes from kShifts, which runs from 4 to 23, so neither shift reaches 32.
    return (value << count) | (value >> (32 - count));
}

/// One MD5 operation: add the round function, the message word and the sine constant, rotate, add b.
inline uint32_t applyMd5Step(uint32_t a, uint32_t b, uint32_t f, uint32_t word, uint32_t sine, int shift) {
    return b + rotateLeft(a + f + word + sine, shift);
}

/// The 64 operations on one 64-byte block.
void transformMd5Block(std::array<uint32_t, 4>& state, const unsigned char* block) {
    std::array<uint32_t, 16> x;
    for (int i = 0; i < 16; ++i) {
        // Words are read low byte first, whatever the host byte order.
        x[i] = uint32_t(block[4 * i]) | uint32_t(block[4 * i + 1]) << 8 | uint32_t(block[4 * i + 2]) << 16 |
               uint32_t(block[4 * i + 3]) << 24;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int word;
        // Each group of 16 steps has its own function and word order. For example, step 17 reads
        // word (85+1)%16 = 6 and step 33 reads word (99+5)%16 = 8.
        switch (i / 16) {
            case 0:
                f = (b & c) | (~b & d);
                word = i;
                break;
            case 1:
                f = (d & b) | (~d & c);
                word = (5 * i + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                word = (3 * i + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                word = (7 * i) % 16;
                break;
        }
        // The group picks the row of four shifts, and the step's place within the group picks the
        // column.
        uint32_t next = applyMd5Step(a, b, f, x[word], kSines[i], kShifts[(i / 16) * 4 + i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The block's result is added to the incoming state, not stored over it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    wipe(x);
}

}  // namespace

std::string ComputeMd5(std::string_view text) {
    std::array<uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t length = text.size();

    size_t done = 0;
    // done never exceeds length, so the unsigned difference cannot wrap.
    for (; length - done >= 64; done += 64) transformMd5Block(state, bytes + done);

    // The tail, the 0x80 marker, zeros and the bit length (low byte first) fill one or two blocks.
    std::array<unsigned char, 128> tail{};
    const size_t rest = length - done;
    for (size_t i = 0; i < rest; ++i) tail[i] = bytes[done + i];
    tail[rest] = 0x80;
    // Eight bytes must follow the marker for the length. Rest 55 puts the marker at 55 and the
    // length at 56..63 in one block, while rest 56 needs two blocks with the length at 120..127.
    const size_t tailLength = rest < 56 ? 64 : 128;
    // Unsigned arithmetic keeps the bit count modulo 2^64.
    const uint64_t bitLength = uint64_t(length) * 8;
    for (int i = 0; i < 8; ++i) tail[tailLength - 8 + i] = static_cast<unsigned char>(bitLength >> (8 * i));
    for (size_t offset = 0; offset < tailLength; offset += 64) transformMd5Block(state, tail.data() + offset);
    wipe(tail);

    // Each state word goes out low byte first.
    std::string digest(16, '\0');
    for (int word = 0; word < 4; ++word) {
        for (int i = 0; i < 4; ++i) digest[4 * word + i] = static_cast<char>(state[word] >> (8 * i));
    }
    wipe(state);
    return digest;
}

}  // namespace foliomat
