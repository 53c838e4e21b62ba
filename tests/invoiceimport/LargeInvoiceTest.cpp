// Invoices far larger than usual: one that is still an invoice is read like any other; a file
// far beyond any invoice's size, or one whose texts do not fit in memory, is refused in a box
// and leaves the window as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <cstdlib>

#include "invoiceimport/FrmMain.h"
#include "tests/invoiceimport/InvoiceBuilder.h"
#include "tests/invoiceimport/PackageBuilder.h"
#include "tests/invoiceimport/PellironFixture.h"
#include "tests/support/FollowedChild.h"

namespace fs = std::filesystem;

namespace {

using Reading = pellirontest::ChosenInvoices;

// An invoice whose attachment makes it `megabytes` large, on one line.
std::string invoiceOf(int megabytes) {
    pellirontest::InvoiceXml invoice;
    invoice.afterBody = "<Allegati><NomeAttachment>ordine.pdf</NomeAttachment><Attachment>" +
                        std::string(static_cast<size_t>(megabytes) << 20, 'Q') + "</Attachment></Allegati>";
    return pellirontest::onOneLine(pellirontest::invoiceXml(invoice));
}

// What a reading in a child process leaves for the test to see: its boxes, a line each, then
// whether the window is as it was `before`.
std::string shownAfter(const Reading& f, const std::vector<std::string>& before) {
    return f.messageLines() + (f.window() == before ? "the window as before" : "the window changed");
}

}  // namespace

TEST(LargeInvoice, AnInvoiceWithALargeAttachmentIsReadLikeAnyOther) {
    Reading f;
    testsupport::writeFile(f.folder / "IT09876543210_00042.xml", invoiceOf(20));
    f.read("IT09876543210_00042.xml");
    EXPECT_TRUE(f.messages().empty());
    EXPECT_EQ(f.tx(3), "Idraulica Bianchi S.r.l.");
    EXPECT_EQ(f.tx(20), "42/A");
    EXPECT_EQ(f.tx(57), "1100.00");
    EXPECT_EQ(f.frm.Text5.text(), "IT09876543210_00042.tmp");
}

// A file far larger than any invoice is refused before it is read (the file here holds no data
// on disk: its size is all there is of it).
TEST(LargeInvoice, AFileFarBeyondAnyInvoicesSizeIsRefusedInABox) {
    Reading f;
    const std::vector<std::string> before = f.afterAnInvoice();
    testsupport::writeFile(f.folder / "archivio.xml", "");
    fs::resize_file(f.folder / "archivio.xml", 300ull << 20);
    f.read("archivio.xml");
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Il file archivio.xml e' troppo grande per una fattura "
                                                     "elettronica: 300 MB, oltre i 256 MB che il programma legge\r\n"
                                                     "Selezionare altro File Fattura Elettronica"});
    EXPECT_EQ(f.window(), before);
    EXPECT_FALSE(fs::exists(f.folder / "archivio.tmp"));
}

// The size in the box is in megabytes rounded up, so that a file one byte past the limit is
// told as past it; a file of exactly the limit is read (here one of zero bytes: no XML file).
TEST(LargeInvoice, OneBytePastTheLimitIsToldAsMore) {
    struct Case {
        int64_t size;
        const char* says;
    };
    const Case cases[] = {
        {(256ll << 20) + 1,
         "e' troppo grande per una fattura elettronica: 257 MB, oltre i 256 MB che il programma legge"},
        {256ll << 20, "non e' un file XML: non contiene alcun elemento"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Reading f;
        testsupport::writeFile(f.folder / "archivio.xml", "");
        fs::resize_file(f.folder / "archivio.xml", static_cast<uintmax_t>(c.size));
        f.read("archivio.xml");
        EXPECT_EQ(f.messages(), std::vector<std::string>{"Il file archivio.xml " + std::string(c.says) +
                                                         "\r\nSelezionare altro File Fattura Elettronica"});
    }
}

// An invoice that grows past the limit after its size was looked at (another program writes on
// meanwhile: the test holds the reading at its first read of the file, and grows the file) is
// refused as too large, not read cut short at the limit.
TEST(LargeInvoice, AFileThatGrowsPastTheLimitWhileItIsReadIsRefused) {
    Reading f;
    const std::vector<std::string> before = f.afterAnInvoice();
    const std::string invoice = pellirontest::invoiceXml({});
    const fs::path file = f.folder / "crescente.xml";
    testsupport::writeFile(file, invoice);
    const std::string shown = testsupport::inFollowedChild(
        [&] {
            f.read("crescente.xml");
            return shownAfter(f, before);
        },
        [&](testsupport::FollowedChild& followed) {
            // The read that sees the file as long as it was when its size was looked at.
            ASSERT_TRUE(followed.runUntil([&](const testsupport::SystemCall& call) {
                return call.entry && call.number == SYS_pread64 && call.args[2] == invoice.size() + 1;
            })) << "the reading never read the file";
            fs::resize_file(file, (256ull << 20) + 1);
        });
    EXPECT_EQ(shown,
              "Il file crescente.xml e' troppo grande per una fattura elettronica: 257 MB, oltre i 256 MB che il "
              "programma legge\r\nSelezionare altro File Fattura Elettronica\nthe window as before");
    EXPECT_FALSE(fs::exists(f.folder / "crescente.tmp"));
}

// Memory that runs short while a file is read ends the reading in a box, not the program. The
// address sanitizer ends a program whose allocation fails instead of throwing std::bad_alloc,
// so this runs in a build without it.
TEST(LargeInvoice, AFileThatCannotBeReadIntoMemoryIsRefusedInABox) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer ends the program on a failed allocation";
#else
    Reading f;
    const std::vector<std::string> before = f.afterAnInvoice();
    // 100 MB that hold no data on disk: reading them needs the memory all the same.
    testsupport::writeFile(f.folder / "grande.xml", "");
    fs::resize_file(f.folder / "grande.xml", 100 << 20);
    const std::string shown = testsupport::inChildProcess([&] {
        // Room for this process as it is and 32 MB more: the file's 100 MB do not fit.
        const long kb = std::atol(testsupport::processStatus("VmSize").c_str());
        const rlimit limit{static_cast<rlim_t>(kb + (32 << 10)) << 10, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        f.read("grande.xml");
        return shownAfter(f, before);
    });
    EXPECT_EQ(shown,
              "Il file grande.xml non si puo' leggere: la memoria non basta per i suoi 100 MB\r\nChiudere altri "
              "programmi e riprovare, o selezionare altro File Fattura Elettronica\nthe window as before");
#endif
}
