#pragma once
// A document with one open page into which the tests import pages of template files kept
// on the fake drive c:, and page images of any page of a PDF file for pixel comparisons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "pdf/core/Foliomat.h"
#include "tests/support/FoliomatTestAccess.h"
#include "tests/support/PageFixture.h"
#include "tests/support/TestSupport.h"

namespace importtest {

namespace fs = std::filesystem;

struct ImportFixture : testsupport::PageFixture {
    /// Writes a template under c:\qorn\coge\ and returns its program path.
    std::string put(const std::string& name, const std::string& bytes) {
        testsupport::writeFile(disk(name), bytes);
        return "c:\\qorn\\coge\\" + name;
    }
    fs::path disk(const std::string& name) { return fake.drive('c') / "qorn" / "coge" / name; }

    int32_t lastObject() const { return foliomat::FoliomatTestAccess::lastObject(pdf); }
    foliomat::InputDocRecord& inputDoc(int index) {
        return foliomat::FoliomatTestAccess::reader(pdf).inputDocTable().inputDocs.at(static_cast<size_t>(index));
    }

    /// The four lines that draw imported page `page` of input document `doc`.
    std::vector<std::string> drawing(const std::string& matrix, int doc = 1, int page = 1) const {
        return {"q", matrix, "/" + prefix() + "PDF_" + std::to_string(doc) + "." + std::to_string(page) + " Do", "Q"};
    }
};

/// The bytes between "n 0 obj" + LF and "endobj" of the last object n in a file.
inline std::string objectBody(const std::string& file, int32_t number) {
    const std::string head = "\n" + std::to_string(number) + " 0 obj\n";
    const size_t at = file.rfind(head);
    if (at == std::string::npos) return "<no object " + std::to_string(number) + ">";
    const size_t start = at + head.size();
    return file.substr(start, file.find("endobj", start) - start);
}

/// How often `part` occurs in `text`.
inline int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

/// One page of a PDF file as pdftoppm renders it, as RGB pixels.
class PageImage {
public:
    PageImage(const fs::path& pdf, int page, int dpi, const std::string& password = "") {
        const fs::path prefix = pdf.parent_path() / ("render-" + pdf.stem().string() + "-" + std::to_string(page));
        std::vector<std::string> argv = {"pdftoppm",           "-r", std::to_string(dpi),  "-f",
                                         std::to_string(page), "-l", std::to_string(page), "-singlefile"};
        if (!password.empty()) argv.insert(argv.end(), {"-upw", password});
        argv.insert(argv.end(), {pdf.string(), prefix.string()});
        std::string err;
        EXPECT_EQ(testsupport::run(argv, nullptr, &err), 0) << err;
        const std::string ppm = testsupport::readFile(prefix.string() + ".ppm");
        std::istringstream in(ppm);
        std::string magic;
        int maxValue = 0;
        in >> magic >> m_width >> m_height >> maxValue;
        if (magic != "P6" || maxValue != 255 || !in) {
            ADD_FAILURE() << "no image of page " << page << " of " << pdf;
            m_width = m_height = 0;
            return;
        }
        m_pixels = ppm.substr(static_cast<size_t>(in.tellg()) + 1);
        EXPECT_EQ(m_pixels.size(), static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 3);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Channel c (0 red, 1 green, 2 blue) of the pixel in column x, row y from the top left.
    int at(int x, int y, int c) const {
        return static_cast<unsigned char>(
            m_pixels[(static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3 +
                     static_cast<size_t>(c)]);
    }
    /// The pixel as "r,g,b".
    std::string rgb(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return "outside";
        return std::to_string(at(x, y, 0)) + "," + std::to_string(at(x, y, 1)) + "," + std::to_string(at(x, y, 2));
    }
    /// The share of pixels that are not white.
    double inkedFraction() const {
        size_t inked = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (at(x, y, 0) < 200 || at(x, y, 1) < 200 || at(x, y, 2) < 200) ++inked;
        return m_width == 0 ? 0 : static_cast<double>(inked) / (static_cast<double>(m_width) * m_height);
    }

private:
    int m_width = 0, m_height = 0;
    std::string m_pixels;
};

/// Both images have the same size and differ by more than `tolerance` in some channel in
/// at most `share` of their pixels.
inline ::testing::AssertionResult looksTheSame(const PageImage& a, const PageImage& b, int tolerance = 48,
                                               double share = 0.002) {
    if (a.width() != b.width() || a.height() != b.height() || a.width() == 0)
        return ::testing::AssertionFailure()
               << "sizes " << a.width() << "x" << a.height() << " and " << b.width() << "x" << b.height();
    size_t differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < 3; ++c)
                if (std::abs(a.at(x, y, c) - b.at(x, y, c)) > tolerance) {
                    ++differing;
                    break;
                }
    const double found = static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
    if (found <= share) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels (" << found * 100 << "%) differ";
}

}  // namespace importtest
