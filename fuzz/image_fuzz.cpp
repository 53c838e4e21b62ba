// libFuzzer target: arbitrary bytes as a picture file for every picture reader and as a
// drawing for the EPS and metafile translators. Any crash,
// sanitizer report, hang, uncaught exception or picture whose samples do not fill its
// declared size is a finding.
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "pdf/graphics/BmpReader.h"
#include "pdf/graphics/EpsReader.h"
#include "pdf/graphics/GifReader.h"
#include "pdf/graphics/JpegReader.h"
#include "pdf/graphics/PngReader.h"
#include "pdf/graphics/TgaReader.h"
#include "pdf/graphics/WmfReader.h"

namespace {

// Small enough that a hostile header costs little time; the cap itself is what is tested.
constexpr int64_t kPixelLimit = int64_t{1} << 20;

void ignore(const platform::RuntimeError&) {}

void check(bool condition) {
    if (!condition) std::abort();
}

void checkDecoded(const std::optional<foliomat::RasterImage>& image, size_t expectedSamples) {
    if (!image) return;
    check(image->width > 0 && image->height > 0);
    check(static_cast<int64_t>(image->width) * image->height <= kPixelLimit);
    check(image->samples.size() == expectedSamples);
}

// zlib, as a viewer's decoder, inflates a PNG's image data to exactly the rows its header
// declares: a filter byte and the packed samples of each row.
bool inflatesToDeclaredRows(const foliomat::RasterImage& png, uint8_t colorType) {
    const size_t channels = colorType == 2 ? 3 : colorType == 4 ? 2 : 1;
    const size_t rowBytes = (static_cast<size_t>(png.width) * channels * static_cast<size_t>(png.bits) + 7) / 8;
    const size_t expected = (rowBytes + 1) * static_cast<size_t>(png.height);
    std::string out(expected + 1, '\0');
    uLongf length = static_cast<uLongf>(out.size());
    // Whatever zlib says of the check value at the end, the rows must all be there.
    uncompress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(png.samples.data()),
               static_cast<uLong>(png.samples.size()));
    return length == expected;
}

// A line that is no "cm" line, or one whose numbers are all below 2^31 in magnitude.
bool acceptedMatrix(const std::string& line) {
    if (!line.ends_with(" cm")) return true;
    std::istringstream numbers(line.substr(0, line.size() - 3));
    for (std::string token; numbers >> token;)
        if (!(std::fabs(std::strtod(token.c_str(), nullptr)) < 2147483648.0)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    for (const std::optional<foliomat::ColorKey>& key :
         {std::optional<foliomat::ColorKey>{}, std::optional<foliomat::ColorKey>{foliomat::ColorKey{0, 0, 0}}}) {
        const auto bmp = foliomat::ReadBmpImage(bytes, key, ignore, kPixelLimit);
        if (bmp) {
            const auto w = static_cast<size_t>(bmp->width), h = static_cast<size_t>(bmp->height);
            checkDecoded(bmp, bmp->bits == 24 ? w * h * 3 : (w * static_cast<size_t>(bmp->bits) + 7) / 8 * h);
            if (bmp->bits <= 8) check(bmp->palette.size() == (size_t{3} << bmp->bits));
        }
    }

    const auto png = foliomat::ReadPngImage(bytes, ignore, kPixelLimit);
    if (png) {
        check(!png->samples.empty());
        check(static_cast<int64_t>(png->width) * png->height <= kPixelLimit);
        if (png->filter.empty()) checkDecoded(png, static_cast<size_t>(png->width) * static_cast<size_t>(png->height));
        check(png->palette.size() <= 768 && png->palette.size() % 3 == 0);
        if (!png->filter.empty()) check(inflatesToDeclaredRows(*png, static_cast<uint8_t>(data[25])));
    }

    const auto jpeg = foliomat::ReadJpegImage(bytes, ignore, kPixelLimit);
    if (jpeg) {
        check(jpeg->width > 0 && jpeg->height > 0 && jpeg->samples == bytes);
        check(static_cast<int64_t>(jpeg->width) * jpeg->height <= kPixelLimit);
        check(jpeg->decode.empty() || jpeg->colorSpace == "DeviceCMYK");
    }

    for (int frame : {1, 2}) {
        const auto gif = foliomat::ReadGifImage(bytes, frame, ignore, kPixelLimit);
        if (gif) {
            check(gif->bits == 1 || gif->bits == 2 || gif->bits == 4 || gif->bits == 8);
            check(gif->palette.size() == (size_t{3} << gif->bits));
            checkDecoded(gif, (static_cast<size_t>(gif->width) * static_cast<size_t>(gif->bits) + 7) / 8 *
                                  static_cast<size_t>(gif->height));
        }
    }

    const auto tga = foliomat::ReadTgaImage(bytes, ignore, kPixelLimit);
    if (tga) checkDecoded(tga, static_cast<size_t>(tga->width) * static_cast<size_t>(tga->height) * 3);

    // The vector translators: every line they write is one of their own operators, and
    // nothing but numbers, names and brackets stands before it. The placing matrices, also
    // of a box far away and of one far too wide, hold only numbers that readers accept.
    for (const foliomat::VectorPlacement& place :
         {foliomat::VectorPlacement{}, foliomat::VectorPlacement{5, 7, 100, 0, 28.346457f, 2},
          foliomat::VectorPlacement{1e30f, 7, 100, 0, 1, 3}, foliomat::VectorPlacement{5, 7, 3e9f, 0, 1, 3}}) {
        for (const std::string& line : foliomat::TranslateEps(bytes, place, ignore)) {
            check(!line.empty());
            check(line.find_first_of("()<>{}\r\n%") == std::string::npos);
            check(acceptedMatrix(line));
        }
        const std::vector<std::string> wmf = foliomat::TranslateWmf(bytes, place, ignore);
        check(wmf.empty() || (wmf.size() >= 2 && wmf.front() == "q" && wmf.back() == "Q"));
        for (const std::string& line : wmf) check(acceptedMatrix(line));
    }

    // The run-length decoders on their own, with a row size and height from the first bytes.
    if (size >= 2) {
        const size_t row = (static_cast<size_t>(data[0]) % 64 + 1) * 4;
        const size_t height = static_cast<size_t>(data[1]) % 64 + 1;
        check(foliomat::DecodeBmpRle8(bytes, 2, row, height).size() == row * height);
        check(foliomat::DecodeBmpRle4(bytes, 2, row, height).size() == row * height);
    }
    return 0;
}
