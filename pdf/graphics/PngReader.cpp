// PNG files: the header, palette, transparency and image-data chunks.
#include "pdf/graphics/PngReader.h"

#include <cstdlib>

#include "pdf/core/TextTools.h"
#include "pdf/reader/Inflate.h"
#include "platform/Numbers.h"

namespace foliomat {

namespace {

using platform::RuntimeError;

constexpr std::string_view kSignature{"\x89PNG\r\n\x1A\n", 8};
constexpr size_t kFirstChunk = 33;  // signature and the whole IHDR chunk

uint8_t byteAt(std::string_view bytes, size_t i) {
    return static_cast<uint8_t>(bytes[i]);
}

bool validDepth(int colorType, int depth) {
    switch (colorType) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
            return depth == 8;
        default:
            return false;
    }
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Samples a pixel holds, by colour type: grey, RGB, palette index, grey and alpha.
size_t channelsOf(int colorType) {
    return colorType == 2 ? 3 : colorType == 4 ? 2 : 1;
}

// The image data inflated. A viewer draws the picture from exactly (1 + bytes of a row) x
// height bytes: data that inflates to another size, or does not inflate, is refused, so that
// no file holds a picture that viewers draw in part or stall on.
std::string inflatedRows(const std::string& zlibData, size_t expected) {
    // zlib header: deflate (method 8) and a check value that makes the pair a multiple of 31.
    if (zlibData.size() < 2 || (byteAt(zlibData, 0) & 0x0F) != 8 ||
        (byteAt(zlibData, 0) << 8 | byteAt(zlibData, 1)) % 31 != 0 || (byteAt(zlibData, 1) & 0x20) != 0)
        throw RuntimeError(platform::kInvalidFileFormat);
    std::string raw = zlibData.substr(2);
    Inflate inflate;
    inflate.setOutputLimit(expected);
    int32_t result = 0;
    try {
        result = inflate.inflateBytes(raw, static_cast<int32_t>(std::min<size_t>(expected, 1u << 20)));
    } catch (const RuntimeError&) {
        result = -1;  // damaged, or more data than the size holds
    }
    if (result != 0 || raw.size() != expected) throw RuntimeError(platform::kInvalidFileFormat);
    return raw;
}

// Grey samples of an 8-bit grey-and-alpha picture: the row filters of the inflated data
// undone and every second byte kept.
std::string greyWithoutAlpha(const std::string& raw, size_t width, size_t height) {
    const size_t rowBytes = width * 2;
    std::string grey(width * height, '\0');
    std::string previous(rowBytes, '\0');
    std::string row(rowBytes, '\0');
    for (size_t y = 0; y < height; ++y) {
        const size_t at = y * (rowBytes + 1);
        const uint8_t filter = byteAt(raw, at);
        if (filter > 4) throw RuntimeError(platform::kInvalidFileFormat);
        for (size_t i = 0; i < rowBytes; ++i) {
            const int x = byteAt(raw, at + 1 + i);
            const int a = i >= 2 ? static_cast<uint8_t>(row[i - 2]) : 0;
            const int b = static_cast<uint8_t>(previous[i]);
            const int c = i >= 2 ? static_cast<uint8_t>(previous[i - 2]) : 0;
            int v = x;
            switch (filter) {
                case 1:
                    v = x + a;
                    break;
                case 2:
                    v = x + b;
                    break;
                case 3:
                    v = x + (a + b) / 2;
                    break;
                case 4:
                    v = x + paeth(a, b, c);
                    break;
                default:
                    break;
            }
            row[i] = static_cast<char>(v & 255);
        }
        for (size_t x = 0; x < width; ++x) grey[y * width + x] = row[2 * x];
        previous.swap(row);
    }
    return grey;
}

}  // namespace

std::optional<RasterImage> ReadPngImage(std::string_view bytes, const ImageErrorSink& errors, int64_t pixelLimit) {
    if (bytes.size() < kFirstChunk || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR")
        return RefuseImage(errors, platform::kInvalidFileFormat);
    int32_t width = 0, height = 0;
    try {
        width = ReadIntBE(bytes, 16, 4, true);
        height = ReadIntBE(bytes, 20, 4, true);
    } catch (const RuntimeError& e) {
        errors(e);
        return std::nullopt;
    }
    const int depth = byteAt(bytes, 24);
    const int colorType = byteAt(bytes, 25);
    // Compression, filter and interlace method: only 0, 0 and 0 (not interlaced) are read.
    const bool methods = byteAt(bytes, 26) == 0 && byteAt(bytes, 27) == 0 && byteAt(bytes, 28) == 0;
    if (width <= 0 || height <= 0 || !validDepth(colorType, depth) || !methods)
        return RefuseImage(errors, platform::kInvalidFileFormat);
    if (static_cast<int64_t>(width) * height > pixelLimit) return RefuseImage(errors, platform::kOutOfMemory);

    RasterImage image;
    image.recordKind = ImageRecordKind::TopFirst;
    image.width = width;
    image.height = height;
    image.bits = depth;
    bool hasPalette = false;
    std::string data;
    size_t pos = kFirstChunk;
    try {
        while (pos < bytes.size()) {
            if (bytes.size() - pos < 8) throw RuntimeError(platform::kSubscriptOutOfRange);
            const auto length = static_cast<size_t>(ReadIntBE(bytes, static_cast<int64_t>(pos), 4, true));
            const std::string_view type = bytes.substr(pos + 4, 4);
            if (bytes.size() - pos - 8 < length) throw RuntimeError(platform::kSubscriptOutOfRange);
            const std::string_view body = bytes.substr(pos + 8, length);
            if (type == "PLTE" && colorType == 3) {
                // Whole entries only, at most 256: the highest index of an indexed space.
                image.palette = std::string(body.substr(0, std::min<size_t>(length / 3, 256) * 3));
                hasPalette = !image.palette.empty();
            } else if (type == "tRNS" && (colorType == 0 || colorType == 2)) {
                // The low byte of each 2-byte sample value, as a range of one value.
                for (size_t k = 0; 2 * k + 1 < length; ++k) image.mask += MaskRangeText(byteAt(body, 2 * k + 1));
            } else if (type == "tRNS" && colorType == 3) {
                image.mask.clear();
                for (size_t i = 0; i < length; ++i) {
                    if (byteAt(body, i) == 0) {
                        image.mask = std::to_string(i) + " " + std::to_string(i);
                        break;
                    }
                }
            } else if (type == "IDAT") {
                data.append(body);
            } else if (type == "IEND") {
                break;
            }
            pos += 12 + length;
        }
    } catch (const RuntimeError& e) {
        // A chunk that runs past the end: the chunks before it are kept.
        errors(e);
    }
    if (data.empty() || (colorType == 3 && !hasPalette)) return RefuseImage(errors, platform::kInvalidFileFormat);

    const auto rows = static_cast<size_t>(height);
    const size_t rowBytes = (static_cast<size_t>(width) * channelsOf(colorType) * static_cast<size_t>(depth) + 7) / 8;
    try {
        const std::string raw = inflatedRows(data, (rowBytes + 1) * rows);
        if (colorType == 4) {
            image.samples = greyWithoutAlpha(raw, static_cast<size_t>(width), rows);
            image.writerKind = ImageWriterKind::GivenSpace;
            image.colorSpace = "DeviceGray";
            image.mask.clear();
            return image;
        }
    } catch (const RuntimeError& e) {
        errors(e);
        return std::nullopt;
    }
    image.samples = std::move(data);
    image.filter = "/FlateDecode";
    image.writerKind = hasPalette ? ImageWriterKind::PngIndexed : ImageWriterKind::PngDirect;
    image.colorSpace = colorType == 0 ? "DeviceGray" : colorType == 2 ? "DeviceRGB" : "Indexed";
    return image;
}

}  // namespace foliomat
