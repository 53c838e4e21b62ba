#include "pdf/core/FlateCompressor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "pdf/core/DeflateTables.h"

namespace foliomat {
namespace {

using deflate::kDistanceBase;
using deflate::kDistanceExtra;
using deflate::kEndOfBlock;
using deflate::kLengthBase;
using deflate::kLengthExtra;
using deflate::kLiteralLengthSymbols;
using deflate::kMaxMatch;

// One row of the level table. A search stops once it has a match of `firstStop` bytes; a match
// shorter than `continueBelow` makes the search go on; one shorter than `lazyBelow` is compared
// with the match one byte further; each three-byte string keeps its newest `keep` positions.
struct LevelRow {
    uint16_t firstStop;
    uint16_t continueBelow;
    uint16_t lazyBelow;
    uint16_t keep;
};

constexpr std::array<LevelRow, 6> kLevels = {{
    {4, 4, 16, 16},
    {8, 16, 32, 32},
    {8, 16, 128, 128},
    {8, 32, 128, 256},
    {32, 128, 258, 1024},
    {32, 258, 258, 4096},
}};

constexpr uint32_t kMaxDistance = 32767;           // candidates farther back end a search
constexpr uint32_t kFarThreeByteMatch = 4096;      // a 3-byte match farther back saves too little to keep
constexpr size_t kMaxStoredBlock = 65535;          // the 16-bit length field of a stored block
constexpr uint32_t kAgeingInterval = 1u << 30;     // how often stale dictionary positions are aged
constexpr uint32_t kFarDistance = 1u << 30;        // where aged positions are put: far beyond any search
constexpr uint64_t kLastBase = uint64_t{1} << 31;  // streams store positions below this; then the tables are cleared
constexpr int kMaxCodeLength = 15;
constexpr int kMaxCodeLengthCodeLength = 7;
constexpr int kCodeLengthSymbols = 19;
constexpr size_t kLargestKeptTokens = size_t{8} << 20;  // token memory kept for the next stream

// Length code (0..28) of each match length 3..258: the highest code whose base is not above it.
constexpr std::array<uint8_t, 259> makeLengthCodes() {
    std::array<uint8_t, 259> codes{};
    for (int length = 3; length <= kMaxMatch; ++length) {
        int code = 28;
        while (kLengthBase[code] > length) --code;
        codes[length] = static_cast<uint8_t>(code);
    }
    return codes;
}
constexpr std::array<uint8_t, 259> kLengthCode = makeLengthCodes();

// Distance code of a distance 1..32768 from its bit pattern: past the first four, each power of
// two holds two codes.
constexpr unsigned distanceCode(uint32_t distance) {
    const uint32_t x = distance - 1;
    if (x < 4) return x;
    const unsigned k = static_cast<unsigned>(std::bit_width(x)) - 1;
    return 2 * k + ((x >> (k - 1)) & 1);
}

// The bit pattern gives the same code as the rule "highest code whose base is not above it".
constexpr bool distanceCodesFollowTheTable() {
    for (uint32_t distance = 1; distance <= 32768; ++distance) {
        unsigned code = 29;
        while (kDistanceBase[code] > distance) --code;
        if (distanceCode(distance) != code) return false;
    }
    return true;
}
static_assert(distanceCodesFollowTheTable());

// A little-endian word, so that its low three bytes are the string at `p` as trigramAt holds it.
uint32_t load32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
    return value;
}

uint64_t load64(const uint8_t* p) {
    uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Number of equal bytes at `a` and `b`, at most `limit`; the first three are known to be equal.
// Both pointers must have `limit` readable bytes.
uint32_t matchLength(const uint8_t* a, const uint8_t* b, uint32_t limit) {
    uint32_t i = 3;
    while (i + 8 <= limit) {
        const uint64_t difference = load64(a + i) ^ load64(b + i);
        if (difference != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return i + static_cast<uint32_t>(std::countr_zero(difference)) / 8;
            else
                return i + static_cast<uint32_t>(std::countl_zero(difference)) / 8;
        }
        i += 8;
    }
    while (i < limit && a[i] == b[i]) ++i;
    return i;
}

// A match: its length (0 when there is none) and how far back it starts.
struct Match {
    uint32_t length = 0;
    uint32_t distance = 0;
};

// The dictionary's tables for one stream: 2^bucketBits bucket heads and a ring of 2^ringBits
// older positions.
struct DictionaryTables {
    uint32_t* heads;
    uint32_t* older;
    int bucketBits;
    int ringBits;
};

// Dictionary of the three-byte strings met so far. The positions where a string starts are linked
// newest first and a search walks them from a cursor; only the newest `keep` positions of a string
// count, as if the older ones had been dropped. Strings share the buckets of a hash table: a chain
// may pass through other strings' positions, which a search skips without counting them, so every
// lookup sees exactly the positions of its own string.
//
// Positions are stored modulo 2^32. Every `ageingInterval` bytes the bucket heads that lie beyond
// the search distance are moved to kFarDistance behind the current position; this keeps every
// stored position less than 2^31 behind, so a 32-bit difference is the true distance for inputs
// of any length.
//
// The tables outlive the dictionary: the compressor keeps them for its next stream. Rather than
// clearing them, each stream stores its positions from a `base` beyond the last stream's end by
// more than the search distance, so that what an earlier stream left in the tables ends every
// search as an empty bucket would. The compressor clears the tables and starts again from base 0
// before the stored values could come round modulo 2^32.
class TrigramDictionary {
public:
    TrigramDictionary(const uint8_t* data, size_t size, uint32_t keep, uint32_t ageingInterval, uint32_t base,
                      const DictionaryTables& tables)
        : m_data(data),
          m_size(size),
          m_keep(keep),
          m_ageingInterval(ageingInterval),
          m_nextAgeing(ageingInterval),
          m_base(base),
          m_bucketShift(32 - tables.bucketBits),
          m_heads(tables.heads),
          m_older(tables.older),
          m_olderMask((uint32_t{1} << tables.ringBits) - 1) {}

    /// Enters the position into the dictionary under the three bytes that start there.
    void InsertTrigram(size_t position) { insertWithTrigram(position, trigramAt(m_data + position)); }

    /// Enters the positions first..last (each starting a complete three-byte string) in order.
    void insertRange(size_t first, size_t last) {
        if (first > last) return;
        uint32_t trigram = trigramAt(m_data + first);
        insertWithTrigram(first, trigram);
        for (size_t p = first + 1; p <= last; ++p) {
            trigram = (trigram >> 8) | (static_cast<uint32_t>(m_data[p + 2]) << 16);
            insertWithTrigram(p, trigram);
        }
    }

    /// Longest earlier match at the position that is longer than `atLeast`, ending the search once
    /// it reaches `stopLength`. Without `restart` the previous search at the same position goes on
    /// from where it stopped. A result of length 0 means nothing longer was found.
    Match FindLongestMatch(size_t position, uint32_t stopLength, bool restart, uint32_t atLeast) {
        if (restart) {
            m_trigram = trigramAt(m_data + position);
            m_cursor = m_heads[bucketOf(m_trigram)];
            m_examined = 0;
            m_searchPosition = position;
        }
        assert(position == m_searchPosition);
        return walk(position, stopLength, atLeast);
    }

    /// Ages the stored positions when the interval has passed; call between searches.
    void ageIfDue(size_t position) {
        if (position < m_nextAgeing) return;
        const uint32_t now = stamp(position);
        for (uint32_t b = 0; b <= (~0u >> m_bucketShift); ++b)
            if (now - m_heads[b] > kMaxDistance) m_heads[b] = now - kFarDistance;
        m_nextAgeing = position + m_ageingInterval;
    }

private:
    /// The value stored for a position.
    uint32_t stamp(size_t position) const { return m_base + static_cast<uint32_t>(position); }

    void insertWithTrigram(size_t position, uint32_t trigram) {
        const uint32_t bucket = bucketOf(trigram);
        const uint32_t value = stamp(position);
        m_older[value & m_olderMask] = m_heads[bucket];
        m_heads[bucket] = value;
    }

    static uint32_t trigramAt(const uint8_t* p) {
        return p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
    }
    uint32_t bucketOf(uint32_t trigram) const { return (trigram * 0x9E3779B1u) >> m_bucketShift; }

    Match walk(size_t position, uint32_t stopLength, uint32_t best) {
        Match found;
        const uint8_t* here = m_data + position;
        const uint32_t limit = static_cast<uint32_t>(std::min<size_t>(kMaxMatch, m_size - position));
        if (best >= limit) return found;  // nothing can be longer
        const uint32_t now = stamp(position);
        uint32_t cursor = m_cursor;
        while (m_examined < m_keep) {
            const uint32_t distance = now - cursor;
            if (distance > kMaxDistance) break;
            const uint8_t* candidate = here - distance;
            const uint32_t older = m_older[cursor & m_olderMask];
            // A candidate lies before the search position, so its fourth byte can be read too.
            if ((load32(candidate) & 0xFFFFFFu) != m_trigram) {  // another string of the same bucket
                cursor = older;
                continue;
            }
            ++m_examined;
            cursor = older;
            if (candidate[best] != here[best]) continue;  // cannot be longer than the best
            const uint32_t length = matchLength(candidate, here, limit);
            if (length > best) {
                best = length;
                found = {length, distance};
                // At the limit no later candidate can be longer, so a resumed search would find nothing either.
                if (best >= stopLength || best == limit) break;
            }
        }
        m_cursor = cursor;
        return found;
    }

    const uint8_t* m_data;
    size_t m_size;
    uint32_t m_keep;
    uint32_t m_ageingInterval;
    size_t m_nextAgeing;
    uint32_t m_base;
    int m_bucketShift;
    uint32_t* m_heads;  // newest position of each bucket
    uint32_t* m_older;  // per position (modulo the ring), the next older one of its bucket
    uint32_t m_olderMask;
    // The search in progress: its string, its cursor and how many of the string's positions it has examined.
    uint32_t m_trigram = 0;
    uint32_t m_cursor = 0;
    uint32_t m_examined = 0;
    size_t m_searchPosition = 0;
};

// The result of the first pass: the token buffer and the symbol frequencies.
//
// Tokens: a literal run is a count byte 1..127 followed by that many literals; a match is 128, the
// distance's high and low bytes and the length minus 3; the byte 0 ends the buffer.
struct Tokens {
    uint8_t* bytes = nullptr;  // the workspace's token buffer; only the written part is read
    size_t capacity = 0;
    std::array<uint64_t, kLiteralLengthSymbols> literalFrequency{};
    std::array<uint64_t, 32> distanceFrequency{};
};

class TokenWriter {
public:
    explicit TokenWriter(Tokens& tokens) : m_tokens(tokens) {}

    void literal(uint8_t byte) {
        if (m_runCount == 127) closeRun();
        if (m_runCount == 0) m_runStart = PutCompressedByte(0);
        PutCompressedByte(byte);
        ++m_runCount;
        ++m_tokens.literalFrequency[byte];
    }

    void match(uint32_t length, uint32_t distance) {
        if (m_runCount > 0) closeRun();
        PutCompressedByte(128);
        PutCompressedByte(static_cast<uint8_t>(distance >> 8));
        PutCompressedByte(static_cast<uint8_t>(distance & 0xFF));
        PutCompressedByte(static_cast<uint8_t>(length - 3));
        ++m_tokens.literalFrequency[257 + kLengthCode[length]];
        ++m_tokens.distanceFrequency[distanceCode(distance)];
    }

    void finish() {
        if (m_runCount > 0) closeRun();
        PutCompressedByte(0);
        m_tokens.literalFrequency[kEndOfBlock] = 1;
    }

private:
    /// Appends one byte to the token buffer and returns its index.
    size_t PutCompressedByte(uint8_t value) {
        assert(m_used < m_tokens.capacity);
        m_tokens.bytes[m_used] = value;
        return m_used++;
    }

    void closeRun() {
        m_tokens.bytes[m_runStart] = static_cast<uint8_t>(m_runCount);
        m_runCount = 0;
    }

    Tokens& m_tokens;
    size_t m_used = 0;
    size_t m_runStart = 0;
    uint32_t m_runCount = 0;  // literals in the open run; 0 when no run is open
};

// The first pass: finds the matches and writes the tokens.
void runTokenPass(const uint8_t* data, size_t size, const LevelRow& row, uint32_t ageingInterval, uint32_t base,
                  const DictionaryTables& tables, Tokens& tokens) {
    TokenWriter out(tokens);
    size_t pos = 0;
    if (size >= 4) {
        TrigramDictionary dictionary(data, size, row.keep, ageingInterval, base, tables);
        const size_t lastString = size - 3;  // the last position that starts a complete three-byte string
        while (pos + 3 < size) {
            dictionary.ageIfDue(pos);
            Match current = dictionary.FindLongestMatch(pos, row.firstStop, true, 2);
            if (current.length >= 3 && current.length < row.continueBelow) {
                const Match further = dictionary.FindLongestMatch(pos, row.continueBelow, false, current.length);
                if (further.length > current.length) current = further;
            }
            if (current.length >= 3 && current.length < row.lazyBelow) {
                const Match next = dictionary.FindLongestMatch(pos + 1, row.lazyBelow, true, current.length);
                if (next.length > current.length) {
                    out.literal(data[pos]);
                    dictionary.InsertTrigram(pos);
                    ++pos;
                    current = next;
                }
            }
            if (current.length == 3 && current.distance > kFarThreeByteMatch) current.length = 0;
            if (current.length >= 3) {
                out.match(current.length, current.distance);
                dictionary.insertRange(pos, std::min(pos + current.length - 1, lastString));
                pos += current.length;
            } else {
                out.literal(data[pos]);
                dictionary.InsertTrigram(pos);
                ++pos;
            }
        }
    }
    while (pos < size) out.literal(data[pos++]);
    out.finish();
}

// Code lengths and codes of one alphabet. Codes are held bit-reversed, ready to be sent least
// significant bit first.
struct HuffmanCode {
    std::array<uint8_t, kLiteralLengthSymbols> lengths{};
    std::array<uint16_t, kLiteralLengthSymbols> codes{};
};

/// Assigns canonical codes to the lengths of symbols 0..lastSymbol; returns how many codes of the
/// longest length are left unused (negative when the lengths are over-subscribed).
int AssignHuffmanCodes(HuffmanCode& code, int lastSymbol) {
    std::array<int, kMaxCodeLength + 1> lengthCount{};
    int longest = 0;
    for (int s = 0; s <= lastSymbol; ++s) {
        ++lengthCount[code.lengths[s]];
        longest = std::max<int>(longest, code.lengths[s]);
    }
    lengthCount[0] = 0;
    std::array<uint32_t, kMaxCodeLength + 1> nextCode{};
    uint32_t value = 0;
    for (int bits = 1; bits <= kMaxCodeLength; ++bits) {
        value = (value + lengthCount[bits - 1]) << 1;
        nextCode[bits] = value;
    }
    for (int s = 0; s <= lastSymbol; ++s) {
        const int length = code.lengths[s];
        code.codes[s] = length == 0 ? 0 : static_cast<uint16_t>(deflate::reverseBits(nextCode[length]++, length));
    }
    int unused = 1 << longest;
    for (int bits = 1; bits <= longest; ++bits) unused -= lengthCount[bits] << (longest - bits);
    return unused;
}

/// Gives every symbol 0..lastSymbol with a nonzero frequency a code length of at most `limit`,
/// then its canonical code. A single used symbol gets a partner: the first unused symbol is given
/// the frequency 1. Returns false when no frequency is nonzero.
bool BuildHuffmanLengths(uint64_t* frequency, int lastSymbol, int limit, HuffmanCode& code) {
    const int count = lastSymbol + 1;
    const int used = static_cast<int>(std::count_if(frequency, frequency + count, [](uint64_t f) { return f != 0; }));
    if (used == 0) return false;
    if (used == 1) *std::find(frequency, frequency + count, uint64_t{0}) = 1;

    // Merge the two lightest groups until one is left; ties go to the higher symbol index, and a
    // merged group is represented by the index of its lighter part. The groups wait in a heap
    // ordered by weight, then by falling index: key = weight << 9 | (511 - index). Each merge makes
    // a tree node; a symbol's code length is its depth in that tree.
    constexpr int kIndexBits = 9;
    constexpr uint64_t kIndexMask = (uint64_t{1} << kIndexBits) - 1;
    static_assert(kLiteralLengthSymbols <= (1 << kIndexBits));
    std::array<uint64_t, kLiteralLengthSymbols> heap;
    std::array<int16_t, kLiteralLengthSymbols> nodeOf;      // the tree node of each group
    std::array<int16_t, 2 * kLiteralLengthSymbols> parent;  // nodes: symbols, then merges
    std::array<int, 2 * kLiteralLengthSymbols> depth;
    int groups = 0;
    for (int s = 0; s < count; ++s) {
        nodeOf[s] = static_cast<int16_t>(s);
        if (frequency[s] != 0) heap[groups++] = frequency[s] << kIndexBits | (kIndexMask - s);
    }
    const auto later = std::greater<uint64_t>();
    std::make_heap(heap.begin(), heap.begin() + groups, later);
    int nodes = kLiteralLengthSymbols;
    while (groups > 1) {
        std::pop_heap(heap.begin(), heap.begin() + groups--, later);
        const uint64_t first = heap[groups];
        std::pop_heap(heap.begin(), heap.begin() + groups--, later);
        const uint64_t next = heap[groups];
        const auto smallest = static_cast<int>(kIndexMask - (first & kIndexMask));
        const auto second = static_cast<int>(kIndexMask - (next & kIndexMask));
        heap[groups++] = ((first >> kIndexBits) + (next >> kIndexBits)) << kIndexBits | (first & kIndexMask);
        std::push_heap(heap.begin(), heap.begin() + groups, later);
        parent[nodeOf[smallest]] = static_cast<int16_t>(nodes);
        parent[nodeOf[second]] = static_cast<int16_t>(nodes);
        nodeOf[smallest] = static_cast<int16_t>(nodes++);
    }
    // Every node's parent was made after it: walking the merges from the root down gives depths.
    depth[nodes - 1] = 0;
    for (int n = nodes - 2; n >= kLiteralLengthSymbols; --n) depth[n] = depth[parent[n]] + 1;
    for (int s = 0; s < count; ++s) depth[s] = frequency[s] != 0 ? depth[parent[s]] + 1 : 0;

    const int deepest = *std::max_element(depth.begin(), depth.begin() + count);
    if (deepest <= limit) {
        for (int s = 0; s < count; ++s) code.lengths[s] = static_cast<uint8_t>(depth[s]);
    } else {
        // Shorten the code by moving counts between lengths (ITU-T T.81, K.3), then hand the new
        // lengths out, shortest first, to the symbols ordered by their old length and index.
        std::vector<int> lengthCount(deepest + 1, 0);
        for (int s = 0; s < count; ++s)
            if (depth[s] > 0) ++lengthCount[depth[s]];
        for (int i = deepest; i > limit; --i) {
            while (lengthCount[i] > 0) {
                int j = i - 2;
                while (j > 0 && lengthCount[j] == 0) --j;
                assert(j > 0);  // a complete code over at most 2^limit symbols always has one
                lengthCount[i] -= 2;
                lengthCount[i - 1] += 1;
                lengthCount[j + 1] += 2;
                lengthCount[j] -= 1;
            }
        }
        std::vector<int> order;
        for (int s = 0; s < count; ++s)
            if (depth[s] > 0) order.push_back(s);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return depth[a] < depth[b]; });
        size_t next = 0;
        for (int length = 1; length <= limit; ++length)
            for (int k = 0; k < lengthCount[length]; ++k) code.lengths[order[next++]] = static_cast<uint8_t>(length);
    }
    [[maybe_unused]] const int unused = AssignHuffmanCodes(code, lastSymbol);
    assert(unused == 0);
    return true;
}

// Walks a list of code lengths 0..last as runs for the code-length code and hands each symbol,
// with the value and width of its extra bits, to `emit`. Runs do not reach past `last`.
template <class Emit>
void walkCodeLengths(const uint8_t* lengths, int last, Emit&& emit) {
    int previous = -1;
    int next = lengths[0];
    int count = 0;
    int maxCount = next == 0 ? 138 : 7;
    int minCount = next == 0 ? 3 : 4;
    for (int i = 0; i <= last; ++i) {
        const int current = next;
        next = i < last ? lengths[i + 1] : -1;  // the entry after the last differs from everything
        if (++count < maxCount && current == next) continue;
        if (count < minCount) {
            for (; count > 0; --count) emit(current, 0, 0);
        } else if (current != 0) {
            if (current != previous) {
                emit(current, 0, 0);
                --count;
            }
            emit(16, count - 3, 2);
        } else if (count <= 10) {
            emit(17, count - 3, 3);
        } else {
            emit(18, count - 11, 7);
        }
        count = 0;
        previous = current;
        if (next == 0) {
            maxCount = 138;
            minCount = 3;
        } else if (current == next) {
            maxCount = 6;
            minCount = 3;
        } else {
            maxCount = 7;
            minCount = 4;
        }
    }
}

/// Counts the code-length symbols that SendCodeLengths will use for lengths 0..last.
void ScanCodeLengths(const uint8_t* lengths, int last, uint64_t* frequency) {
    walkCodeLengths(lengths, last, [&](int symbol, int, int) { ++frequency[symbol]; });
}

// Collects bits least significant first and stores them into the output string, four bytes at a
// time. The string is kept longer than what has been written (`m_used` bytes) and cut to the
// written length by finish().
class BitWriter {
public:
    /// Writes after the bytes already in `out`; `expected` is the room to prepare for the rest.
    BitWriter(std::string& out, size_t expected) : m_out(out), m_used(out.size()) {
        m_out.resize(std::max(m_out.capacity(), m_used + expected + kRoom));
    }

    /// Adds the low `count` bits of `value` (count + pending bits below 64).
    void PutBits(uint32_t value, unsigned count) {
        m_pending |= static_cast<uint64_t>(value) << m_count;
        m_count += count;
        if (m_count >= 32) {
            if (m_used + kRoom > m_out.size()) grow(kRoom);
            const char bytes[4] = {static_cast<char>(m_pending), static_cast<char>(m_pending >> 8),
                                   static_cast<char>(m_pending >> 16), static_cast<char>(m_pending >> 24)};
            std::memcpy(m_out.data() + m_used, bytes, 4);
            m_used += 4;
            m_pending >>= 32;
            m_count -= 32;
        }
    }

    /// Sends a symbol's code, most significant bit first (codes are held reversed).
    void PutCode(const HuffmanCode& code, int symbol) { PutBits(code.codes[symbol], code.lengths[symbol]); }

    /// Completes the pending bits with zero bits to a whole byte and moves them to the output.
    void alignToByte() {
        if (m_used + kRoom > m_out.size()) grow(kRoom);
        while (m_count > 0) {
            m_out[m_used++] = static_cast<char>(m_pending);
            m_pending >>= 8;
            m_count = m_count > 8 ? m_count - 8 : 0;
        }
        m_pending = 0;
    }

    /// Appends bytes directly; the output must be at a byte boundary.
    void putAlignedBytes(const uint8_t* bytes, size_t size) {
        assert(m_count == 0);
        if (m_used + size > m_out.size()) grow(size);
        std::memcpy(m_out.data() + m_used, bytes, size);
        m_used += size;
    }

    /// Cuts the output to the bytes written.
    void finish() { m_out.resize(m_used); }

private:
    static constexpr size_t kRoom = 8;

    void grow(size_t extra) { m_out.resize(std::max(m_out.size() * 2, m_used + extra + kRoom)); }

    std::string& m_out;
    size_t m_used;
    uint64_t m_pending = 0;
    unsigned m_count = 0;
};

/// Writes lengths 0..last run-coded with the code-length code.
void SendCodeLengths(const uint8_t* lengths, int last, const HuffmanCode& codeLengthCode, BitWriter& out) {
    walkCodeLengths(lengths, last, [&](int symbol, int extra, int extraBits) {
        out.PutCode(codeLengthCode, symbol);
        if (extraBits > 0) out.PutBits(static_cast<uint32_t>(extra), static_cast<unsigned>(extraBits));
    });
}

int lengthExtraBits(int symbol) {
    return symbol >= 257 && symbol <= 285 ? kLengthExtra[symbol - 257] : 0;
}

uint64_t fixedBlockBits(const Tokens& tokens) {
    uint64_t bits = 3;
    for (int s = 0; s < kLiteralLengthSymbols; ++s) {
        const int codeLength = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        bits += tokens.literalFrequency[s] * static_cast<uint64_t>(codeLength + lengthExtraBits(s));
    }
    for (int d = 0; d < 32; ++d) bits += tokens.distanceFrequency[d] * static_cast<uint64_t>(5 + kDistanceExtra[d]);
    return bits;
}

void makeFixedCodes(HuffmanCode& literals, HuffmanCode& distances) {
    for (int s = 0; s < kLiteralLengthSymbols; ++s) literals.lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    AssignHuffmanCodes(literals, kLiteralLengthSymbols - 1);
    for (int d = 0; d < 32; ++d) distances.lengths[d] = 5;
    AssignHuffmanCodes(distances, 31);
}

// The codes of a dynamic block and the header facts needed to send them.
struct DynamicCodes {
    HuffmanCode literals;
    HuffmanCode distances;
    HuffmanCode codeLengths;
    int lastLiteral = kEndOfBlock;
    int lastDistance = 0;
    int lastOrderPosition = 3;  // k: the last position in the sending order with a nonzero length
};

// Builds the dynamic codes and returns the estimated bit count; false when the data has no match.
bool buildDynamicCodes(Tokens& tokens, DynamicCodes& dynamic, uint64_t& bits) {
    const auto& distances = tokens.distanceFrequency;
    if (std::all_of(distances.begin(), distances.end(), [](uint64_t f) { return f == 0; })) return false;
    if (!BuildHuffmanLengths(tokens.literalFrequency.data(), 287, kMaxCodeLength, dynamic.literals)) return false;
    if (!BuildHuffmanLengths(tokens.distanceFrequency.data(), 29, kMaxCodeLength, dynamic.distances)) return false;
    dynamic.lastLiteral = kEndOfBlock;
    for (int s = kEndOfBlock; s < kLiteralLengthSymbols; ++s)
        if (dynamic.literals.lengths[s] != 0) dynamic.lastLiteral = s;
    dynamic.lastDistance = 0;
    for (int d = 0; d < 30; ++d)
        if (dynamic.distances.lengths[d] != 0) dynamic.lastDistance = d;

    std::array<uint64_t, kCodeLengthSymbols> codeLengthFrequency{};
    ScanCodeLengths(dynamic.literals.lengths.data(), dynamic.lastLiteral, codeLengthFrequency.data());
    ScanCodeLengths(dynamic.distances.lengths.data(), dynamic.lastDistance, codeLengthFrequency.data());
    BuildHuffmanLengths(codeLengthFrequency.data(), kCodeLengthSymbols - 1, kMaxCodeLengthCodeLength,
                        dynamic.codeLengths);
    int k = 3;  // at least four code-length code lengths are always sent
    for (int i = 0; i < kCodeLengthSymbols; ++i)
        if (dynamic.codeLengths.lengths[deflate::kCodeLengthOrder[i]] != 0) k = std::max(k, i);
    dynamic.lastOrderPosition = k;

    bits = 0;
    for (int s = 0; s < kLiteralLengthSymbols; ++s)
        bits += tokens.literalFrequency[s] * static_cast<uint64_t>(dynamic.literals.lengths[s] + lengthExtraBits(s));
    for (int d = 0; d < 30; ++d)
        bits += tokens.distanceFrequency[d] * static_cast<uint64_t>(dynamic.distances.lengths[d] + kDistanceExtra[d]);
    bits += 3 * static_cast<uint64_t>(k);
    static constexpr std::array<int, 3> kRepeatExtra = {2, 3, 7};  // symbols 16, 17, 18
    for (int s = 0; s < kCodeLengthSymbols; ++s)
        bits += codeLengthFrequency[s] *
                static_cast<uint64_t>(dynamic.codeLengths.lengths[s] + (s >= 16 ? kRepeatExtra[s - 16] : 0));
    bits += 3;
    return true;
}

// The second pass: sends the tokens with the block's codes, then the end of the block.
void writeTokens(const Tokens& tokens, const HuffmanCode& literals, const HuffmanCode& distances, BitWriter& out) {
    // Each length's code and extra bits, joined into one value sent least significant bit first.
    std::array<uint32_t, 259> lengthValue{};
    std::array<uint8_t, 259> lengthBits{};
    for (int length = 3; length <= kMaxMatch; ++length) {
        const int code = kLengthCode[length];
        const int symbol = 257 + code;
        lengthValue[length] = literals.codes[symbol] | ((length - kLengthBase[code]) << literals.lengths[symbol]);
        lengthBits[length] = static_cast<uint8_t>(literals.lengths[symbol] + kLengthExtra[code]);
    }
    const uint8_t* t = tokens.bytes;
    size_t i = 0;
    for (;;) {
        const uint8_t head = t[i++];
        if (head == 0) break;
        if (head < 128) {
            for (size_t end = i + head; i < end; ++i) out.PutCode(literals, t[i]);
        } else {
            const uint32_t distance = (static_cast<uint32_t>(t[i]) << 8) | t[i + 1];
            const uint32_t length = t[i + 2] + 3u;
            i += 3;
            out.PutBits(lengthValue[length], lengthBits[length]);
            const unsigned code = distanceCode(distance);
            out.PutBits(distances.codes[code] | ((distance - kDistanceBase[code]) << distances.lengths[code]),
                        distances.lengths[code] + kDistanceExtra[code]);
        }
    }
    out.PutCode(literals, kEndOfBlock);
}

void writeStoredBlocks(const uint8_t* data, size_t size, BitWriter& out) {
    size_t offset = 0;
    do {
        const size_t chunk = std::min(size - offset, kMaxStoredBlock);
        const bool last = offset + chunk == size;
        out.PutBits(last ? 1 : 0, 1);
        out.PutBits(0, 2);
        out.alignToByte();
        const uint8_t lengths[4] = {static_cast<uint8_t>(chunk), static_cast<uint8_t>(chunk >> 8),
                                    static_cast<uint8_t>(~chunk), static_cast<uint8_t>(~chunk >> 8)};
        out.putAlignedBytes(lengths, 4);
        out.putAlignedBytes(data + offset, chunk);
        offset += chunk;
    } while (offset < size);
}

uint32_t adler32(const uint8_t* data, size_t size) {
    constexpr uint32_t kModulus = 65521;
    constexpr size_t kBlock = 5552;  // the most bytes before the sums can overflow 32 bits
    uint32_t a = 1;
    uint32_t b = 0;
    while (size > 0) {
        size_t chunk = std::min(size, kBlock);
        size -= chunk;
        // 32 bytes at a time: b gains 32 times a plus each byte weighted by how many sums it enters,
        // a loop the compiler can vectorise.
        for (; chunk >= 32; chunk -= 32, data += 32) {
            uint32_t sum = 0;
            uint32_t weighted = 0;
            for (uint32_t i = 0; i < 32; ++i) {
                sum += data[i];
                weighted += (32 - i) * data[i];
            }
            b += 32 * a + weighted;
            a += sum;
        }
        for (; chunk > 0; --chunk) {
            a += *data++;
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
    }
    return (b << 16) | a;
}

enum class BlockKind { Stored, Fixed, Dynamic };

}  // namespace

void FlateCompressor::compress(std::string_view input, int level, std::string& out) {
    compressWithAgeing(input, level, kAgeingInterval, out);
}

void FlateCompressor::compressWithAgeing(std::string_view input, int level, uint32_t ageingInterval, std::string& out) {
    const LevelRow& row = kLevels[std::clamp(level, 0, 5)];
    const auto* data = reinterpret_cast<const uint8_t*>(input.data());
    const size_t size = input.size();

    // A literal costs at most 2 bytes (with its run's count byte) and 1 + 1/127 within a run; a
    // match of 3 or more costs 4; the worst mix, single literals between 3-byte matches, is 6
    // bytes for 4 input bytes.
    const size_t tokenBytes = size + size / 2 + size / 64 + 16;
    if (tokenBytes > m_tokenCapacity) {
        m_tokenBuffer = std::make_unique_for_overwrite<uint8_t[]>(tokenBytes);
        m_tokenCapacity = tokenBytes;
    }
    Tokens tokens;
    tokens.bytes = m_tokenBuffer.get();
    tokens.capacity = tokenBytes;

    // Tables sized for the input; the bucket count does not change which matches are found.
    const int sizeBits = static_cast<int>(std::bit_width(size));
    const int bucketBits = std::clamp(sizeBits, 8, 16);
    const int ringBits = std::clamp(sizeBits, 1, 15);  // a ring of 2^15 >= any searched distance + 1
    uint64_t base = m_nextBase;
    if (base + size > kLastBase) {
        std::fill(m_heads.begin(), m_heads.end(), 0u - kFarDistance);
        base = 0;
    }
    const auto stamp = static_cast<uint32_t>(base);
    if (m_heads.size() < (size_t{1} << bucketBits)) m_heads.resize(size_t{1} << bucketBits, stamp - kFarDistance);
    if (m_older.size() < (size_t{1} << ringBits)) m_older.resize(size_t{1} << ringBits);
    const DictionaryTables tables{m_heads.data(), m_older.data(), bucketBits, ringBits};
    runTokenPass(data, size, row, ageingInterval, stamp, tables, tokens);
    m_nextBase = base + size + kMaxDistance + 1;

    // Choose the block with the smallest estimate; on equal estimates the earlier kind stays.
    BlockKind kind = BlockKind::Stored;
    uint64_t estimate = static_cast<uint64_t>(size) + 5;
    const uint64_t fixedEstimate = fixedBlockBits(tokens) / 8 + 1;
    if (fixedEstimate < estimate) {
        kind = BlockKind::Fixed;
        estimate = fixedEstimate;
    }
    DynamicCodes dynamic;
    uint64_t dynamicBits = 0;
    if (buildDynamicCodes(tokens, dynamic, dynamicBits) && dynamicBits / 8 + 1 < estimate) {
        kind = BlockKind::Dynamic;
        estimate = dynamicBits / 8 + 1;
    }

    out.clear();
    const size_t storedBlocks = size / kMaxStoredBlock + 1;
    out.push_back(static_cast<char>(0x78));  // deflate, 32 KB window, level field 1, no dictionary
    out.push_back(static_cast<char>(0x5E));
    BitWriter bits(out, kind == BlockKind::Stored ? size + 5 * storedBlocks + 8 : estimate + 64);
    switch (kind) {
        case BlockKind::Stored:
            writeStoredBlocks(data, size, bits);
            break;
        case BlockKind::Fixed: {
            HuffmanCode literals;
            HuffmanCode distances;
            makeFixedCodes(literals, distances);
            bits.PutBits(1, 1);
            bits.PutBits(1, 2);
            writeTokens(tokens, literals, distances, bits);
            break;
        }
        case BlockKind::Dynamic: {
            bits.PutBits(1, 1);
            bits.PutBits(2, 2);
            bits.PutBits(static_cast<uint32_t>(dynamic.lastLiteral - 256), 5);
            bits.PutBits(static_cast<uint32_t>(dynamic.lastDistance), 5);
            bits.PutBits(static_cast<uint32_t>(dynamic.lastOrderPosition - 3), 4);
            for (int i = 0; i <= dynamic.lastOrderPosition; ++i)
                bits.PutBits(dynamic.codeLengths.lengths[deflate::kCodeLengthOrder[i]], 3);
            SendCodeLengths(dynamic.literals.lengths.data(), dynamic.lastLiteral, dynamic.codeLengths, bits);
            SendCodeLengths(dynamic.distances.lengths.data(), dynamic.lastDistance, dynamic.codeLengths, bits);
            writeTokens(tokens, dynamic.literals, dynamic.distances, bits);
            break;
        }
    }
    bits.alignToByte();
    bits.finish();
    const uint32_t checksum = adler32(data, size);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(checksum >> shift));
    // A stream far larger than page contents does not keep its working memory for the rest
    // of the document.
    if (m_tokenCapacity > kLargestKeptTokens) {
        m_tokenBuffer.reset();
        m_tokenCapacity = 0;
        m_heads = {};
        m_older = {};
        m_nextBase = 0;
    }
}

std::string CompressFlate(std::string_view data, int level) {
    std::string out;
    FlateCompressor().compress(data, level, out);
    return out;
}

namespace detail {

std::string compressFlateAgeingEvery(std::string_view data, int level, uint32_t ageingInterval) {
    std::string out;
    FlateCompressor().compressWithAgeing(data, level, std::clamp<uint32_t>(ageingInterval, 1, kAgeingInterval), out);
    return out;
}

void startNextStreamAt(FlateCompressor& compressor, uint64_t base) {
    compressor.m_nextBase = base;
}

}  // namespace detail
}  // namespace foliomat
