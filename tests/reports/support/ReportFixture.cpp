/*
 * Provides the shared fixture and helpers for report tests. A fake system gives drive c and a
 * program folder; putDiskFile, putExport and putTemplate write the program's inputs onto its
 * drives, and environment() gives a report the fake's services, the program folder and the
 * fixture's log and output calls. After a run, the helpers read the PDF back: drawnTexts parses
 * the content streams that qpdf prints, pageLines goes through pdftotext, and squeezed and hasLine
 * compare text while ignoring runs of spaces. startReportProgram and AsOrdinaryUser cover a
 * program run as a separate process, possibly under user 65534.
 */
#include "tests/reports/support/ReportFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Text.h"
#include "tests/support/PdfTools.h"
#include "tools/samples/FixedRecord.h"
#include "tools/samples/RegisterSample.h"
#include "tools/samples/SampleTemplates.h"

namespace fs = std::filesystem;

namespace reporttest {

// The program folder is made inside the fake's root, so it goes away with the fake.
ReportFixture::ReportFixture(std::string title) : fake(std::move(title)), programDir(fake.root / "program") {
    fs::create_directories(programDir);
    fake.drive('c');
}

// The environment holds the addresses of log and outputCalls, so it must not outlive the fixture.
reports::ReportEnvironment ReportFixture::environment() {
    return reports::ReportEnvironment{fake.services(), programDir, &log, &outputCalls};
}

// The drive letter goes into the content of disco.ute, which is always written on drive c.
void ReportFixture::putDiskFile(char drive) {
    putDiskRecord(samples::diskFile(drive));
}

void ReportFixture::putDiskRecord(const std::string& record) {
    testsupport::writeFile(fake.drive('c') / "disco.ute", record);
}

// Exports go to c:\qorn, the folder the program's messages name, such as C:\qorn\giod.tmp.
void ReportFixture::putExport(const std::string& name, const std::string& bytes) {
    testsupport::writeFile(fake.drive('c') / "qorn" / name, bytes);
}

void ReportFixture::putTemplate(const std::string& name, const std::string& marker, char drive) {
    samples::writeListingTemplate(fake.drive(drive) / "qorn" / "coge" / name, marker);
}

// Returns an empty path when COPIEPDF holds no file, several files, or cannot be read; ec stops
// the iterator from throwing.
fs::path ReportFixture::onlyOutput() const {
    fs::path found;
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(programDir / "COPIEPDF", ec)) {
        found = entry.path();
        ++count;
    }
    return count == 1 ? found : fs::path();
}

testsupport::ProgramRun startReportProgram(const fs::path& executable, const fs::path& dosdevices,
                                           const fs::path& programDir, fs::path errors,
                                           testsupport::ProgramRun::Options options) {
    // Passes the same three variables that ProgramProcess sets.
    return testsupport::ProgramRun(
        {executable.string()},
        {"QORN_DOSDEVICES=" + dosdevices.string(), "QORN_PROGRAM_DIR=" + programDir.string(), "QORN_VIEWER=none"},
        std::move(errors), options);
}

AsOrdinaryUser::AsOrdinaryUser(const ReportFixture& f) {
    // When not root, permissions already hold for the test's own user and nothing is changed.
    if (::geteuid() != 0) return;
    // The fixture's folders are opened to that user first; root keeps its rights for
    // everything else and takes them back at the end.
    fs::permissions(f.fake.root.path(), fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
    // ec keeps a missing program folder from throwing; such a folder is left missing.
    std::error_code ec;  // a program folder that is missing, or a file, stays so
    if (fs::is_directory(f.programDir, ec)) fs::permissions(f.programDir, fs::perms::all);
    m_user.emplace();
}

// Splits on whitespace, and an empty or blank line gives no words.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

namespace {

// A backslash keeps the character after it, turning r and n into CR and LF, so "\(" gives "("; a
// backslash at the very end is kept as it is.
std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return out;
}

// Content lines end in CR, and each "(...) Tj" line takes the size of the last Tf line and the x
// and y of the last Tm line.
std::vector<DrawnText> textsOf(const std::string& content) {
    std::vector<DrawnText> texts;
    float size = 0;
    double x = 0, y = 0;
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line, '\r');) {
        if (line.size() > 3 && line.front() == '(' && line.ends_with(") Tj")) {
            // Five characters are dropped, the opening "(" and the four of ") Tj": "(AB) Tj" gives
            // "AB".
            texts.push_back({size, x, y, unescape(std::string_view(line).substr(1, line.size() - 5))});
            continue;
        }
        const std::vector<std::string> w = words(line);
        // A line such as "/F1 9 Tf" sets the size to 9.
        if (w.size() == 3 && w[2] == "Tf") size = std::stof(w[1]);
        // Of the six numbers before Tm, the fifth and sixth are x and y.
        if (w.size() == 7 && w[6] == "Tm") {
            x = std::stod(w[4]);
            y = std::stod(w[5]);
        }
    }
    return texts;
}

}  // namespace

std::vector<std::vector<DrawnText>> drawnTexts(const fs::path& pdf) {
    std::string out;
    testsupport::run({"qpdf", "--show-pages", pdf.string()}, &out);
    std::vector<std::vector<DrawnText>> pages;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> w = words(line);
        // A line starting with "page" opens a new page, and the indented "N 0 R" lines after it
        // name the streams whose texts go to that page.
        if (!w.empty() && w[0] == "page") pages.emplace_back();
        if (w.size() == 3 && w[1] == "0" && w[2] == "R" && line.starts_with("    ") && !pages.empty()) {
            std::vector<DrawnText> texts = textsOf(testsupport::qpdfStreamData(pdf, std::stoi(w[0])));
            pages.back().insert(pages.back().end(), texts.begin(), texts.end());
        }
    }
    return pages;
}

std::vector<std::string> pageLines(const fs::path& pdf, int page) {
    std::string out;
    const std::string n = std::to_string(page);
    // Runs pdftotext -layout on one page, so columns stay in order across a line.
    testsupport::run({"pdftotext", "-layout", "-f", n, "-l", n, pdf.string(), "-"}, &out);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line, '\n');) {
        for (char& c : line)
            if (c == '\f') c = ' ';
        std::string t = platform::trim(line);
        if (!t.empty()) lines.push_back(t);
    }
    return lines;
}

int pageCount(const fs::path& pdf) {
    // atoi gives 0 when the Pages field is missing or is not a number.
    return std::atoi(testsupport::pdfinfoField(pdf, "Pages").c_str());
}

// Turns each run of spaces into one space and drops spaces at both ends: "  1.000,00   X " gives
// "1.000,00 X".
std::string squeezed(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Both sides are squeezed, so the wanted line may use any spacing; with partial it only has to
// appear somewhere in a line.
bool hasLine(const std::vector<std::string>& lines, const std::string& line, bool partial) {
    const std::string wanted = squeezed(line);
    for (const std::string& l : lines) {
        const std::string have = squeezed(l);
        if (partial ? have.find(wanted) != std::string::npos : have == wanted) return true;
    }
    return false;
}

// 72 points to the inch divided by 2.54 centimetres to the inch gives 28.346457 points to the
// centimetre.
double points(double cm) {
    return cm * 28.346457;
}

double centimetres(double pt) {
    return pt / 28.346457;
}

}  // namespace reporttest
