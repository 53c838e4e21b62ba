#pragma once
// A scratch installation for the report programs: a fake drive C with the drive file and
// the exports, a data drive with the templates, the program's folder, and what the programs
// left behind: the message boxes, the log, the viewer's calls and the PDF with its pages
// read back through qpdf and pdftotext.
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "reports/common/ReportSession.h"
#include "tests/support/TestSupport.h"

namespace reporttest {

/// One text drawn on a page: font size, position in points within the drawing space that
/// was current, and the text.
struct DrawnText {
    float size;
    double x, y;
    std::string text;
};

/// The real calls of an output file's life, each recorded as one line with names in their
/// folder ("create stem ALFA .pdf.1.tmp", "sync", "close", "rename stem ALFA .pdf.1.tmp stem
/// ALFA .pdf", "rename keeping ..." for the rename that keeps an existing name (with the error
/// number when it refuses), "sync folder COPIEPDF", "remove ..."). The names' unique parts are 1, 2, ...
/// The call named by `failing` ("sync", "rename", "sync folder", "create") fails with
/// `failWith` instead of being made; `noOpenFilePath` makes the writer open the name.
struct RecordingOutputCalls : reports::OutputCalls {
    std::vector<std::string> calls;
    std::string failing;
    int failWith = 0;
    bool noOpenFilePath = false;

    int createNew(const std::filesystem::path& path, int& fd) override;
    std::filesystem::path pathOf(int fd) override;
    int sync(int fd) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int syncFolder(const std::filesystem::path& folder) override;
    int remove(const std::filesystem::path& path) override;
    void close(int fd) override;
    std::string uniquePart() override { return std::to_string(++m_drawn); }

private:
    bool fails(const std::string& call, const std::string& line, int& err);
    int m_drawn = 0;
};

struct ReportFixture {
    explicit ReportFixture(std::string title = "Test");

    testsupport::FakePlatform fake;
    std::filesystem::path programDir;
    std::ostringstream log;
    RecordingOutputCalls outputCalls;

    /// The environment of one run.
    reports::ReportEnvironment environment();

    /// c:\disco.ute naming `drive` as the data drive, or holding `record` as it is.
    void putDiskFile(char drive = 'D');
    void putDiskRecord(const std::string& record);
    /// A file on drive C under qorn, e.g. "regd.tmp".
    void putExport(const std::string& name, const std::string& bytes);
    /// A listing template on the data drive (\qorn\coge\<name>) carrying `marker`.
    void putTemplate(const std::string& name = "vuoto.pdf", const std::string& marker = "MODELLOVUOTO",
                     char drive = 'D');

    /// The output folder and a file in it.
    std::filesystem::path output(const std::string& name) const { return programDir / "COPIEPDF" / name; }
    /// The only PDF in the output folder (empty when there is none or several).
    std::filesystem::path onlyOutput() const;
};

/// While it lives, files are opened as an ordinary user opens them (user and group 65534)
/// when the tests run as root, so that permissions hold; the fixture's folders are opened
/// to that user (its program folder may be written). Does nothing for an ordinary user.
class AsOrdinaryUser {
public:
    explicit AsOrdinaryUser(const ReportFixture& f);
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    std::optional<testsupport::OrdinaryUser> m_user;
};

/// Texts drawn on each page (page contents in page order), read back through qpdf.
std::vector<std::vector<DrawnText>> drawnTexts(const std::filesystem::path& pdf);

/// The lines of page `page` as pdftotext -layout gives them, trimmed, empty lines dropped.
std::vector<std::string> pageLines(const std::filesystem::path& pdf, int page);

/// The number of pages.
int pageCount(const std::filesystem::path& pdf);

/// The text with every run of blanks made one blank and no blank at either end: pdftotext
/// does not keep the number of blanks between words.
std::string squeezed(std::string_view text);

/// Whether `lines` holds a line equal to `line`, or containing it when `partial`, blanks
/// compared as by squeezed().
bool hasLine(const std::vector<std::string>& lines, const std::string& line, bool partial = false);

/// Points from centimetres, as the writer scales user units.
double points(double cm);
/// Centimetres from points: where a drawn text lies in the writer's user units.
double centimetres(double pt);

/// The words of a line: its runs of characters between blanks.
std::vector<std::string> words(const std::string& line);

}  // namespace reporttest
