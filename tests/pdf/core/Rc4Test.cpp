/*
 * Checks ApplyRc4 against published keystreams and text vectors. It also checks the Rc4Cache,
 * which keeps the last key and its initial schedule between calls, and the lastIndex argument,
 * which limits the output to a prefix. Errors are reported by throwing platform::RuntimeError with
 * a number: out-of-range indexes and empty keys throw, while lastIndex -1 returns an empty
 * optional. Each test uses its own cache, so the order of the tests does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/core/Rc4.h"
#include "platform/RuntimeError.h"

namespace {

using foliomat::ApplyRc4;
using foliomat::Rc4Cache;

// Two lowercase digits per byte, high nibble first: byte 0xB2 becomes "b2", which matches the case
// tables.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Reads two digits at a time; the i + 1 < size test drops an odd trailing digit. "0102030405"
// gives a 5-byte key.
std::string unhex(std::string_view digits) {
    std::string out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16));
    return out;
}

// One known keystream window: a hex key and 16 bytes expected from a byte offset into its
// keystream.
struct KeystreamCase {
    const char* key;
    int offset;
    const char* keystream;  // 16 bytes from `offset`
};

// Keystream of the RFC 6229 keys 0x0102..: encrypting zeros gives the keystream itself.
TEST(ApplyRc4, Rfc6229Keystreams) {
    const KeystreamCase cases[] = {
        {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
        {"0102030405", 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
        {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
        {"01020304050607", 0, "293f02d47f37c9b633f2af5285feb46b"},
        {"01020304050607", 1536, "78b272c96e42eab4c60bd914e39d06e3"},
        {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
        {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
        {"0102030405060708090a0b0c0d0e0f10", 240, "065902e4b620f6cc36c8589f66432f2b"},
        {"0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
        {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 0, "eaa6bd25880bf93d3f5d1e4ca2611d91"},
        {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 4096, "f3e4c0a2e02d1d01f7f0a74618af2b48"},
    };
    for (const auto& c : cases) {
        Rc4Cache cache;
        // The input is offset + 16 zero bytes with lastIndex 0 for the whole input. At offset 4096
        // that is 4112 zeros, and the last 16 output bytes are the keystream at that position.
        const auto out = ApplyRc4(cache, unhex(c.key), std::string(c.offset + 16, '\0'), 0);
        ASSERT_TRUE(out.has_value());
        // The length is checked first, so that substr(offset) cannot start past the end.
        ASSERT_EQ(out->size(), size_t(c.offset + 16));
        EXPECT_EQ(hex(out->substr(c.offset)), c.keystream) << c.key << " at " << c.offset;
    }
}

TEST(ApplyRc4, TextVectors) {
    Rc4Cache cache;
    // Short ASCII keys of 3 to 6 bytes, unlike the byte-string keys above; each output is as long
    // as its text.
    EXPECT_EQ(hex(*ApplyRc4(cache, "Key", "Plaintext", 0)), "bbf316e8d940af0ad3");
    EXPECT_EQ(hex(*ApplyRc4(cache, "Wiki", "pedia", 0)), "1021bf0420");
    EXPECT_EQ(hex(*ApplyRc4(cache, "Secret", "Attack at dawn", 0)), "4543cb48deea40ac797757fb1333");
}

// The cached schedule must not advance: the same key twice in a row gives the same output,
// and switching keys back and forth gives each key's own output.
TEST(ApplyRc4, CachedScheduleRestartsEveryCall) {
    Rc4Cache cache;
    const std::string data = "Attack at dawn";
    const auto first = ApplyRc4(cache, "Secret", data, 0);
    EXPECT_EQ(cache.lastKey, "Secret");
    // A copy of the stored schedule, compared after a second call with the same key. The cache
    // must keep the initial permutation and never the state left after producing bytes.
    const auto schedule = cache.keySchedule;
    EXPECT_EQ(ApplyRc4(cache, "Secret", data, 0), first);
    EXPECT_EQ(cache.keySchedule, schedule);
    // A different key replaces both lastKey and the schedule.
    EXPECT_NE(ApplyRc4(cache, "Other", data, 0), first);
    EXPECT_EQ(cache.lastKey, "Other");
    // Returning to the first key rebuilds its schedule and gives exactly the first output again.
    EXPECT_EQ(ApplyRc4(cache, "Secret", data, 0), first);
    // Encryption is its own inverse.
    EXPECT_EQ(ApplyRc4(cache, "Secret", *first, 0), data);
}

TEST(ApplyRc4, LastIndexSelectsTheBytes) {
    Rc4Cache cache;
    const std::string data = "Plaintext";
    const std::string whole = *ApplyRc4(cache, "Key", data, 0);
    // lastIndex is the index of the last byte processed: 3 yields 4 bytes, and 8 on the 9-byte
    // text yields all of it.
    EXPECT_EQ(ApplyRc4(cache, "Key", data, 3), whole.substr(0, 4));
    EXPECT_EQ(ApplyRc4(cache, "Key", data, 8), whole);
    // -1 is the one negative value that returns an empty optional rather than throwing.
    EXPECT_FALSE(ApplyRc4(cache, "Key", data, -1).has_value());
    EXPECT_EQ(ApplyRc4(cache, "Key", "x", 0)->size(), 1u);  // 0 on one byte is that byte
    // Empty data with lastIndex 0 is accepted and gives an empty string, although index 0 does not
    // exist.
    EXPECT_EQ(ApplyRc4(cache, "Key", "", 0), std::string());
    // The input is never changed.
    EXPECT_EQ(data, "Plaintext");
}

TEST(ApplyRc4, LastIndexOutsideTheDataIsASubscriptError) {
    Rc4Cache cache;
    // 9 is one past the last index of "Plaintext", 100 is far past it, and -2 is below the -1 that
    // returns empty; each must throw kSubscriptOutOfRange.
    for (int32_t lastIndex : {9, 100, -2}) {
        try {
            (void)ApplyRc4(cache, "Key", "Plaintext", lastIndex);
            ADD_FAILURE() << "no error for " << lastIndex;
        } catch (const platform::RuntimeError& e) {
            EXPECT_EQ(e.number(), platform::kSubscriptOutOfRange);
        }
    }
}

// An empty key is refused with kInvalidCall before any schedule is built.
TEST(ApplyRc4, EmptyKeyIsAnInvalidCall) {
    Rc4Cache cache;  // its lastKey is empty too: no schedule may be taken for granted
    try {
        (void)ApplyRc4(cache, "", "abc", 0);
        ADD_FAILURE() << "no error";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), platform::kInvalidCall);
    }
}

// After clear, lastKey is empty, and the next call gives the same output as a cache never used.
TEST(Rc4Cache, ClearForgetsTheKey) {
    Rc4Cache cache;
    (void)ApplyRc4(cache, "Secret", "abc", 0);
    cache.clear();
    EXPECT_EQ(cache.lastKey, "");
    Rc4Cache fresh;
    EXPECT_EQ(ApplyRc4(cache, "Secret", "abc", 0), ApplyRc4(fresh, "Secret", "abc", 0));
}

}  // namespace
