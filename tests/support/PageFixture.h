#pragma once
// A document with one open page whose content lines the tests read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf/core/Foliomat.h"
#include "tests/support/FoliomatTestAccess.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

struct PageFixture {
    FakePlatform fake;
    foliomat::Foliomat pdf{fake.services()};
    std::filesystem::path path = fake.root / "out.pdf";
    size_t seen = 0;  // bytes of page content already returned by newLines()

    /// Opens the document and a page.
    void open() {
        pdf.BeginDoc(path.string());
        pdf.BeginPage();
        seen = 0;
    }

    /// The operator lines appended to the page since the last call.
    std::vector<std::string> newLines() {
        const std::string_view content = foliomat::FoliomatTestAccess::pageContent(pdf);
        std::vector<std::string> lines;
        const std::string part(content.substr(seen));
        seen = content.size();
        size_t pos = 0;
        while (pos < part.size()) {
            // Every line is written with a CR in front of it.
            size_t next = part.find('\r', pos + 1);
            if (next == std::string::npos) next = part.size();
            lines.push_back(part.substr(pos + 1, next - pos - 1));
            pos = next;
        }
        return lines;
    }

    /// The resource prefix of the document ("A800000+" with the fixed random numbers).
    std::string prefix() const { return foliomat::FoliomatTestAccess::resourcePrefix(pdf); }

    /// Ends the document; the file must pass qpdf --check.
    std::string finish() {
        pdf.EndDoc();
        std::string report;
        const int status = qpdfCheck(path, &report);
        EXPECT_EQ(status, 0) << report;
        return readFile(path);
    }
};

}  // namespace testsupport
