// The object copier alone: a reader over a hand-written file and an object writer into a
// scratch file.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PdfFixtures.h"
#include "pdf/core/ObjectWriter.h"
#include "pdf/core/SecurityHandler.h"
#include "pdf/core/TextTools.h"
#include "pdf/reader/ObjectCopier.h"
#include "pdf/reader/PdfReader.h"
#include "platform/RuntimeError.h"
#include "tests/support/TestSupport.h"

namespace {

using foliomat::ObjectCopier;
using pdffixtures::PdfWriter;

// A file whose objects 10 to 10 + length - 1 form a chain through /Next, and object 5, a
// dictionary that refers twice to 6.
std::string chainFile(int length) {
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    w.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
    w.object(5, "<< /A 6 0 R /B 6 0 R >>");
    w.object(6, "(Sei)");
    // Each object but the last points to the next, so the chain from 10 is length objects deep;
    // with length 3 it runs 10 -> 11 -> 12, and 12 is an empty dictionary.
    for (int n = 10; n < 10 + length; ++n)
        w.object(n, n + 1 < 10 + length ? "<< /Next " + std::to_string(n + 1) + " 0 R >>" : "<< >>");
    w.xrefTable("/Root 1 0 R");
    return w.bytes();
}

struct CopierHarness {
    explicit CopierHarness(const std::string& file, size_t maxDepth = ObjectCopier::kMaxDepth)
        : reader(platform.drives, platform.messages, "Test", nullptr) {
        testsupport::writeFile(platform.drive('c') / "in.pdf", file);
        reader.getInfo("c:\\in.pdf");
        reader.openCurrentFile();
        writer.open(platform.root / "out.txt", false);
        // The copier is built only after the file is open, because it takes the reader's current
        // document; the optional lets that wait until the constructor body.
        copier.emplace(reader.objects(), reader.tokens(), *reader.currentDocument(), writer, security, maxDepth);
    }
    ~CopierHarness() {
        reader.closeFile();
        writer.close();
    }
    std::string written() {
        // The writer is closed before its scratch file is read back.
        writer.close();
        return testsupport::readFile(platform.root / "out.txt");
    }

    testsupport::FakePlatform platform;
    foliomat::PdfReader reader;
    foliomat::ObjectWriter writer;
    foliomat::SecurityHandler security;
    std::optional<ObjectCopier> copier;
};

TEST(ObjectCopierTest, RewritesEveryReferenceAndCopiesEachObjectOnce) {
    CopierHarness h(chainFile(3));
    std::string text = "[5 0 R 6 0 R 12 0 R]";
    h.copier->copyReferencedObjects(text);
    // Referenced objects are written before the one that refers to them, so 6 becomes 1 and 5
    // becomes 2; the second use of 6 reuses 1, and 12 takes 3.
    EXPECT_EQ(text, "[2 0 R 1 0 R 3 0 R]");
    EXPECT_EQ(h.written(),
              "1 0 obj\n(Sei) \nendobj\n"
              "2 0 obj\n<< /A 1 0 R /B 1 0 R >> \nendobj\n"
              "3 0 obj\n<< >> \nendobj\n");
    // The new number is kept in the input table's entry for the object.
    EXPECT_EQ(h.reader.currentDocument()->xrefTable.at(12).outputObject, 3);
}

TEST(ObjectCopierTest, ChainsDeeperThanTheLimitEndWithError28) {
    // With a limit of 10, the chain from 10 runs through 21, twelve objects, so it fails; from 12
    // it is exactly ten objects (12 to 21), which the limit allows.
    CopierHarness h(chainFile(12), 10);
    std::string text = "<< /C 10 0 R >>";
    EXPECT_EQ(testsupport::errorOf([&] { h.copier->copyReferencedObjects(text); }), 28);
    EXPECT_EQ(h.writer.lastObject(), 0);      // nothing was written before the limit
    std::string shorter = "<< /C 12 0 R >>";  // a chain of ten is copied
    h.copier->copyReferencedObjects(shorter);
    // Written deepest first, 21 becomes 1 and so on down to 12, the tenth written, as 10.
    EXPECT_EQ(shorter, "<< /C 10 0 R >>");
}

TEST(ObjectCopierTest, EncryptStringsKeepsEverythingElse) {
    foliomat::SecurityHandler security;
    (void)security.SetProtection(4, "o", "u", "seed");
    const std::string text = "<< /A (x\\(y\\)) /B <4 1> /C [(a) <<>>] /D /Name /E (n(e)st\\101\\n\\q) >>";
    // Strings are turned into their bytes before encryption: escaped parentheses lose their
    // backslash, hex <4 1> gives A, octal \101 gives A, \n a line feed and \q just q; names,
    // arrays and dictionaries pass unchanged.
    const std::string encrypted = ObjectCopier::encryptStrings(text, 7, security);
    int32_t object = 7;
    // The expected form encrypts each string's bytes for object 7, escapes them and writes them as
    // a literal, hex strings included.
    auto literal = [&](const std::string& plain) {
        return "(" + foliomat::EscapeString(security.encryptForObject(plain, object, 7)) + ")";
    };
    EXPECT_EQ(encrypted, "<< /A " + literal("x(y)") + " /B " + literal("A") + " /C [" + literal("a") +
                             " <<>>] /D /Name /E " + literal("n(e)stA\nq") + " >>");
}

}  // namespace
