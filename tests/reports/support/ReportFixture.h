#pragma once
// A scratch installation for the report programs: a fake drive C with the drive file and
// the exports, a data drive with the templates, the program's folder, and what the programs
// left behind: the message boxes, the log, the viewer's calls and the PDF with its pages
// read back through qpdf and pdftotext.
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "reports/common/ReportSession.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RecordingOutputCalls.h"
#include "tests/support/TestSupport.h"

namespace reporttest {

/// One text drawn on a page: font size, position in points within the drawing space that
/// was current, and the text.
struct DrawnText {
    float size;
    double x, y;
    std::string text;
};

struct ReportFixture {
    explicit ReportFixture(std::string title = "Test");

    testsupport::FakePlatform fake;
    std::filesystem::path programDir;
    std::ostringstream log;
    testsupport::RecordingOutputCalls outputCalls;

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

/// A report program started as a process of its own, as a user starts it: its drives
/// (QORN_DOSDEVICES), its program folder (QORN_PROGRAM_DIR) and no viewer (QORN_VIEWER=none);
/// its standard error kept in `errors`.
testsupport::ProgramRun startReportProgram(const std::filesystem::path& executable,
                                           const std::filesystem::path& dosdevices,
                                           const std::filesystem::path& programDir, std::filesystem::path errors,
                                           testsupport::ProgramRun::Options options = {});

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
