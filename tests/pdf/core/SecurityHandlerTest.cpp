/*
 * Tests the standard security handler. SetProtection turns a mode bitmask, owner and user
 * passwords and a file-identifier seed into the /P value, key length, revision level, /O and /U
 * entries and the file key. GetObjectKey then derives each object's key from the file key, and
 * encryptForObject RC4-encrypts with it through the handler's own Rc4Cache. encryptionDictionary
 * renders the values as dictionary text. The results are pinned, cross-checked against a Python
 * reference script, and finally written into a hand-built file opened by qpdf and poppler's tools.
 * abort is checked to clear only the on-flag and the cache.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/core/Md5.h"
#include "pdf/core/SecurityHandler.h"
#include "platform/RuntimeError.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using foliomat::SecurityHandler;

// The file identifier seed is the creation date text; this one is the fixed test clock's.
const std::string kSeed = "D:20240305140709+01'00'";

// Uppercase hex, the form in which the reference script's values and the pinned strings are
// compared; it also writes the trailer /ID.
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

/// The five replacements of a literal string, as the writer escapes its strings.
std::string escape(const std::string& text) {
    // Backslash and both parentheses gain a leading backslash; CR and LF become \r and \n; every
    // other byte, NUL included, is copied. "a(b\r" becomes "a\(b\r" with a literal backslash-r.
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '(' || c == ')') out += '\\';
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

/// Undoes `escape` on the body of a literal string.
std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash as the last character has nothing after it to unescape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // Only r and n are translated; any other escaped character stands for itself, so "\("
        // gives "(".
        out += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    }
    return out;
}

// number is a copy, so the caller's value is never rewritten. A non-zero number picks its own key
// whatever the second argument is.
std::string objectKey(const SecurityHandler& handler, int32_t number) {
    return handler.GetObjectKey(number, 0);
}

// --- permission value, key length and version ---------------------------------------------

struct ModeCase {
    int32_t mode;
    // /P as a signed 32-bit value; the reserved high bits are set, so it is negative.
    int16_t permissions;
    // Object key length in bytes: the file key plus 5, at most 16. A 5-byte file key gives 10, and
    // a 16-byte one gives 16.
    int keyLength;
    int versionLevel;
};

// Mode 60 is 4+8+16+32, so 40-bit /P is -64+60 = -4. 3900 is 4+8+16+32+256+512+1024+2048, so
// 128-bit /P is -3904+3900 = -4. Mode -1 sets bit 4096 as well as every other bit, which gives
// 128-bit keys and -4. In 8192+4 bit 4096 is clear, so it stays 40-bit with -60.
TEST(SetProtection, PermissionValueKeyLengthAndVersion) {
    const ModeCase cases[] = {
        {0, -64, 10, 0},
        {60, -4, 10, 0},
        {4 + 16, -44, 10, 0},
        {4096, -3904, 16, 1},
        {4096 + 4 + 2048, -1852, 16, 1},
        {4096 + 3900, -4, 16, 1},
        // Bits the key length does not know are ignored: 1, 2, 64, 128 always, 256..2048 for 40 bits.
        {1 + 2 + 64 + 128, -64, 10, 0},
        {4 + 256 + 512 + 1024 + 2048, -60, 10, 0},
        {4096 + 4095, -4, 16, 1},
        {4096 + 1 + 2 + 64 + 128 + 4, -3900, 16, 1},
        // Bits above 4096 are dropped.
        {8192 + 4, -60, 10, 0},
        {-1, -4, 16, 1},
    };
    for (const auto& c : cases) {
        SecurityHandler handler;
        const int level = handler.SetProtection(c.mode, "owner", "user", kSeed);
        const auto& s = handler.settings();
        EXPECT_EQ(s.permissions, c.permissions) << "mode " << c.mode;
        EXPECT_EQ(s.objectKeyLength, c.keyLength) << "mode " << c.mode;
        EXPECT_EQ(level, c.versionLevel) << "mode " << c.mode;
        EXPECT_EQ(s.fileKey.size(), c.keyLength == 10 ? 5u : 16u);
        EXPECT_EQ(s.ownerEntry.size(), 32u);
        EXPECT_EQ(s.userEntry.size(), 32u);
        // After SetProtection protection is on, recorded as -1.
        EXPECT_EQ(s.protectionOn, -1);
    }
}

// Whatever the mode, /P keeps bits 1-2 clear and bits 7-8 set; with 128-bit keys bits 13-32 set,
// with 40-bit keys bits 9-32 set.
TEST(SetProtection, ReservedPermissionBitsHoldForEveryMode) {
    // Only bits 0..12 take part: all their combinations, and a few wide values.
    std::vector<int32_t> modes = {-1, INT32_MIN, INT32_MAX, 0x7FFFF000, -4096};
    // Every combination of bits 0 through 12, the only bits SetProtection reads.
    for (int32_t mode = 0; mode < 8192; ++mode) modes.push_back(mode);
    // One handler for all 8197 modes, so each call must recompute everything from its own
    // arguments.
    SecurityHandler handler;
    for (int32_t mode : modes) {
        (void)handler.SetProtection(mode, "", "", kSeed);
        const int32_t p = handler.settings().permissions;  // sign-extended, as readers take /P
        // 0xFFFFF0C0 holds bits 7-8 (0xC0) and 13-32; 0xFFFFFFC0 holds bits 7 through 32. Bits are
        // counted from 1.
        const uint32_t mustBeSet = (mode & 4096) ? 0xFFFFF0C0u : 0xFFFFFFC0u;
        ASSERT_EQ(uint32_t(p) & 3u, 0u) << "mode " << mode;
        ASSERT_EQ(uint32_t(p) & mustBeSet, mustBeSet) << "mode " << mode;
    }
}

// --- pinned values ---------------------------------------------------------------------------

// The values come from the independent reference standard_security_reference.py.
TEST(SetProtection, PinnedRevision3Case) {
    SecurityHandler handler;
    // Bit 4096 gives 128-bit keys and returns version level 1.
    ASSERT_EQ(handler.SetProtection(4096 + 4 + 2048, "owner", "user", kSeed), 1);
    const auto& s = handler.settings();
    EXPECT_EQ(hex(s.ownerEntry), "0BA3835F88F90388E74E54584125CE142BE0DE24C6B0D37746E075B891756671");
    // A 16-byte value followed by 16 bytes of 0x20.
    EXPECT_EQ(hex(s.userEntry), "37B7134F7AC76D4E9E6714E65AE97F1A20202020202020202020202020202020");
    EXPECT_EQ(hex(s.fileKey), "9D1359296AFDB26AAA4A58D16F18DF11");
    EXPECT_EQ(s.permissions, -1852);
    EXPECT_EQ(hex(objectKey(handler, 300)), "0B1B4DB746582FBC8D1932E475CBAF97");
}

TEST(SetProtection, PinnedRevision2Case) {
    SecurityHandler handler;
    // Mode 0 gives 40-bit keys: a 5-byte file key and 10-byte object keys, and version level 0.
    ASSERT_EQ(handler.SetProtection(0, "owner", "user", kSeed), 0);
    const auto& s = handler.settings();
    EXPECT_EQ(hex(s.ownerEntry), "94E8094419662A774442FB072E3D9F19E9D130EC09A4D0061E78FE920F7AB62F");
    EXPECT_EQ(hex(s.userEntry), "3300A5CABA31058B22C395B983146ADBC7EFA3D76093D708BCAF4B3AEECA2C69");
    EXPECT_EQ(hex(s.fileKey), "66748A1CD2");
    EXPECT_EQ(s.permissions, -64);
    EXPECT_EQ(hex(objectKey(handler, 300)), "3401F66DC4353DB9C95C");
    EXPECT_EQ(hex(objectKey(handler, 12)), "665A4ABC4087ACA45242");
}

// --- cross-check with the reference --------------------------------------------------------

struct ReferenceCase {
    int32_t mode;
    std::string owner, user;     // as given to SetProtection
    // Differs from owner only when owner is blank; then it is the user password.
    std::string referenceOwner;  // the owner password the standard algorithm sees
    std::string seed;
};

// Runs python3 on the script with the mode, then the hex owner, user and seed, each "-" when
// empty, then the object numbers. It reads the output as whitespace-separated label and value
// pairs. An "object" label takes the next word as well, so "object 12 ABCD..." is stored under
// "object 12".
std::map<std::string, std::string> runReference(const ReferenceCase& c, const std::vector<int32_t>& objects) {
    // Found from the source tree, not from __FILE__, which a compiler cache may make relative.
    const fs::path script = testsupport::testData("../pdf/core/standard_security_reference.py");
    std::vector<std::string> argv = {"python3",
                                     script.string(),
                                     std::to_string(c.mode),
                                     c.referenceOwner.empty() ? "-" : hex(c.referenceOwner),
                                     c.user.empty() ? "-" : hex(c.user),
                                     c.seed.empty() ? "-" : hex(c.seed)};
    for (int32_t n : objects) argv.push_back(std::to_string(n));
    std::string out, err;
    // A failing script is reported here, but parsing still goes on; any missing label makes the
    // later at() calls throw.
    EXPECT_EQ(testsupport::run(argv, &out, &err), 0) << err;
    std::map<std::string, std::string> values;
    std::istringstream lines(out);
    std::string label, value;
    while (lines >> label) {
        if (label == "object") {
            std::string number;
            lines >> number;
            label += " " + number;
        }
        lines >> value;
        values[label] = value;
    }
    return values;
}

TEST(SetProtection, AgreesWithTheReferenceHandler) {
    // Longer than 32 characters, so both passwords are cut before use.
    const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";  // 40 characters
    const ReferenceCase cases[] = {
        {0, "", "", "", kSeed},
        {0, "   ", "user", "user", kSeed},  // a blank owner password is the user password
        {60, " a ", "b", " a ", kSeed},     // a non-blank one is used as given, blanks included
        {4 + 8 + 16 + 32, "owner", "", "owner", kSeed},
        {4096, "", "", "", kSeed},
        {4096, "", "user", "user", kSeed},
        {4096 + 3900, "Owner Pwd", "user", "Owner Pwd", "D:20231231235959-05'00'"},
        {4096 + 4 + 2048, forty, forty, forty, kSeed},
        {4096 + 16 + 512, std::string("perch\xe8", 6), std::string("\xff\x00\x28\x29\\", 5),
         std::string("perch\xe8", 6), kSeed},
        {1 + 2 + 64 + 128 + 4, "o", "u", "o", kSeed},
        {8192 + 4096 + 4, "o", "u", "o", kSeed},
    };
    // Object numbers spread over all three low bytes. 0x01234567 and 16777216 + 5 have bits above
    // the 24 used.
    const std::vector<int32_t> objects = {1, 12, 300, 65536 + 7, 0x01234567, 16777216 + 5};
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " owner '" + c.owner + "' user '" + c.user + "'");
        SecurityHandler handler;
        (void)handler.SetProtection(c.mode, c.owner, c.user, c.seed);
        const auto expected = runReference(c, objects);
        const auto& s = handler.settings();
        EXPECT_EQ(hex(s.ownerEntry), expected.at("O"));
        EXPECT_EQ(hex(s.userEntry), expected.at("U"));
        EXPECT_EQ(hex(s.fileKey), expected.at("key"));
        // /P is compared as decimal text, the form the script prints.
        EXPECT_EQ(std::to_string(s.permissions), expected.at("P"));
        for (int32_t n : objects) {
            EXPECT_EQ(hex(objectKey(handler, n)), expected.at("object " + std::to_string(n))) << "object " << n;
        }
    }
}

// --- passwords -------------------------------------------------------------------------------

TEST(SetProtection, BlankOwnerPasswordIsTheUserPassword) {
    for (int32_t mode : {0, 4096}) {
        // Four blanks, an empty string and a password equal to the user password must all give the
        // same owner entry. This is checked with both key lengths.
        SecurityHandler blank, empty, same;
        (void)blank.SetProtection(mode, "    ", "user", kSeed);
        (void)empty.SetProtection(mode, "", "user", kSeed);
        (void)same.SetProtection(mode, "user", "user", kSeed);
        EXPECT_EQ(blank.settings().ownerEntry, same.settings().ownerEntry);
        EXPECT_EQ(empty.settings().ownerEntry, same.settings().ownerEntry);
        EXPECT_EQ(blank.settings().fileKey, same.settings().fileKey);
    }
}

TEST(SetProtection, PasswordsAreCutTo32Characters) {
    // Exactly 32 characters; the longer passwords differ only after them.
    const std::string first32 = "0123456789abcdefghijklmnopqrstuv";
    for (int32_t mode : {0, 4096}) {
        SecurityHandler longer, cut;
        (void)longer.SetProtection(mode, first32 + "OWNERX", first32 + "wxyzAB", kSeed);
        (void)cut.SetProtection(mode, first32, first32, kSeed);
        EXPECT_EQ(longer.settings().ownerEntry, cut.settings().ownerEntry);
        EXPECT_EQ(longer.settings().userEntry, cut.settings().userEntry);
        EXPECT_EQ(longer.settings().fileKey, cut.settings().fileKey);
    }
}

// --- object keys and encryption --------------------------------------------------------------

TEST(GetObjectKey, ZeroStandsForTheObjectBeingWritten) {
    SecurityHandler handler;
    (void)handler.SetProtection(0, "", "", kSeed);
    // 0 means the object being written, so the second argument, 12, is used and written back into
    // number.
    int32_t number = 0;
    const std::string key = handler.GetObjectKey(number, 12);
    EXPECT_EQ(number, 12);
    EXPECT_EQ(key, objectKey(handler, 12));
    EXPECT_EQ(key.size(), 10u);
    // A non-zero number keeps its value, and the second argument is ignored.
    int32_t given = 300;
    EXPECT_EQ(handler.GetObjectKey(given, 12), objectKey(handler, 300));
    EXPECT_EQ(given, 300);
}

TEST(GetObjectKey, IsMd5OfFileKeyAndTheLow24BitsOfTheNumber) {
    SecurityHandler handler;
    (void)handler.SetProtection(0, "", "", kSeed);
    // 300 is 2C 01 00, then generation 0 in two bytes.
    const std::string expected =
        foliomat::ComputeMd5(handler.settings().fileKey + std::string("\x2C\x01\x00\x00\x00", 5));
    EXPECT_EQ(objectKey(handler, 300), expected.substr(0, 10));
    // Adding 2^24 changes only a byte that is never used, so the key is the same.
    EXPECT_EQ(objectKey(handler, 300 + (1 << 24)), objectKey(handler, 300));
    (void)handler.SetProtection(4096, "", "", kSeed);
    EXPECT_EQ(objectKey(handler, 300).size(), 16u);
}

TEST(EncryptForObject, IsRc4WithTheObjectKeyAndKeepsItInTheCache) {
    SecurityHandler handler;
    (void)handler.SetProtection(4096 + 4, "owner", "", kSeed);
    const std::string plain = "BT /F1 12 Tf (Marker) Tj ET";
    // Starts at 0, so the object being written, 7, is used and written back.
    int32_t number = 0;
    const std::string cipher = handler.encryptForObject(plain, number, 7);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(cipher.size(), plain.size());
    EXPECT_NE(cipher, plain);
    // The handler's cache keeps the key of the last object encrypted.
    EXPECT_EQ(handler.rc4Cache().lastKey, objectKey(handler, 7));
    foliomat::Rc4Cache independent;
    EXPECT_EQ(cipher, *foliomat::ApplyRc4(independent, objectKey(handler, 7), plain, 0));
    // A second string of the same object encrypts alike; decryption is the same operation.
    int32_t again = 7;
    // again is 7 and not 0, so 99 is ignored and object 7's key is used again.
    EXPECT_EQ(handler.encryptForObject(plain, again, 99), cipher);
    EXPECT_EQ(handler.encryptForObject(cipher, again, 99), plain);
    int32_t other = 8;
    // Object 8 has its own key, so the same text encrypts differently.
    EXPECT_NE(handler.encryptForObject(plain, other, 0), cipher);
    int32_t empty = 0;
    EXPECT_EQ(handler.encryptForObject("", empty, 7), "");
}

TEST(ApplyRc4, LastIndexThroughTheHandler) {
    SecurityHandler handler;
    (void)handler.SetProtection(0, "", "", kSeed);
    const std::string key = objectKey(handler, 5);
    const std::string whole = *handler.ApplyRc4(key, "stream data", 0);
    // The handler's ApplyRc4 shares the free function's lastIndex rule: 5 gives 6 bytes, and -1
    // gives no value.
    EXPECT_EQ(handler.ApplyRc4(key, "stream data", 5), whole.substr(0, 6));
    EXPECT_FALSE(handler.ApplyRc4(key, "stream data", -1).has_value());
}

// --- abort and recomputation -------------------------------------------------------------

TEST(SecurityHandlerAbort, ClearsTheFlagAndTheCachedKeyOnly) {
    SecurityHandler handler;
    (void)handler.SetProtection(4096 + 4, "owner", "user", kSeed);
    int32_t number = 4;
    (void)handler.encryptForObject("abc", number, 0);
    const std::string fileKey = handler.settings().fileKey;
    const std::string ownerEntry = handler.settings().ownerEntry;
    ASSERT_TRUE(handler.isOn());
    ASSERT_FALSE(handler.rc4Cache().lastKey.empty());

    // abort sets protectionOn to 0 and empties the cached key. The file key, entries and /P stay
    // as they were.
    handler.abort();
    EXPECT_FALSE(handler.isOn());
    EXPECT_EQ(handler.settings().protectionOn, 0);
    EXPECT_EQ(handler.rc4Cache().lastKey, "");
    EXPECT_EQ(handler.settings().fileKey, fileKey);
    EXPECT_EQ(handler.settings().ownerEntry, ownerEntry);
    EXPECT_EQ(handler.settings().permissions, -3900);

    // A new call recomputes everything from its own arguments.
    (void)handler.SetProtection(0, "", "", kSeed);
    SecurityHandler fresh;
    (void)fresh.SetProtection(0, "", "", kSeed);
    EXPECT_TRUE(handler.isOn());
    EXPECT_EQ(handler.settings().fileKey, fresh.settings().fileKey);
    EXPECT_EQ(handler.settings().ownerEntry, fresh.settings().ownerEntry);
    EXPECT_EQ(handler.settings().userEntry, fresh.settings().userEntry);
    EXPECT_EQ(handler.settings().objectKeyLength, 10);
}

// --- the encryption dictionary ------------------------------------------------------------

TEST(EncryptionDictionary, ExactLineForBothKeyLengths) {
    SecurityHandler handler;
    (void)handler.SetProtection(0, "owner", "user", kSeed);
    const auto& s = handler.settings();
    // Entries are separated by CR. 40-bit keys give /V 1 /R 2 with no /Length; the 128-bit case
    // gives /V 2 /R 3 /Length 128.
    EXPECT_EQ(handler.encryptionDictionary(), "<< /Filter /Standard \r/O (" + escape(s.ownerEntry) + ")\r/U (" +
                                                  escape(s.userEntry) + ")\r/P -64\r/V 1 /R 2 >>");
    (void)handler.SetProtection(4096 + 4 + 2048, "owner", "user", kSeed);
    EXPECT_EQ(handler.encryptionDictionary(), "<< /Filter /Standard \r/O (" + escape(s.ownerEntry) + ")\r/U (" +
                                                  escape(s.userEntry) + ")\r/P -1852\r/V 2 /R 3 /Length 128 >>");
}

// /O and /U hold arbitrary bytes: whatever they hold, the escaped text reads back as those bytes.
TEST(EncryptionDictionary, EntriesReadBackExactly) {
    int specials = 0;
    // 64 owner passwords, alternating key lengths, give enough random-looking bytes in /O and /U
    // to contain characters that need escaping.
    for (int i = 0; i < 64; ++i) {
        SecurityHandler handler;
        (void)handler.SetProtection(i % 2 ? 4096 : 0, "owner" + std::to_string(i), "", kSeed);
        const std::string line = handler.encryptionDictionary();
        // "/O (" is 4 characters and ")\r/U (" is 6, so o and u point just past each opening
        // parenthesis.
        const size_t o = line.find("/O (") + 4, oEnd = line.find(")\r/U (");
        const size_t u = oEnd + 6, uEnd = line.find(")\r/P ");
        ASSERT_NE(o, std::string::npos);
        ASSERT_NE(uEnd, std::string::npos);
        EXPECT_EQ(unescape(line.substr(o, oEnd - o)), handler.settings().ownerEntry);
        EXPECT_EQ(unescape(line.substr(u, uEnd - u)), handler.settings().userEntry);
        for (char c : handler.settings().ownerEntry + handler.settings().userEntry) {
            specials += c == '\\' || c == '(' || c == ')' || c == '\r' || c == '\n';
        }
    }
    EXPECT_GT(specials, 0);  // the cases did exercise the escapes
}

// --- a protected file checked by qpdf and poppler --------------------------------------------

/// Writes a one-page PDF protected by `handler` the way the writer protects its files: every
/// string and stream encrypted with its own object's key, /O and /U escaped but not encrypted,
/// and the file identifier made of the seed's bytes.
void writeProtectedSample(const fs::path& path, SecurityHandler& handler, const std::string& seed,
                          const std::string& title, const std::string& content) {
    // The second line is a comment of bytes above 127, which marks the file as binary.
    std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    // Each object's byte offset is recorded for the cross-reference table, in object order.
    const auto startObject = [&](int number) {
        offsets.push_back(file.size());
        file += std::to_string(number) + " 0 obj\n";
    };
    const auto endObject = [&] { file += "endobj\n"; };
    // n is 0, so encryptForObject takes number as the object being written.
    const auto encrypt = [&](const std::string& data, int number) {
        int32_t n = 0;
        return handler.encryptForObject(data, n, number);
    };

    startObject(1);
    file += "<< /Type /Catalog /Pages 2 0 R >>\n";
    endObject();
    startObject(2);
    file += "<< /Type /Pages /Kids [3 0 R] /Count 1 >>\n";
    endObject();
    startObject(3);
    file +=
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Contents 4 0 R"
        " /Resources << /Font << /F1 5 0 R >> >> >>\n";
    endObject();
    startObject(4);
    const std::string stream = encrypt(content, 4);
    // /Length is the size of the encrypted stream, which RC4 keeps equal to the plain size.
    file += "<<\n/Length " + std::to_string(stream.size()) + " >>\rstream\n" + stream + "\nendstream\n";
    endObject();
    startObject(5);
    file += "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\n";
    endObject();
    startObject(6);
    // The title is encrypted first and only then escaped: the escapes protect the cipher bytes
    // inside the literal string.
    file += "<<\r/Title (" + escape(encrypt(title, 6)) + ")\r>>\n";
    endObject();
    startObject(7);
    // The encryption dictionary itself is written unencrypted.
    file += handler.encryptionDictionary() + "\n";
    endObject();

    const size_t xref = file.size();
    // "0 8" covers the free entry 0 and objects 1 to 7. Every entry is 20 bytes, ending in CR LF.
    file += "xref\n0 8\n0000000000 65535 f\r\n";
    for (size_t offset : offsets) {
        char entry[32];
        // The offset is zero-padded to 10 digits, as each entry needs its fixed width.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", offset);
        file += entry;
    }
    // Both /ID parts are the seed given to SetProtection, so a reader derives the same file key
    // from them.
    file += "trailer\n<< /Size 8 /Info 6 0 R /Root 1 0 R/ID [<" + hex(seed) + "><" + hex(seed) +
            ">] /Encrypt 7 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    testsupport::writeFile(path, file);
}

struct FileCase {
    int32_t mode;
    std::string owner, user;
    const char* revision;
    const char* permissions;
};

TEST(ProtectedFile, OpensWithEitherPasswordInQpdfAndPoppler) {
    const FileCase cases[] = {
        {4 + 16, "owner", "user", "R = 2", "P = -44"},
        {0, "owner", "", "R = 2", "P = -64"},
        {4096 + 4 + 2048, "owner", "user", "R = 3", "P = -1852"},
        {4096 + 3900, "", "", "R = 3", "P = -4"},
        {4096 + 8, "(own\\er)", "us(er", "R = 3", "P = -3896"},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        SecurityHandler handler;
        (void)handler.SetProtection(c.mode, c.owner, c.user, kSeed);
        const fs::path pdf = dir / ("sample" + std::to_string(c.mode) + ".pdf");
        writeProtectedSample(pdf, handler, kSeed, "Secret (title)\r\n", "BT /F1 24 Tf 20 40 Td (Marker) Tj ET");

        std::string out, err;
        EXPECT_EQ(testsupport::run({"qpdf", "--check", "--password=" + c.user, pdf.string()}, &out, &err), 0)
            << out << err;
        // A blank owner password falls back to the user password, as the handler does.
        const std::string owner = c.owner.find_first_not_of(' ') == std::string::npos ? c.user : c.owner;
        EXPECT_EQ(testsupport::run({"qpdf", "--show-encryption", "--password=" + owner, pdf.string()}, &out, &err), 0)
            << err;
        EXPECT_NE(out.find(c.revision), std::string::npos) << out;
        EXPECT_NE(out.find(c.permissions), std::string::npos) << out;
        // Opened with the owner password, qpdf recovers and prints the user password.
        EXPECT_NE(out.find("User password = " + c.user + "\n"), std::string::npos) << out;

        EXPECT_EQ(testsupport::run({"qpdf", "--show-object=6", "--password=" + c.user, pdf.string()}, &out, &err), 0)
            << err;
        // qpdf prints the decrypted title escaped again, which shows the decrypted bytes were the
        // original ones.
        EXPECT_NE(out.find("/Title (Secret \\(title\\)\\r\\n)"), std::string::npos) << out;

        // poppler must extract the page text both with the user password and with the owner
        // password.
        EXPECT_EQ(testsupport::run({"pdftotext", "-upw", c.user, pdf.string(), "-"}, &out, &err), 0) << err;
        EXPECT_NE(out.find("Marker"), std::string::npos) << out;
        EXPECT_EQ(testsupport::run({"pdftotext", "-opw", owner, pdf.string(), "-"}, &out, &err), 0) << err;
        EXPECT_NE(out.find("Marker"), std::string::npos) << out;

        // With a user password set, a wrong password must make the check fail.
        if (!c.user.empty()) {
            EXPECT_NE(testsupport::run({"qpdf", "--check", "--password=wrong", pdf.string()}, &out, &err), 0);
        }
    }
}

}  // namespace
