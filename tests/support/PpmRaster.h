#pragma once
// What a viewer shows: a page of a PDF file rendered by pdftoppm and read back as RGB pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/support/TestSupport.h"

namespace testsupport {

struct Rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

/// One page of a PDF file (page 1 unless told) as pdftoppm renders it; at 72 dpi one pixel is
/// one point.
class Raster {
public:
    explicit Raster(const std::filesystem::path& pdf, int dpi = 72, int page = 1) {
        const std::filesystem::path prefix = pdf.parent_path() / "page";
        std::string err;
        const std::string number = std::to_string(page);
        const int status = run({"pdftoppm", "-r", std::to_string(dpi), "-f", number, "-l", number, "-singlefile",
                                pdf.string(), prefix.string()},
                               nullptr, &err);
        EXPECT_EQ(status, 0) << err;
        parse(readFile(prefix.string() + ".ppm"));
    }

    /// The colour of the pixel in column x and row y from the top-left corner; (-1, -1, -1)
    /// outside the page.
    Rgb at(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {-1, -1, -1};
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3;
        return {static_cast<unsigned char>(m_pixels[i]), static_cast<unsigned char>(m_pixels[i + 1]),
                static_cast<unsigned char>(m_pixels[i + 2])};
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    void parse(const std::string& ppm) {
        // "P6", width, height, maximum value, one white-space byte, then RGB bytes.
        std::istringstream in(ppm);
        std::string magic;
        int maxValue = 0;
        in >> magic >> m_width >> m_height >> maxValue;
        ASSERT_EQ(magic, "P6");
        ASSERT_EQ(maxValue, 255);
        const auto start = static_cast<size_t>(in.tellg()) + 1;
        m_pixels = ppm.substr(start);
        ASSERT_EQ(m_pixels.size(), static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 3);
    }

    int m_width = 0, m_height = 0;
    std::string m_pixels;
};

/// Each channel within `tolerance` of the expected colour.
inline ::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << actual << ", expected " << expected;
}

/// Whether each channel of the colour is below `limit`.
inline bool darkerThan(const Rgb& c, int limit) {
    return c.r < limit && c.g < limit && c.b < limit;
}

/// The rightmost column with a pixel darker than `limit` in rows [top, bottom], -1 when none.
inline int rightmostDark(const Raster& page, int top, int bottom, int limit) {
    for (int x = page.width() - 1; x >= 0; --x)
        for (int y = top; y <= bottom; ++y)
            if (darkerThan(page.at(x, y), limit)) return x;
    return -1;
}

/// The leftmost column with a pixel darker than `limit` in rows [top, bottom], -1 when none.
inline int leftmostDark(const Raster& page, int top, int bottom, int limit) {
    for (int x = 0; x < page.width(); ++x)
        for (int y = top; y <= bottom; ++y)
            if (darkerThan(page.at(x, y), limit)) return x;
    return -1;
}

}  // namespace testsupport
