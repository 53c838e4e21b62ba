/*
 * Runs the qpdf and pdfinfo command-line tools through run and returns their output, and finds
 * test data and golden files under QORN_TEST_DATA_DIR.
 */
#include "tests/support/PdfTools.h"

#include <cstdlib>
#include <sstream>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace testsupport {

std::string qpdfStreamData(const fs::path& pdf, int number) {
    std::string out;
    run({"qpdf", "--show-object=" + std::to_string(number), "--filtered-stream-data", pdf.string()}, &out);
    return out;
}

std::string pdfinfo(const fs::path& pdf, const std::string& extra) {
    std::vector<std::string> args = {"pdfinfo"};
    std::istringstream words(extra);
    // `extra` is split at white space, so no single argument can contain a space.
    for (std::string w; words >> w;) args.push_back(w);
    args.push_back(pdf.string());
    std::string out;
    run(args, &out);
    return out;
}

std::string pdfinfoField(const fs::path& pdf, const std::string& field) {
    std::istringstream lines(pdfinfo(pdf));
    for (std::string line; std::getline(lines, line);) {
        // rfind at position 0 tests for the prefix. For a line "Title:   Report", the spaces after
        // the colon are stripped, giving "Report".
        if (line.rfind(field + ":", 0) == 0) {
            std::string value = line.substr(field.size() + 1);
            size_t b = value.find_first_not_of(' ');
            return b == std::string::npos ? "" : value.substr(b);
        }
    }
    // A missing field gives a marker that names it, so a failing comparison shows which field was
    // absent.
    return "<no " + field + ">";
}

fs::path testData(const std::string& relativePath) { return fs::path(QORN_TEST_DATA_DIR) / relativePath; }

bool matchesGolden(const std::string& relativePath, const std::string& actual) {
    fs::path path = testData(relativePath);
    // With the variable set, the file is rewritten and the result always counts as a match.
    if (std::getenv("QORN_UPDATE_GOLDEN")) {
        writeFile(path, actual);
        return true;
    }
    // A missing golden file counts as a mismatch.
    return fs::exists(path) && readFile(path) == actual;
}

}  // namespace testsupport
