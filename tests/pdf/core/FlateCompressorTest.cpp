#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "pdf/core/FlateCompressor.h"
#include "tests/pdf/core/DeflateListing.h"
#include "tests/support/TestSupport.h"

using foliomat::CompressFlate;

namespace {

using testsupport::randomBytes;

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

std::string hexOf(std::string_view data) {
    std::string out;
    char buffer[4];
    for (unsigned char c : data) {
        std::snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

uint32_t zlibAdler(std::string_view data) {
    uLong adler = adler32(0L, Z_NULL, 0);
    size_t done = 0;
    while (done < data.size()) {
        const uInt chunk = static_cast<uInt>(std::min<size_t>(data.size() - done, 1u << 30));
        adler = adler32(adler, reinterpret_cast<const Bytef*>(data.data() + done), chunk);
        done += chunk;
    }
    return static_cast<uint32_t>(adler);
}

// Inflates a complete zlib stream with zlib; fails the test unless the stream ends exactly at its last byte.
std::string zlibInflate(std::string_view compressed) {
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buffer[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END) << (z.msg ? z.msg : "");
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the end of the zlib stream";
    inflateEnd(&z);
    return out;
}

// Lists a compressed stream and checks it against zlib and the input.
deflatelisting::Listing listChecked(const std::string& compressed, const std::string& input) {
    EXPECT_EQ(zlibInflate(compressed), input);
    deflatelisting::Listing listing;
    try {
        listing = deflatelisting::list(compressed);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        return listing;
    }
    EXPECT_EQ(listing.header, 0x785E);
    EXPECT_EQ(listing.data, input);
    EXPECT_EQ(listing.adler, zlibAdler(input));
    EXPECT_EQ(listing.consumed, compressed.size());
    return listing;
}

// Tokens in a compact form: printable literals as themselves, others as \xNN, matches as [length,distance].
std::string describe(const std::vector<deflatelisting::Token>& tokens) {
    std::string out;
    for (const auto& t : tokens) {
        if (t.match) {
            out += "[" + std::to_string(t.length) + "," + std::to_string(t.distance) + "]";
        } else if (t.literal >= 32 && t.literal < 127 && t.literal != '[' && t.literal != '\\') {
            out.push_back(static_cast<char>(t.literal));
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", t.literal);
            out += buffer;
        }
    }
    return out;
}

const deflatelisting::Token* tokenAt(const deflatelisting::Listing& listing, size_t position) {
    for (const auto& t : listing.tokens)
        if (t.position == position) return &t;
    return nullptr;
}

std::string randomLetters(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>('a' + rng() % 26);
    return out;
}

std::string decimal(std::mt19937& rng, int whole, int decimals) {
    std::string text = std::to_string(rng() % whole);
    if (decimals > 0) {
        std::string fraction = std::to_string(rng() % 1000);
        fraction.insert(0, 3 - fraction.size(), '0');
        fraction.resize(decimals);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        if (!fraction.empty()) text += "." + fraction;
    }
    return text;
}

// A page content stream like the register pages: one text line per field, turned by a matrix.
std::string pageContent(size_t approximateSize, uint32_t seed) {
    static const char* const kNames[] = {"ROSSI MARIO SRL", "BIANCHI & FIGLI SNC",      "FERRAMENTA VERDI",
                                         "STUDIO NERI",     "AUTOTRASPORTI GIALLO SPA", "CARTOLERIA BLU"};
    static const char* const kFonts[] = {"/A1B2C3+CourierNew,Bold", "/A1B2C3+CourierNew", "/F1"};
    std::mt19937 rng(seed);
    std::string out;
    while (out.size() < approximateSize) {
        std::string text;
        switch (rng() % 4) {
            case 0:
                text = kNames[rng() % 6];
                break;
            case 1:
                text = std::to_string(1 + rng() % 28) + "/0" + std::to_string(1 + rng() % 9) + "/2024";
                break;
            case 2:
                text = decimal(rng, 100000, 2);
                break;
            default:
                text = "FT " + std::to_string(rng() % 5000) + "/A";
                break;
        }
        out += "\r0 g\rBT ";
        out += kFonts[rng() % 10 == 0 ? 1 + rng() % 2 : 0];
        out += " 7 Tf 1 0 0 -1 " + decimal(rng, 560, 3) + " " + decimal(rng, 800, 3) + " Tm (" + text + ") Tj ET";
    }
    return out;
}

// Length of the longest code of an unrestricted Huffman code for the frequencies (zeros ignored).
int huffmanDepth(const std::vector<uint64_t>& frequencies) {
    using Node = std::pair<uint64_t, int>;  // weight, depth of its deepest leaf
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
    for (uint64_t f : frequencies)
        if (f > 0) queue.push({f, 0});
    if (queue.size() < 2) return queue.empty() ? 0 : 1;
    while (queue.size() > 1) {
        const Node a = queue.top();
        queue.pop();
        const Node b = queue.top();
        queue.pop();
        queue.push({a.first + b.first, std::max(a.second, b.second) + 1});
    }
    return queue.top().second;
}

int maxOf(const std::vector<int>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

}  // namespace

TEST(FlateCompressor, SingleByteGivesAFixedBlockAndTheChecksum) {
    for (int level = 0; level <= 5; ++level)
        EXPECT_EQ(hexOf(CompressFlate("A", level)), "78 5E 73 04 00 00 42 00 42") << "level " << level;
}

TEST(FlateCompressor, EmptyInputGivesAFixedBlockWithOnlyTheEnd) {
    // Fixed estimate 2 bytes beats stored 5: header, 10 bits (final, type 1, end code), Adler-32 of nothing = 1.
    for (int level = 0; level <= 5; ++level) {
        const std::string z = CompressFlate("", level);
        EXPECT_EQ(hexOf(z), "78 5E 03 00 00 00 00 01") << "level " << level;
        listChecked(z, "");
    }
}

TEST(FlateCompressor, IncompressibleBytesGetAStoredBlock) {
    // 100 different bytes from 144 up: fixed estimate 114, stored 105.
    std::string input;
    for (int i = 0; i < 100; ++i) input.push_back(static_cast<char>(144 + i));
    const uint32_t adler = zlibAdler(input);
    const std::string expected =
        bytes({0x78, 0x5E, 0x01, 0x64, 0x00, 0x9B, 0xFF}) + input +
        bytes({int(adler >> 24), int(adler >> 16 & 0xFF), int(adler >> 8 & 0xFF), int(adler & 0xFF)});
    EXPECT_EQ(hexOf(CompressFlate(input, 3)), hexOf(expected));
}

TEST(FlateCompressor, StoredWinsTiesWithTheFixedEstimate) {
    // n different bytes from 144 up: fixed estimate (9n + 10) / 8 + 1 against stored n + 5.
    struct Case {
        int size;
        int blockType;
    } cases[] = {
        {21, 1},  // 25 < 26
        {22, 0},  // 27 = 27: the earlier kind stays
        {29, 0},  // 34 = 34
        {30, 0},  // 36 > 35
    };
    for (const auto& c : cases) {
        std::string input;
        for (int i = 0; i < c.size; ++i) input.push_back(static_cast<char>(144 + i));
        const auto listing = listChecked(CompressFlate(input, 0), input);
        ASSERT_EQ(listing.blocks.size(), 1u);
        EXPECT_EQ(listing.blocks[0].type, c.blockType) << c.size << " bytes";
    }
}

TEST(FlateCompressor, OnlyPositionsWithFourBytesLeftStartAMatch) {
    struct Case {
        const char* input;
        const char* tokens;
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {"ab", "ab"},
        {"abc", "abc"},
        {"aaaa", "aaaa"},  // position 1 has only three bytes left
        {"aaaaa", "a[4,1]"},
        {"abcXabc", "abcXabc"},  // the repeat ends the data
        {"abcXabcY", "abcX[3,4]Y"},
        {"abcabcabcabc", "abc[9,3]"},  // overlapping copy
    };
    for (int level = 0; level <= 5; ++level) {
        for (const auto& c : cases) {
            const auto listing = listChecked(CompressFlate(c.input, level), c.input);
            EXPECT_EQ(describe(listing.tokens), c.tokens) << "level " << level << " input " << c.input;
        }
    }
}

TEST(FlateCompressor, ThreeByteMatchesFartherThan4096AreLiterals) {
    // "\1\2\3\4" at 0 and "\1\2\3\5" at the distance under test, letters elsewhere: only a 3-byte repeat.
    struct Case {
        size_t distance;
        bool match;
    } cases[] = {{4095, true}, {4096, true}, {4097, false}, {5000, false}};
    for (const auto& c : cases) {
        const std::string input =
            bytes({1, 2, 3, 4}) + randomLetters(c.distance - 4, 7) + bytes({1, 2, 3, 5}) + randomLetters(50, 8);
        for (int level = 0; level <= 5; ++level) {
            const auto listing = listChecked(CompressFlate(input, level), input);
            const auto* token = tokenAt(listing, c.distance);
            ASSERT_NE(token, nullptr) << "no token starts at the repeat";
            if (c.match) {
                EXPECT_TRUE(token->match && token->length == 3 && token->distance == c.distance)
                    << "distance " << c.distance << " level " << level;
            } else {
                EXPECT_FALSE(token->match) << "distance " << c.distance << " level " << level;
                const auto* second = tokenAt(listing, c.distance + 1);
                const auto* third = tokenAt(listing, c.distance + 2);
                ASSERT_TRUE(second && third);
                EXPECT_FALSE(second->match || third->match);
            }
        }
    }
}

TEST(FlateCompressor, MatchesReachBack32767BytesAndNoFarther) {
    const std::string marker = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    for (size_t distance : {size_t{32767}, size_t{32768}, size_t{40000}}) {
        const std::string input = marker + randomLetters(distance - marker.size(), 11) + marker + randomLetters(40, 12);
        for (int level : {0, 2, 5}) {
            const auto listing = listChecked(CompressFlate(input, level), input);
            const auto* token = tokenAt(listing, distance);
            ASSERT_NE(token, nullptr);
            if (distance <= 32767) {
                EXPECT_TRUE(token->match && token->distance == distance && token->length >= marker.size())
                    << "level " << level;
            } else {
                for (size_t i = 0; i < marker.size(); ++i) {
                    const auto* t = tokenAt(listing, distance + i);
                    ASSERT_NE(t, nullptr);
                    EXPECT_FALSE(t->match) << "level " << level << " byte " << i;
                }
            }
        }
    }
}

TEST(FlateCompressor, RunOfEqualBytesBecomesALiteralAndMatchesAtDistanceOne) {
    const std::string input(300, 'a');
    for (int level = 0; level <= 5; ++level) {
        const auto listing = listChecked(CompressFlate(input, level), input);
        EXPECT_EQ(describe(listing.tokens), "a[258,1][41,1]") << "level " << level;
        EXPECT_EQ(listing.blocks.at(0).type, 1);
    }
}

TEST(FlateCompressor, EachThreeByteStringKeepsOnlyItsNewestPositions) {
    // "XYZQRST", then `repeats` times "XYZ" with other bytes after it, then "XYZQRST" again. While the
    // first position is kept, the search finds the 7-byte match; once it has been dropped, the newer
    // 3-byte matches lose to the 6-byte match one position further on.
    struct Case {
        int level;
        int repeats;
        const char* tokensAtRepeat;
    } cases[] = {
        {0, 15, "[7,84]"},   // 16 positions: level 0 keeps them all
        {0, 16, "X[6,89]"},  // 17 positions: the oldest is gone
        {1, 16, "[7,89]"},   // level 1 keeps 32
    };
    for (const auto& c : cases) {
        std::string input = "XYZQRST" + bytes({0x80, 0xC0});
        for (int i = 1; i <= c.repeats; ++i) input += "XYZ" + bytes({0x80 + i, 0xC0 + i});
        const size_t probe = input.size();
        input += "XYZQRST" + bytes({1, 2, 3, 4});
        const auto listing = listChecked(CompressFlate(input, c.level), input);
        std::vector<deflatelisting::Token> tail;
        for (const auto& t : listing.tokens)
            if (t.position >= probe && t.position < probe + 7) tail.push_back(t);
        EXPECT_EQ(describe(tail), c.tokensAtRepeat) << "level " << c.level << " repeats " << c.repeats;
    }
}

TEST(FlateCompressor, LevelsOutsideTheTableAreClamped) {
    const std::string input = pageContent(20000, 3);
    const std::string lowest = CompressFlate(input, 0);
    const std::string highest = CompressFlate(input, 5);
    EXPECT_NE(lowest, highest);
    for (int level : {6, 7, 9, 15, 255, INT_MAX}) EXPECT_EQ(CompressFlate(input, level), highest) << level;
    for (int level : {-1, -255, INT_MIN}) EXPECT_EQ(CompressFlate(input, level), lowest) << level;
}

TEST(FlateCompressor, RoundTripsEveryLevelThroughZlib) {
    std::vector<std::pair<std::string, std::string>> corpus;
    corpus.emplace_back("empty", "");
    corpus.emplace_back("one byte", "\xFF");
    corpus.emplace_back("two bytes", std::string(2, '\0'));
    corpus.emplace_back("three bytes", "abc");
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    corpus.emplace_back("all byte values", all);
    corpus.emplace_back("all byte values four times", all + all + all + all);
    corpus.emplace_back("run of 300", std::string(300, 'a'));
    corpus.emplace_back("run of 70000 zeros", std::string(70000, '\0'));
    std::string runs;
    for (int i = 0; i < 2000; ++i) runs += std::string(1 + i % 37, static_cast<char>(i * 7));
    corpus.emplace_back("runs", runs);
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "Registro IVA delle fatture emesse, pagina " + std::to_string(i) +
                ": the quick brown fox jumps over the lazy dog.\n";
    corpus.emplace_back("text", text);
    corpus.emplace_back("random 1000", randomBytes(1000, 1));
    corpus.emplace_back("random 100000", randomBytes(100000, 2));
    const std::string block40k = randomBytes(40000, 3);
    corpus.emplace_back("40000-byte block twice (beyond reach)", block40k + block40k);
    const std::string block20k = randomBytes(20000, 4);
    corpus.emplace_back("20000-byte block three times", block20k + block20k + block20k);
    std::string spaced;
    for (int i = 0; i < 6; ++i) spaced += randomLetters(30000, 10 + i) + "a repeated phrase that spans the window";
    corpus.emplace_back("phrases 30000 apart", spaced);
    corpus.emplace_back("page content stream", pageContent(60000, 5));
    // A 3-byte match, then a literal, over and over: the densest token buffer (6 bytes for 4). The
    // 16 three-byte strings each differ in their first two and in their last two bytes, and each
    // pairs with each literal byte once, so no match grows beyond 3 and no literal starts one.
    std::string mix;
    for (int i = 0; i < 4000; ++i) {
        const int j = i % 16;
        mix += bytes({250 + j % 6, 250 + j / 6, 250 + (j + j / 6) % 6, (i / 16) % 250});
    }
    corpus.emplace_back("3-byte matches between single literals", mix);

    for (const auto& [name, input] : corpus) {
        bool repeatedTrigram = false;
        {
            std::vector<std::string> seen;
            for (size_t i = 0; i + 3 <= input.size() && !repeatedTrigram && input.size() < 2000; ++i) {
                const std::string t = input.substr(i, 3);
                repeatedTrigram = std::find(seen.begin(), seen.end(), t) != seen.end();
                seen.push_back(t);
            }
            if (input.size() >= 2000) repeatedTrigram = true;  // not checked for large inputs
        }
        for (int level = 0; level <= 5; ++level) {
            SCOPED_TRACE(name + ", level " + std::to_string(level));
            const std::string z = CompressFlate(input, level);
            const auto listing = listChecked(z, input);
            ASSERT_FALSE(listing.blocks.empty());
            if (listing.blocks[0].type != 0) {
                EXPECT_EQ(listing.blocks.size(), 1u);
            }
            if (!repeatedTrigram) {
                EXPECT_NE(listing.blocks[0].type, 2) << "dynamic block without a match";
            }
            for (const auto& t : listing.tokens) {
                if (!t.match) continue;
                EXPECT_LE(t.distance, 32767u);
                if (t.length == 3) {
                    EXPECT_LE(t.distance, 4096u);
                }
            }
        }
    }
}

TEST(FlateCompressor, RoundTripsManySmallInputsThroughZlib) {
    // Short inputs over small alphabets, with runs: one-code alphabets, partner codes and short code
    // length lists all occur here.
    std::mt19937 rng(2718);
    for (int trial = 0; trial < 400; ++trial) {
        const size_t size = rng() % 700;
        const int alphabet = trial % 5 == 0 ? 256 : 1 + static_cast<int>(rng() % 6);
        const int base = static_cast<int>(rng() % 256);
        std::string input;
        while (input.size() < size) {
            const char c = static_cast<char>((base + rng() % alphabet) & 0xFF);
            input.append(rng() % 4 == 0 ? 1 + rng() % 20 : 1, c);
        }
        input.resize(size);
        const int level = trial % 6;
        SCOPED_TRACE("trial " + std::to_string(trial) + ", level " + std::to_string(level));
        listChecked(CompressFlate(input, level), input);
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(FlateCompressor, StoredDataIsSplitIntoBlocksOf65535Bytes) {
    struct Case {
        size_t size;
        std::vector<size_t> blocks;
    } cases[] = {
        {65535, {65535}},
        {65536, {65535, 1}},
        {150000, {65535, 65535, 18930}},
    };
    for (const auto& c : cases) {
        const std::string input = randomBytes(c.size, 21);
        const std::string z = CompressFlate(input, 2);
        const auto listing = listChecked(z, input);
        ASSERT_EQ(listing.blocks.size(), c.blocks.size()) << c.size;
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            EXPECT_EQ(listing.blocks[i].type, 0);
            EXPECT_EQ(listing.blocks[i].storedLength, c.blocks[i]);
            EXPECT_EQ(listing.blocks[i].final, i + 1 == c.blocks.size());
        }
        const std::string firstHeader = c.blocks.size() == 1 ? "78 5E 01 FF FF 00 00" : "78 5E 00 FF FF 00 00";
        EXPECT_EQ(hexOf(z.substr(0, 7)), firstHeader);
        EXPECT_EQ(z.size(), 2 + c.size + 5 * c.blocks.size() + 4);
    }
}

TEST(FlateCompressor, CodeLengthsAreLimitedTo15Bits) {
    // Byte k drawn with probability 2^-(k+1): the rarest symbols would need codes far longer than 15 bits.
    std::mt19937 rng(99);
    std::string input(400000, '\0');
    for (char& c : input) {
        int k = 0;
        while (k < 40 && (rng() & 1)) ++k;
        c = static_cast<char>(k);
    }
    const auto listing = listChecked(CompressFlate(input, 0), input);
    ASSERT_EQ(listing.blocks.size(), 1u);
    ASSERT_EQ(listing.blocks[0].type, 2);
    std::vector<uint64_t> literalFrequency(286, 0);
    for (const auto& t : listing.tokens) {
        if (!t.match) {
            ++literalFrequency[t.literal];
        } else {
            int code = 28;
            static const int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
            while (base[code] > static_cast<int>(t.length)) --code;
            ++literalFrequency[257 + code];
        }
    }
    literalFrequency[256] = 1;
    EXPECT_GT(huffmanDepth(literalFrequency), 15) << "the input no longer needs limiting";
    EXPECT_EQ(maxOf(listing.blocks[0].literalLengths), 15);
}

TEST(FlateCompressor, CodeLengthCodeIsLimitedTo7Bits) {
    // Runs of 1 to 37 equal bytes give literal/length code lengths whose run coding needs a skewed
    // code-length code.
    std::string input;
    for (int i = 0; i < 2000; ++i) input += std::string(1 + i % 37, static_cast<char>(i * 7));
    const auto listing = listChecked(CompressFlate(input, 0), input);
    ASSERT_EQ(listing.blocks.size(), 1u);
    ASSERT_EQ(listing.blocks[0].type, 2);
    const auto& uses = listing.blocks[0].codeLengthUses;
    EXPECT_GT(huffmanDepth(std::vector<uint64_t>(uses.begin(), uses.end())), 7) << "the input no longer needs limiting";
    EXPECT_EQ(maxOf(listing.blocks[0].codeLengthLengths), 7);
}

TEST(FlateCompressor, ALoneDistanceCodesPartnerCountsInTheDynamicEstimate) {
    // Runs of equal bytes use only distance code 0; building its code gives code 1 the frequency 1 so
    // that two codes of one bit result. That frequency stays in the estimate: the dynamic block is
    // estimated at 696 bits, 88 bytes, the same as the fixed block, which therefore stays (without
    // the partner's bit it would be 695 bits, 87 bytes, and a dynamic block one byte longer).
    static const int runs[][2] = {{10, 0xC0}, {11, 0x3C}, {7, 0x8A},  {5, 0x73},  {3, 0x11},  {9, 0x9C},  {10, 0x42},
                                  {1, 0x93},  {8, 0x4A},  {11, 0xA6}, {9, 0x98},  {5, 0x36},  {12, 0xA0}, {12, 0x3D},
                                  {5, 0x72},  {11, 0x9F}, {10, 0x57}, {10, 0x34}, {9, 0xA7},  {11, 0x2F}, {10, 0xE7},
                                  {7, 0xDC},  {10, 0x50}, {12, 0x4E}, {5, 0x40},  {11, 0x86}, {9, 0x7D},  {4, 0x85},
                                  {12, 0x61}, {2, 0x9E},  {12, 0x91}, {5, 0x94},  {7, 0x82},  {9, 0xFF}};
    std::string input;
    for (const auto& run : runs) input += std::string(run[0], static_cast<char>(run[1]));
    const std::string z = CompressFlate(input, 0);
    const auto listing = listChecked(z, input);
    ASSERT_EQ(listing.blocks.size(), 1u);
    EXPECT_EQ(listing.blocks[0].type, 1);
    EXPECT_EQ(z.size(), 94u);
    for (const auto& t : listing.tokens) {
        if (t.match) {
            EXPECT_EQ(t.distance, 1u);
        }
    }
}

TEST(FlateCompressor, AgeingTheDictionaryLeavesTheOutputUnchanged) {
    // Repeats close to the reach limit and beyond it, so aged and live positions both matter.
    std::string input;
    const std::string phrase = randomBytes(600, 31);
    for (int i = 0; i < 7; ++i) input += randomBytes(32000 + 300 * i, 40 + i) + phrase;
    input += pageContent(30000, 6);
    for (int level : {0, 3, 5}) {
        const std::string expected = CompressFlate(input, level);
        for (uint32_t interval : {1000u, 32768u, 100003u})
            EXPECT_EQ(foliomat::detail::compressFlateAgeingEvery(input, level, interval), expected)
                << "level " << level << " interval " << interval;
    }
}

// One compressor kept for many streams, as the writer keeps it, leaves nothing of one stream in
// the matches of the next: each output is the one a fresh compressor gives, also where the kept
// tables are cleared because the stored positions would come round.
TEST(FlateCompressor, AReusedCompressorGivesTheOutputOfAFreshOne) {
    const std::vector<std::string> inputs = {
        pageContent(20000, 1), "abcabcabcabc", randomBytes(70000, 2), pageContent(300, 3), "", "x",
        std::string(100000, 'z'), pageContent(80000, 4), pageContent(20000, 1), randomLetters(5000, 5)};
    // 0: the positions go on from stream to stream; else the second stream starts at that base, and
    // a later one (the first at once for the last base) no longer fits below 2^31.
    const uint64_t bases[] = {0, (uint64_t{1} << 31) - 150000, (uint64_t{1} << 31) - 20001, (uint64_t{1} << 31) - 1};
    for (int level : {0, 2, 5}) {
        std::vector<std::string> fresh;
        for (const std::string& input : inputs) fresh.push_back(CompressFlate(input, level));
        for (uint64_t base : bases) {
            foliomat::FlateCompressor compressor;
            std::string out = "left over";
            for (size_t k = 0; k < inputs.size(); ++k) {
                if (k == 1 && base != 0) foliomat::detail::startNextStreamAt(compressor, base);
                compressor.compress(inputs[k], level, out);
                ASSERT_EQ(out, fresh[k]) << "level " << level << " base " << base << " input " << k;
            }
        }
    }
}

TEST(FlateCompressor, TextGetsADynamicBlock) {
    const std::string input = pageContent(30000, 9);
    for (int level = 0; level <= 5; ++level) {
        const std::string z = CompressFlate(input, level);
        const auto listing = listChecked(z, input);
        ASSERT_EQ(listing.blocks.size(), 1u);
        EXPECT_EQ(listing.blocks[0].type, 2) << "level " << level;
        EXPECT_LT(z.size(), input.size() / 3) << "level " << level;
    }
}
