// Protected documents as qpdf and poppler see them.
#include <gtest/gtest.h>

#include "pdf/core/Foliomat.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using foliomat::Foliomat;
using testsupport::FakePlatform;
using testsupport::run;

namespace {

// One parameter set for the document test: the mode passed to SetProtection, the owner and user
// passwords, and two pieces of qpdf's --show-encryption output that must be found: the revision
// line and the decimal /P value.
struct Case {
    int32_t mode;
    std::string owner, user;
    std::string expectedBits;   // qpdf --show-encryption "R = ..." line
    std::string expectedP;
};

// Builds a two-page document whose title and author hold parentheses and a backslash, so they pass
// through string escaping before encryption. SetProtection comes before BeginDoc, while no stream
// has been written yet. The second BeginPage is followed directly by EndDoc.
fs::path writeProtected(FakePlatform& fake, const Case& c, const std::string& name) {
    Foliomat pdf(fake.services());
    pdf.SetDocProperty("Titolo riservato (prova)", "Oggetto", "Autore \\ uno");
    pdf.SetProtection(c.mode, c.owner, c.user);
    fs::path path = fake.root / name;
    pdf.BeginDoc(path.string());
    pdf.SetFont("CourierNew", 10, 1, 0);
    pdf.SetLabel(1, "Pag-");
    pdf.BeginPage();
    pdf.EndPage();
    pdf.BeginPage();
    pdf.EndDoc();
    return path;
}

// Lets gtest name a failing parameter by its mode and passwords.
void PrintTo(const Case& c, std::ostream* os) { *os << "mode " << c.mode << " owner '" << c.owner << "' user '" << c.user << "'"; }

}  // namespace

class ProtectedDocument : public ::testing::TestWithParam<Case> {};

// The file must pass qpdf's check with the user password. It must then decrypt with either
// password to a valid file that keeps the title, author and page labels.
TEST_P(ProtectedDocument, OpensWithEitherPasswordAndDecryptsToThePlainFile) {
    const Case& c = GetParam();
    FakePlatform fake;
    fs::path path = writeProtected(fake, c, "protected.pdf");
    std::string report, err;
    EXPECT_EQ(run({"qpdf", "--check", "--password=" + c.user, path.string()}, &report, &err), 0) << report << err;

    std::string enc;
    run({"qpdf", "--show-encryption", "--password=" + c.user, path.string()}, &enc);
    EXPECT_NE(enc.find(c.expectedBits), std::string::npos) << enc;
    EXPECT_NE(enc.find("P = " + c.expectedP), std::string::npos) << enc;

    // A blank owner password stands for the user password, so the owner-less cases open with the
    // user password both times.
    const std::string owner = c.owner.empty() ? c.user : c.owner;
    for (const std::string& password : {c.user, owner}) {
        fs::path plain = fake.root / ("plain-" + std::to_string(&password == &c.user) + ".pdf");
        ASSERT_EQ(run({"qpdf", "--decrypt", "--password=" + password, path.string(), plain.string()}, nullptr, &err), 0)
            << err;
        EXPECT_EQ(testsupport::qpdfCheck(plain, &report), 0) << report;
        EXPECT_EQ(testsupport::pdfinfoField(plain, "Title"), "Titolo riservato (prova)");
        EXPECT_EQ(testsupport::pdfinfoField(plain, "Author"), "Autore \\ uno");
        EXPECT_EQ(testsupport::pdfinfoField(plain, "Encrypted"), "no");
        std::string content;
        // The content stream is read from the encrypted file itself, decrypted and unfiltered by
        // qpdf. "1 0 0 -1 0 842 cm" flips the y axis, so that y grows downward from the top of an
        // 842-point page.
        run({"qpdf", "--password=" + password, "--show-object=6", "--filtered-stream-data", path.string()}, &content);  // object 4 is the font
        EXPECT_EQ(content, "1 0 0 -1 0 842 cm \r");
        std::string labels;
        run({"qpdf", "--json", "--json-key=qpdf", plain.string()}, &labels);
        EXPECT_NE(labels.find("Pag-"), std::string::npos);
    }
    // With a user password set, pdfinfo given no password must fail, and so no title can be read.
    if (!c.user.empty()) {
        std::string out, err;
        EXPECT_NE(run({"pdfinfo", path.string()}, &out, &err), 0) << "opened without the user password";
        EXPECT_EQ(testsupport::pdfinfoField(path, "Title"), "<no Title>");
    }
}

// The /P values follow the mode bits: 40-bit keys start from -64, so 4+16 gives -44. 128-bit keys
// start from -3904, so 4096+4+2048 gives -1852 and 4096+4 gives -3900.
INSTANTIATE_TEST_SUITE_P(
    KeyLengthsAndPasswords, ProtectedDocument,
    ::testing::Values(Case{0, "padrone", "utente", "R = 2", "-64"}, Case{4 + 16, "", "utente", "R = 2", "-44"},
                      Case{4096 + 4 + 2048, "padrone", "utente", "R = 3", "-1852"},
                      Case{4096, "", "segreto", "R = 3", "-3904"}, Case{4096 + 4, "padrone", "", "R = 3", "-3900"}));

// Mode bit 4096 chooses 128-bit keys, which need a PDF 1.4 header and /V 2 /R 3 with an explicit
// /Length.
TEST(Protection, Uses128BitKeysFromPdf14) {
    FakePlatform fake;
    fs::path path = writeProtected(fake, {4096, "o", "u", "", ""}, "v.pdf");
    std::string pdf = testsupport::readFile(path);
    EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.4\n");
    EXPECT_NE(pdf.find("/V 2 /R 3 /Length 128 >>"), std::string::npos);
    EXPECT_NE(pdf.find("/Encrypt "), std::string::npos);
    // The password is nowhere in the file.
    EXPECT_EQ(pdf.find("padrone"), std::string::npos);
}

// SetProtection is refused with error 5 in two cases: once a content stream has been written, and
// in archival mode. Either way both files must come out unencrypted and still pass qpdf's check.
TEST(Protection, RefusedAndRecordedOnceAStreamIsWrittenAndInArchivalMode) {
    FakePlatform fake;
    {
        Foliomat pdf(fake.services());
        pdf.BeginDoc((fake.root / "late.pdf").string());
        pdf.BeginPage();
        pdf.EndPage();  // writes the page's content stream
        // EndPage has already written a stream, so it is too late to encrypt every stream with its
        // object key.
        pdf.SetProtection(4096, "o", "u");
        EXPECT_EQ(pdf.ErrNumber(), 5);
        EXPECT_EQ(pdf.ErrSource(), "Foliomat.SetProtection");
        pdf.EndDoc();
    }
    {
        Foliomat pdf(fake.services());
        // Archival mode is set first, and protection is refused before the document even begins.
        pdf.SetPDFa(true);
        pdf.SetProtection(0, "o", "u");
        EXPECT_EQ(pdf.ErrNumber(), 5);
        pdf.BeginDoc((fake.root / "archival.pdf").string());
        pdf.EndDoc();
    }
    for (const char* name : {"late.pdf", "archival.pdf"}) {
        EXPECT_EQ(testsupport::readFile(fake.root / name).find("/Encrypt"), std::string::npos) << name;
        EXPECT_EQ(testsupport::pdfinfoField(fake.root / name, "Encrypted"), "no") << name;
        EXPECT_EQ(testsupport::qpdfCheck(fake.root / name), 0) << name;
    }
}

// Abort after SetProtection turns protection off, so the document begun afterwards is written
// unencrypted.
TEST(Protection, AbortTurnsItOff) {
    FakePlatform fake;
    Foliomat pdf(fake.services());
    pdf.SetProtection(0, "o", "u");
    pdf.Abort();
    pdf.BeginDoc((fake.root / "plain.pdf").string());
    pdf.EndDoc();
    EXPECT_EQ(testsupport::pdfinfoField(fake.root / "plain.pdf", "Encrypted"), "no");
}
