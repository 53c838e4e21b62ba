#pragma once
// Small picture files built byte by byte, so that each test shows the fields it is about,
// and the ImageMagick conversion that makes real-world files from a list of pixels.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "tests/support/ZlibTools.h"

namespace imagefiles {

inline std::string le16(uint32_t v) {
    return {static_cast<char>(v & 255), static_cast<char>(v >> 8 & 255)};
}
inline std::string le32(uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
inline std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16 & 255), static_cast<char>(v >> 8 & 255),
            static_cast<char>(v & 255)};
}
inline std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

/// A Windows bitmap: the file header, an information header of `headerSize` bytes (the
/// 40-byte fields, zeros after them), the colour table and the pixel bytes as stored.
struct Bmp {
    int32_t width = 1;
    int32_t height = 1;
    int bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    std::string colorTable;  ///< 4 bytes per entry: blue, green, red, 0
    std::string pixels;      ///< rows as stored, each padded to 4 bytes

    std::string file() const {
        const uint32_t offset = 14 + headerSize + static_cast<uint32_t>(colorTable.size());
        std::string info = le32(headerSize) + le32(static_cast<uint32_t>(width)) + le32(static_cast<uint32_t>(height)) +
                           le16(1) + le16(static_cast<uint32_t>(bits)) + le32(compression) +
                           le32(static_cast<uint32_t>(pixels.size())) + le32(2835) + le32(2835) +
                           le32(static_cast<uint32_t>(colorTable.size() / 4)) + le32(0);
        info.resize(headerSize, '\0');
        return "BM" + le32(offset + static_cast<uint32_t>(pixels.size())) + le32(0) + le32(offset) + info + colorTable +
               pixels;
    }
};

/// A colour-table entry of a bitmap from red, green and blue.
inline std::string bmpEntry(int r, int g, int b) {
    return bytes({b, g, r, 0});
}

/// Rows joined, each padded with zeros to a multiple of 4 bytes.
inline std::string padRows(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& row : rows) out += row + std::string((4 - row.size() % 4) % 4, '\0');
    return out;
}

inline std::string pngChunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return be32(static_cast<uint32_t>(data.size())) + body + be32(static_cast<uint32_t>(crc));
}

/// A PNG file: the header, `chunks` (PLTE, tRNS, ...) and the scanlines (each with its
/// filter byte) compressed into `idatPieces` IDAT chunks.
struct Png {
    uint32_t width = 1;
    uint32_t height = 1;
    int depth = 8;
    int colorType = 2;
    int interlace = 0;
    std::string chunks;
    std::string scanlines;
    int idatPieces = 1;

    /// Rows of zero samples, each with its filter byte, as many bytes as the header declares.
    std::string blankScanlines() const {
        const uint32_t channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
        const size_t rowBytes = (size_t{width} * channels * static_cast<uint32_t>(depth) + 7) / 8;
        return std::string((rowBytes + 1) * height, '\0');
    }

    std::string file() const {
        const std::string ihdr = be32(width) + be32(height) + bytes({depth, colorType, 0, 0, interlace});
        const std::string data = testsupport::zlibCompress(scanlines, 9);
        std::string idat;
        const size_t piece = data.size() / static_cast<size_t>(idatPieces) + 1;
        for (size_t at = 0; at < data.size(); at += piece) idat += pngChunk("IDAT", data.substr(at, piece));
        return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", ihdr) + chunks + idat + pngChunk("IEND", "");
    }
};

/// PNG scanlines of raw rows: row y gets the filter byte `filters[y]` (0 None, 1 Sub, 2 Up,
/// 3 Average, 4 Paeth) and the differences of its bytes from that filter's predictor, with
/// `bytesPerPixel` bytes a pixel (1 for depths below 8).
inline std::string filterRows(const std::vector<std::string>& rows, size_t bytesPerPixel,
                              const std::vector<int>& filters) {
    std::string out;
    std::string above;
    for (size_t y = 0; y < rows.size(); ++y) {
        const std::string& row = rows[y];
        if (y == 0) above.assign(row.size(), '\0');
        const int filter = filters.at(y);
        out += static_cast<char>(filter);
        for (size_t i = 0; i < row.size(); ++i) {
            const int a = i >= bytesPerPixel ? static_cast<uint8_t>(row[i - bytesPerPixel]) : 0;
            const int b = static_cast<uint8_t>(above[i]);
            const int c = i >= bytesPerPixel ? static_cast<uint8_t>(above[i - bytesPerPixel]) : 0;
            int predictor = 0;
            if (filter == 1) {
                predictor = a;
            } else if (filter == 2) {
                predictor = b;
            } else if (filter == 3) {
                predictor = (a + b) / 2;
            } else if (filter == 4) {
                // Paeth: the neighbour nearest to a + b - c, ties to a, then b.
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            out += static_cast<char>(static_cast<uint8_t>(row[i]) - predictor);
        }
        above = row;
    }
    return out;
}

/// One colour of a picture's pixel list.
struct Pixel {
    int r, g, b;
};

/// A binary PPM file of the pixels, rows from the top.
inline std::string ppm(int width, int height, const std::vector<Pixel>& pixels) {
    std::string out = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (const Pixel& p : pixels) out += bytes({p.r, p.g, p.b});
    return out;
}

/// Converts the pixels with ImageMagick: `convert source.ppm <arguments...> <target>`,
/// where the target may carry a format prefix ("BMP3:out.bmp"). Returns the status.
inline int convertPixels(const std::filesystem::path& folder, int width, int height, const std::vector<Pixel>& pixels,
                         const std::vector<std::string>& arguments, const std::string& target) {
    const std::filesystem::path source = folder / "source.ppm";
    testsupport::writeFile(source, ppm(width, height, pixels));
    std::vector<std::string> argv{"convert", source.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(target);
    std::string err;
    const int status = testsupport::run(argv, nullptr, &err);
    return status;
}

}  // namespace imagefiles

namespace imagefiles {

/// One row of `pdfimages -list`: what a viewer finds for one drawn image.
struct ListedImage {
    int page = 0;
    int width = 0;
    int height = 0;
    std::string color;  ///< gray, rgb, cmyk, index, ...
    int components = 0;
    int bits = 0;
    std::string encoding;  ///< image, jpeg, ...
    int object = 0;
};

inline std::vector<ListedImage> pdfimagesList(const std::filesystem::path& pdf) {
    std::string out;
    testsupport::run({"pdfimages", "-list", pdf.string()}, &out);
    std::vector<ListedImage> rows;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);  // column names
    std::getline(lines, line);  // rule
    while (std::getline(lines, line)) {
        std::istringstream f(line);
        ListedImage r;
        std::string num, type, interp;
        f >> r.page >> num >> type >> r.width >> r.height >> r.color >> r.components >> r.bits >> r.encoding >>
            interp >> r.object;
        if (f) rows.push_back(r);
    }
    return rows;
}

/// The dictionary lines of object `number` of a PDF file written by us: from the line after
/// "number 0 obj" up to the line that holds "stream" (CR-separated pieces stay in one line).
inline std::vector<std::string> objectLines(const std::string& pdf, int number) {
    const std::string head = "\n" + std::to_string(number) + " 0 obj\n";
    size_t at = pdf.find(head);
    std::vector<std::string> lines;
    if (at == std::string::npos) return lines;
    at += head.size();
    for (;;) {
        const size_t end = pdf.find('\n', at);
        if (end == std::string::npos) break;
        const std::string line = pdf.substr(at, end - at);
        lines.push_back(line);
        if (line.find("stream") != std::string::npos || line == "endobj") break;
        at = end + 1;
    }
    return lines;
}

}  // namespace imagefiles
