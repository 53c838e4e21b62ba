#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pdf/reader/Inflate.h"
#include "platform/RuntimeError.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::randomBytes;

using foliomat::Inflate;

// zlib's output for `data`; windowBits < 0 gives raw deflate data without header or trailer.
std::string zlibCompress(const std::string& data, int level, int strategy, int windowBits) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, windowBits, 8, strategy), Z_OK);
    std::string out(deflateBound(&zs, data.size()) + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

std::string contentLike(size_t n) {
    std::string s;
    std::mt19937 gen(7);
    while (s.size() < n) {
        s += "BT /F1 " + std::to_string(8 + gen() % 6) + " Tf " + std::to_string(gen() % 600) + "." +
             std::to_string(gen() % 100) + " " + std::to_string(gen() % 800) + " Td (Conto " +
             std::to_string(gen() % 100000) + ") Tj ET\n";
        if (gen() % 7 == 0) s += std::to_string(gen() % 500) + " " + std::to_string(gen() % 700) + " m 0.5 w S\n";
    }
    return s;
}

struct Corpus {
    std::string name;
    std::string data;
};

std::vector<Corpus> corpus() {
    std::string periodic = randomBytes(32700, 3);
    periodic += periodic + periodic;  // repeats at distances close to 32 KiB
    return {
        {"empty", ""},
        {"one byte", "x"},
        {"content", contentLike(150000)},
        {"random", randomBytes(70000, 1)},
        {"periodic", periodic},
        {"zeros", std::string(300000, '\0')},
        {"short text", "q 1 0 0 1 0 0 cm /Fm0 Do Q\n"},
    };
}

// Every zlib level and strategy, with the zlib header stripped as the reader's callers do
// (so the Adler-32 trailer is left behind and ignored), and as raw deflate data.
TEST(InflateTest, DecodesZlibOutputForEveryLevelAndStrategy) {
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    Inflate inflate;
    for (const auto& c : corpus()) {
        for (int level = 0; level <= 9; ++level) {
            for (int strategy : strategies) {
                for (int windowBits : {15, -15, -9}) {
                    std::string packed = zlibCompress(c.data, level, strategy, windowBits);
                    std::string data = windowBits > 0 ? packed.substr(2) : packed;
                    int32_t result = inflate.inflateBytes(data, 1000, false);
                    ASSERT_EQ(result, 0) << c.name << " level " << level << " strategy " << strategy;
                    ASSERT_TRUE(data == c.data)
                        << c.name << " level " << level << " strategy " << strategy << " window " << windowBits;
                }
            }
        }
    }
}

TEST(InflateTest, AdlerTrailerIsNeitherNeededNorChecked) {
    std::string text = contentLike(5000);
    std::string packed = zlibCompress(text, 6, Z_DEFAULT_STRATEGY, 15);
    std::string withTrailer = packed.substr(2);
    std::string withoutTrailer = packed.substr(2, packed.size() - 6);
    std::string badTrailer = withTrailer;
    badTrailer.back() ^= 0x55;
    Inflate inflate;
    for (std::string* d : {&withTrailer, &withoutTrailer, &badTrailer}) {
        EXPECT_EQ(inflate.inflateBytes(*d), 0);
        EXPECT_EQ(*d, text);
    }
}

// Writes deflate bits by hand, first bit lowest, with the fixed codes of RFC 1951.
class BitWriter {
public:
    void bits(uint32_t value, int n) {
        for (int i = 0; i < n; ++i) {
            m_acc |= ((value >> i) & 1u) << m_count;
            if (++m_count == 8) flushByte();
        }
    }
    // A Huffman code is sent most significant bit first.
    void code(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) bits((value >> i) & 1u, 1);
    }
    void fixedSymbol(int sym) {
        if (sym < 144)
            code(0x30 + sym, 8);
        else if (sym < 256)
            code(0x190 + sym - 144, 9);
        else if (sym < 280)
            code(sym - 256, 7);
        else
            code(0xC0 + sym - 280, 8);
    }
    void header(bool final, int type) {
        bits(final ? 1 : 0, 1);
        bits(static_cast<uint32_t>(type), 2);
    }
    void alignedBytes(const std::string& s) {
        if (m_count) flushByte();
        m_out += s;
    }
    std::string done() {
        if (m_count) flushByte();
        return m_out;
    }

private:
    void flushByte() {
        m_out += static_cast<char>(m_acc);
        m_acc = 0;
        m_count = 0;
    }
    std::string m_out;
    uint32_t m_acc = 0;
    int m_count = 0;
};

std::string storedBlock(bool final, const std::string& payload, uint16_t nlen) {
    BitWriter w;
    w.header(final, 0);
    std::string hdr;
    uint16_t len = static_cast<uint16_t>(payload.size());
    hdr += static_cast<char>(len & 0xFF);
    hdr += static_cast<char>(len >> 8);
    hdr += static_cast<char>(nlen & 0xFF);
    hdr += static_cast<char>(nlen >> 8);
    w.alignedBytes(hdr + payload);
    return w.done();
}

TEST(InflateTest, EmptyStoredBlockGivesEmptyData) {
    std::string data = storedBlock(true, "", 0xFFFF);
    Inflate inflate;
    EXPECT_EQ(inflate.inflateBytes(data), 0);
    EXPECT_EQ(data, "");
}

TEST(InflateTest, StoredLengthMismatchReportsMinusTwoAndStillCopies) {
    std::string data = storedBlock(true, "abcde", 0x1234);
    Inflate inflate;
    EXPECT_EQ(inflate.inflateBytes(data), -2);
    EXPECT_EQ(data, "abcde");
}

TEST(InflateTest, ShortDistanceRepeatsTheLastBytes) {
    BitWriter w;
    w.header(true, 1);
    w.fixedSymbol('Z');
    w.fixedSymbol(264);  // length 10
    w.code(0, 5);        // distance 1
    w.fixedSymbol(256);
    std::string data = w.done();
    Inflate inflate;
    EXPECT_EQ(inflate.inflateBytes(data), 0);
    EXPECT_EQ(data, std::string(11, 'Z'));
}

// Literals from a stored block, then one fixed block that copies `length` bytes from
// `distance` back using the given distance symbol and extra bits.
std::string historyThenCopy(const std::string& history, int distSymbol, int extraBits, uint32_t extra, int lengthSymbol,
                            int lengthExtraBits = 0, uint32_t lengthExtra = 0) {
    std::string out;
    for (size_t at = 0; at < history.size(); at += 65535) {
        std::string part = history.substr(at, 65535);
        out += storedBlock(false, part, static_cast<uint16_t>(~part.size()));
    }
    BitWriter w;
    w.header(true, 1);
    w.fixedSymbol(lengthSymbol);
    w.bits(lengthExtra, lengthExtraBits);
    w.code(static_cast<uint32_t>(distSymbol), 5);
    w.bits(extra, extraBits);
    w.fixedSymbol(256);
    return out + w.done();
}

struct DistanceCase {
    const char* name;
    size_t distance;
    int symbol;
    int extraBits;
};

// The length or distance code of a value, with its extra bits: the highest code whose base is
// not above it.
struct CodedValue {
    int symbol;
    int extraBits;
    uint32_t extra;
};
CodedValue codeOf(uint32_t value, const int* bases, const int* extraBits, int count) {
    int code = count - 1;
    while (static_cast<uint32_t>(bases[code]) > value) --code;
    return {code, extraBits[code], value - static_cast<uint32_t>(bases[code])};
}

// Copies that overlap themselves (distance below the length) and copies of whole and partial
// 8-byte words, each against the byte-by-byte rule of LZ77.
TEST(InflateTest, EveryShortDistanceAndLengthRepeatsThePattern) {
    static const int kLengthBases[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int kDistanceBases[] = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49};
    static const int kDistanceExtra[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4};
    const std::string history = randomBytes(64, 11);
    Inflate inflate;
    for (uint32_t distance = 1; distance <= 64; ++distance) {
        for (uint32_t length = 3; length <= 258; length += length < 80 ? 1 : 29) {
            const CodedValue l = codeOf(length, kLengthBases, kLengthExtra, 29);
            const CodedValue d = codeOf(distance, kDistanceBases, kDistanceExtra, 12);
            std::string data =
                historyThenCopy(history, d.symbol, d.extraBits, d.extra, 257 + l.symbol, l.extraBits, l.extra);
            ASSERT_EQ(inflate.inflateBytes(data), 0) << distance << " " << length;
            std::string expected = history;
            for (uint32_t i = 0; i < length; ++i) expected += expected[expected.size() - distance];
            ASSERT_EQ(data, expected) << "distance " << distance << " length " << length;
        }
    }
}

// The output limit counts decoded bytes exactly, however the buffer grows on the way.
TEST(InflateTest, OutputLimitHoldsToTheByteAcrossGrowth) {
    for (const std::string& text : {std::string(1 << 20, 'a'), contentLike(300000), randomBytes(5000, 4)}) {
        const std::string packed = zlibCompress(text, 9, Z_DEFAULT_STRATEGY, -15);
        Inflate inflate;
        inflate.setOutputLimit(text.size());
        std::string data = packed;
        ASSERT_EQ(inflate.inflateBytes(data), 0);
        EXPECT_TRUE(data == text);
        inflate.setOutputLimit(text.size() - 1);
        data = packed;
        try {
            inflate.inflateBytes(data);
            ADD_FAILURE() << "no error at " << text.size() - 1;
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), 7);
        }
        EXPECT_TRUE(data == packed);
    }
}

TEST(InflateTest, DistancesUpTo32KiBAndTheDeflate64Codes) {
    const DistanceCase cases[] = {
        {"32768 (symbol 29)", 32768, 29, 13}, {"32769 (symbol 30)", 32769, 30, 14},
        {"49152 (symbol 30)", 49152, 30, 14}, {"49153 (symbol 31)", 49153, 31, 14},
        {"65536 (symbol 31)", 65536, 31, 14},
    };
    const int bases[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     0,     0,
                         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24577, 32769, 49153};
    std::string history = randomBytes(70000, 9);
    Inflate inflate;
    for (const auto& c : cases) {
        std::string data =
            historyThenCopy(history, c.symbol, c.extraBits, static_cast<uint32_t>(c.distance - bases[c.symbol]), 285);
        ASSERT_EQ(inflate.inflateBytes(data, 1000, false), 0) << c.name;
        std::string expected = history + history.substr(history.size() - c.distance, 258);
        EXPECT_TRUE(data == expected) << c.name;
    }
}

TEST(InflateTest, Deflate64LengthSymbolReadsSixteenBits) {
    std::string history = "0123456789";
    // Symbol 285 followed by 16 bits holding 997: a copy of 1000 bytes at distance 10
    // (distance symbol 6: base 9, two extra bits holding 1).
    std::string stream = historyThenCopy(history, 6, 2, 1, 285, 16, 997);
    Inflate inflate;
    std::string with64 = stream;
    EXPECT_EQ(inflate.inflateBytes(with64, 1000, true), 0);
    std::string expected = history;
    while (expected.size() < 1010) expected += history;
    EXPECT_EQ(with64, expected.substr(0, 1010));

    // Without the flag symbol 285 is length 258 and the 16 bits are read as the distance code.
    std::string plain = historyThenCopy(history, 6, 2, 1, 285);
    EXPECT_EQ(inflate.inflateBytes(plain, 1000, false), 0);
    EXPECT_EQ(plain.size(), 268u);
}

TEST(InflateTest, OutputHasExactlyTheDecodedLengthAroundTheFirstGrowth) {
    Inflate inflate;
    for (size_t n : {1000u, 1001u, 1002u, 2002u, 2003u}) {
        std::string text = randomBytes(n, static_cast<unsigned>(n));
        std::string data = zlibCompress(text, 6, Z_DEFAULT_STRATEGY, -15);
        EXPECT_EQ(inflate.inflateBytes(data), 0);
        EXPECT_EQ(data, text) << n;
    }
}

TEST(InflateTest, FailuresRaiseErrorNineAndLeaveDataUnchanged) {
    std::string text = contentLike(20000);
    std::string packed = zlibCompress(text, 9, Z_DEFAULT_STRATEGY, -15);

    BitWriter before;
    before.header(true, 1);
    before.fixedSymbol('a');
    before.fixedSymbol(257);  // length 3
    before.code(1, 5);        // distance 2, with only one byte decoded
    before.fixedSymbol(256);

    const std::pair<const char*, std::string> cases[] = {
        {"truncated inside a block", packed.substr(0, packed.size() / 2)},
        {"empty input", ""},
        {"copy before the first byte", before.done()},
        {"stored block past the end", storedBlock(true, "abcdef", 0xFFF9).substr(0, 7)},
        {"non-final block at the end", storedBlock(false, "abc", 0xFFFC)},
    };
    Inflate inflate;
    for (const auto& [name, input] : cases) {
        std::string data = input;
        try {
            inflate.inflateBytes(data);
            ADD_FAILURE() << name << ": no error";
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), 9) << name;
        }
        EXPECT_EQ(data, input) << name;
    }
}

TEST(InflateTest, ReservedBlockTypeReportsMinusOne) {
    // A stored block, then a final block of type 3: the bytes before it, result -1.
    std::string data = storedBlock(false, "abc", 0xFFFC);
    BitWriter w;
    w.header(true, 3);
    data += w.done();
    Inflate inflate;
    EXPECT_EQ(inflate.inflateBytes(data), -1);
    EXPECT_EQ(data, "abc");

    // A non-final type 3 block is skipped and decoding goes on with the next header.
    BitWriter w2;
    w2.header(false, 3);
    w2.header(true, 1);
    w2.fixedSymbol('k');
    w2.fixedSymbol(256);
    std::string data2 = w2.done();
    EXPECT_EQ(inflate.inflateBytes(data2), -1);
    EXPECT_EQ(data2, "k");
}

TEST(InflateTest, LengthSymbolsBeyond285CopyNothing) {
    BitWriter w;
    w.header(true, 1);
    w.fixedSymbol('a');
    w.fixedSymbol(286);
    w.code(0, 5);
    w.fixedSymbol('b');
    w.fixedSymbol(256);
    std::string data = w.done();
    Inflate inflate;
    EXPECT_EQ(inflate.inflateBytes(data), 0);
    EXPECT_EQ(data, "ab");
}

TEST(InflateTest, DecompressionBombEndsWithOutOfMemory) {
    std::string zeros(8 << 20, '\0');
    std::string packed = zlibCompress(zeros, 9, Z_DEFAULT_STRATEGY, -15);
    Inflate inflate;
    inflate.setOutputLimit(1 << 20);
    std::string data = packed;
    try {
        inflate.inflateBytes(data);
        FAIL() << "no error";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 7);
    }
    EXPECT_EQ(data, packed);
    inflate.setOutputLimit(Inflate::kDefaultOutputLimit);
    EXPECT_EQ(inflate.inflateBytes(data), 0);
    EXPECT_EQ(data.size(), zeros.size());
}

TEST(InflateTest, BrokenDynamicHeadersFailInsteadOfDecodingGarbage) {
    // A dynamic block whose code-length code is incomplete (one length-1 code).
    BitWriter w;
    w.header(true, 2);
    w.bits(0, 5);
    w.bits(0, 5);
    w.bits(0, 4);  // HCLEN 4: lengths of symbols 16, 17, 18, 0
    w.bits(1, 3);
    w.bits(0, 3);
    w.bits(0, 3);
    w.bits(0, 3);
    w.bits(0, 32);
    std::string data = w.done();
    Inflate inflate;
    EXPECT_THROW(inflate.inflateBytes(data), platform::RuntimeError);
}

// A dynamic block whose code-length code gives symbols 0..15 four bits each, so that each
// literal/length and distance code length is written as its own 4-bit value.
std::string dynamicBlock(const std::vector<int>& literalLengths, const std::vector<int>& distanceLengths,
                         const std::function<void(BitWriter&)>& data) {
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    BitWriter w;
    w.header(true, 2);
    w.bits(static_cast<uint32_t>(literalLengths.size() - 257), 5);
    w.bits(static_cast<uint32_t>(distanceLengths.size() - 1), 5);
    w.bits(19 - 4, 4);
    for (int sym : order) w.bits(sym < 16 ? 4 : 0, 3);
    for (int len : literalLengths) w.code(static_cast<uint32_t>(len), 4);
    for (int len : distanceLengths) w.code(static_cast<uint32_t>(len), 4);
    data(w);
    return w.done();
}

TEST(InflateTest, DynamicBlocksAcceptAnUnusableDistanceCodeWhenNoDistanceIsUsed) {
    // Literals a and b, end of block and length symbol 257, two bits each: 00, 01, 10, 11.
    std::vector<int> literals(257, 0);
    literals[97] = literals[98] = literals[256] = 2;
    literals.push_back(2);
    auto ab = [](BitWriter& w) {
        w.code(0, 2);
        w.code(1, 2);
        w.code(2, 2);
    };
    Inflate inflate;
    // An over-subscribed distance code (three codes of one bit) is kept out of the tables;
    // the block copies nothing, so it decodes.
    std::string data = dynamicBlock(literals, {1, 1, 1}, ab);
    EXPECT_EQ(inflate.inflateBytes(data), 0);
    EXPECT_EQ(data, "ab");
    // A single distance code of one bit, and a single zero length.
    for (const std::vector<int>& distances : {std::vector<int>{1}, std::vector<int>{0}}) {
        std::string d = dynamicBlock(literals, distances, ab);
        EXPECT_EQ(inflate.inflateBytes(d), 0);
        EXPECT_EQ(d, "ab");
    }
    // An incomplete literal/length code holding only the end of block.
    std::vector<int> onlyEnd(257, 0);
    onlyEnd[256] = 1;
    std::string e = dynamicBlock(onlyEnd, {0}, [](BitWriter& w) { w.code(0, 1); });
    EXPECT_EQ(inflate.inflateBytes(e), 0);
    EXPECT_EQ(e, "");
    // ... whose unused bit pattern matches nothing.
    std::string f = dynamicBlock(onlyEnd, {0}, [](BitWriter& w) { w.code(1, 1); });
    EXPECT_THROW(inflate.inflateBytes(f), platform::RuntimeError);
}

TEST(InflateTest, GarbageNeverHangsOrCrashes) {
    Inflate inflate;
    inflate.setOutputLimit(1 << 20);
    for (unsigned seed = 0; seed < 3000; ++seed) {
        std::string data = randomBytes(1 + seed % 300, seed);
        try {
            inflate.inflateBytes(data);
        } catch (const platform::RuntimeError& e) {
            EXPECT_TRUE(e.number() == 9 || e.number() == 7) << e.number();
        }
    }
}

}  // namespace
