// Invoices far larger than usual: one that is still an invoice is read like any other; a file
// far beyond any invoice's size, or one whose texts do not fit in memory, is refused in a box
// and leaves the window as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "invoiceimport/FrmMain.h"
#include "tests/invoiceimport/InvoiceBuilder.h"
#include "tests/invoiceimport/PackageBuilder.h"
#include "tests/invoiceimport/PellironFixture.h"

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
    int result[2];
    ASSERT_EQ(::pipe(result), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Room for this process as it is and 32 MB more: the file's 100 MB do not fit.
        std::ifstream status("/proc/self/status");
        long kb = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0) kb = std::stol(line.substr(7));
        const rlimit limit{static_cast<rlim_t>(kb + (32 << 10)) << 10, RLIM_INFINITY};
        ::setrlimit(RLIMIT_AS, &limit);
        f.read("grande.xml");
        const bool refused = f.messages() ==
                                 std::vector<std::string>{
                                     "Il file grande.xml non si puo' leggere: la memoria non basta "
                                     "per i suoi 100 MB\r\nChiudere altri programmi e riprovare, o "
                                     "selezionare altro File Fattura Elettronica"} &&
                             f.window() == before;
        const char answer = refused ? 'y' : 'n';
        (void)!::write(result[1], &answer, 1);
        ::_exit(0);
    }
    ::close(result[1]);
    char answer = 0;
    EXPECT_EQ(::read(result[0], &answer, 1), 1) << "the reading ended the program";
    ::close(result[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(answer, 'y');
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
#endif
}
