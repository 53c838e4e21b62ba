// Windows bitmap files. Every field is read through checked accessors; the pixel rows are
// sized from the header only after the pixel count has been capped.
#include "pdf/graphics/BmpReader.h"

#include <algorithm>

#include "pdf/core/TextTools.h"

namespace foliomat {

namespace {

using platform::RuntimeError;

uint8_t byteAt(std::string_view bytes, size_t i) {
    return static_cast<uint8_t>(bytes[i]);
}

// A 4-byte little-endian value read as signed: a negative height marks rows stored top first.
int32_t readSigned32(std::string_view bytes, size_t at) {
    // The two 16-bit halves are joined into 32 bits and then cast, so the top bit becomes the
    // sign; a height stored as 0xFFFFFFFF reads as -1.
    const auto low = static_cast<uint32_t>(ReadIntLE(bytes, static_cast<int64_t>(at), 2));
    const auto high = static_cast<uint32_t>(ReadIntLE(bytes, static_cast<int64_t>(at) + 2, 2));
    return static_cast<int32_t>(high << 16 | low);
}

// Information headers that start with the 40-byte layout; the colour table follows them.
bool knownHeaderSize(int32_t size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

}  // namespace

std::string DecodeBmpRle8(std::string_view bytes, size_t start, size_t rowBytes, size_t height) {
    // The output is sized and zero-filled up front, so pixels that a delta or an end of line skips
    // stay 0.
    const size_t total = rowBytes * height;
    std::string out(total, '\0');
    size_t j = 0;
    size_t pos = start;
    auto put = [&](uint8_t v) {
        // Writes past the buffer are counted but dropped, so an overlong run cannot overrun out,
        // and the loop test then ends decoding.
        if (j < total) out[j] = static_cast<char>(v);
        ++j;
    };
    // Nothing moves the output position back, so decoding ends once it passes the end.
    while (pos + 1 < bytes.size() && j < total) {
        const uint8_t first = byteAt(bytes, pos);
        const uint8_t second = byteAt(bytes, pos + 1);
        pos += 2;
        if (first > 0) {
            for (int k = 0; k < first; ++k) put(second);
        } else if (second == 0 || second == 1) {  // end of line, end of bitmap
            // End of line moves to the start of the next row; at a row start it moves nothing.
            if (j % rowBytes != 0) j += rowBytes - j % rowBytes;
            if (second == 1) break;
        } else if (second == 2) {  // delta: right and up by the two bytes that follow
            if (pos + 1 >= bytes.size()) break;
            // The first byte moves right by pixels and the second moves up by rows. Rows are
            // stored bottom first, so moving up means moving forward in out.
            j += byteAt(bytes, pos) + static_cast<size_t>(byteAt(bytes, pos + 1)) * rowBytes;
            pos += 2;
        } else {  // absolute run, padded to an even number of bytes
            for (size_t k = 0; k < second && pos + k < bytes.size(); ++k) put(byteAt(bytes, pos + k));
            // The byte count is rounded up to even; for example, an absolute run of 3 bytes
            // consumes 4.
            pos += second + (second & 1u);
        }
    }
    return out;
}

std::string DecodeBmpRle4(std::string_view bytes, size_t start, size_t rowBytes, size_t height) {
    // Samples are collected one per byte first and packed two per byte at the end, so a row holds
    // rowBytes * 2 samples.
    const size_t rowSamples = rowBytes * 2;
    const size_t total = rowSamples * height;
    std::string samples(total, '\0');
    size_t k = 0;
    size_t pos = start;
    auto put = [&](uint8_t v) {
        if (k < total) samples[k] = static_cast<char>(v);
        ++k;
    };
    while (pos + 1 < bytes.size() && k < total) {
        const uint8_t first = byteAt(bytes, pos);
        const uint8_t second = byteAt(bytes, pos + 1);
        pos += 2;
        if (first > 0) {
            // An encoded run alternates the high and low nibble of its second byte; for example,
            // 05 4A gives 4, A, 4, A, 4.
            for (int i = 0; i < first; ++i) put(i % 2 == 0 ? second >> 4 : second & 15);
        } else if (second == 0 || second == 1) {
            if (k % rowSamples != 0) k += rowSamples - k % rowSamples;
            if (second == 1) break;
        } else if (second == 2) {
            if (pos + 1 >= bytes.size()) break;
            k += byteAt(bytes, pos) + static_cast<size_t>(byteAt(bytes, pos + 1)) * rowSamples;
            pos += 2;
        } else {
            // The run's bytes, two samples a byte, padded to an even number of bytes.
            const size_t used = (second + 1u) / 2;
            for (size_t i = 0; i < second; ++i) {
                if (pos + i / 2 >= bytes.size()) break;
                const uint8_t b = byteAt(bytes, pos + i / 2);
                put(i % 2 == 0 ? b >> 4 : b & 15);
            }
            // For example, a run of 5 samples uses 3 bytes and consumes 4.
            pos += used + (used & 1u);
        }
    }
    std::string out(rowBytes * height, '\0');
    // Sample 2i becomes the high nibble and sample 2i+1 the low nibble of byte i.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] =
            static_cast<char>(static_cast<uint8_t>(samples[2 * i]) << 4 | static_cast<uint8_t>(samples[2 * i + 1]));
    return out;
}

std::optional<RasterImage> ReadBmpImage(std::string_view bytes, const std::optional<ColorKey>& maskColor,
                                        const ImageErrorSink& errors, int64_t pixelLimit) {
    // A file without the "BM" signature is reported as file-not-found.
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        errors(RuntimeError(platform::kFileNotFound));
        return std::nullopt;
    }
    int32_t pixelOffset = 0, headerSize = 0, width = 0, height = 0, bits = 0, compression = 0;
    // A RuntimeError while reading a header field is passed to the sink and the file gives
    // nothing.
    try {
        pixelOffset = ReadIntLE(bytes, 10, 4);
        headerSize = ReadIntLE(bytes, 14, 4);
        width = readSigned32(bytes, 18);
        height = readSigned32(bytes, 22);
        bits = ReadIntLE(bytes, 28, 2);
        compression = ReadIntLE(bytes, 30, 4);
    } catch (const RuntimeError& e) {
        errors(e);
        return std::nullopt;
    }
    const bool topFirst = height < 0;
    const bool knownBits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const bool knownCompression =
        compression == 0 || (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    // RLE8 is accepted only at 8 bits and RLE4 only at 4, and top-first rows only uncompressed.
    // INT32_MIN is rejected because negating it would overflow.
    if (!knownHeaderSize(headerSize) || !knownBits || !knownCompression || width <= 0 || height == 0 ||
        height == INT32_MIN || (topFirst && compression != 0)) {
        errors(RuntimeError(platform::kInvalidFileFormat));
        return std::nullopt;
    }
    if (topFirst) height = -height;
    // The pixel cap is checked in 64 bits before any buffer is sized from width and height.
    if (static_cast<int64_t>(width) * height > pixelLimit) {
        errors(RuntimeError(platform::kOutOfMemory));
        return std::nullopt;
    }

    RasterImage image;
    image.writerKind = ImageWriterKind::Bitmap;
    image.recordKind = ImageRecordKind::Bitmap;
    image.width = width;
    image.height = height;
    const auto rows = static_cast<size_t>(height);
    // rowBytes rounds the pixel bits up to whole bytes, and stride pads each stored row to a
    // multiple of four. For example, width 3 at 24 bits gives rowBytes 9 and stride 12.
    const size_t rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 7) / 8;
    const size_t stride = (rowBytes + 3) & ~size_t{3};

    // Colour table: right after the information header, as far as it lies before the pixels.
    // Entries the file does not hold stay black and are never masked.
    if (bits <= 8) {
        // 2 ^ bits entries, for example 16 for 4 bits.
        const size_t entries = size_t{1} << bits;
        image.palette.assign(entries * 3, '\0');
        // 14 is the size of the file header, so the table begins after both headers.
        const size_t tableStart = 14 + static_cast<size_t>(headerSize);
        const size_t limit = std::min(bytes.size(), static_cast<size_t>(pixelOffset));
        // Each entry takes four bytes, blue, green, red and one unused byte. Only whole entries
        // before both the pixel offset and the end of the file count.
        const size_t present = limit > tableStart ? std::min(entries, (limit - tableStart) / 4) : 0;
        for (size_t i = 0; i < present; ++i) {
            const size_t at = tableStart + 4 * i;
            // Stored blue-green-red becomes red-green-blue.
            image.palette[3 * i] = bytes[at + 2];
            image.palette[3 * i + 1] = bytes[at + 1];
            image.palette[3 * i + 2] = bytes[at];
        }
        // Only the entries the file holds are compared with the mask colour.
        if (maskColor) image.mask = PaletteMaskText(image.palette.substr(0, present * 3), *maskColor);
        image.bits = bits;
    } else {
        if (maskColor) image.mask = DirectMaskText(*maskColor);
        // 16-, 24- and 32-bit pixels are all converted to three bytes a pixel below.
        image.bits = 24;
    }

    // Pixel rows as stored, each `stride` bytes, bottom row first (top first when marked so).
    std::string_view pixels;
    std::string decoded;
    size_t pixelStart = static_cast<size_t>(pixelOffset);
    if (compression == 0) {
        // Uncompressed rows are read in place from the file, starting at the pixel offset.
        pixels = bytes;
    } else {
        // Decoding with stride as the row size keeps the row padding, so the row loop below
        // indexes both cases the same way; decoded rows start at 0.
        decoded = compression == 1 ? DecodeBmpRle8(bytes, pixelStart, stride, rows)
                                   : DecodeBmpRle4(bytes, pixelStart, stride, rows);
        pixels = decoded;
        pixelStart = 0;
    }

    const size_t outRow = bits <= 8 ? rowBytes : static_cast<size_t>(width) * 3;
    image.samples.assign(outRow * rows, '\0');
    bool shortData = false;
    for (size_t y = 0; y < rows; ++y) {
        const size_t src = pixelStart + y * stride;
        // A top-first file is flipped. With 10 rows, stored row 0 goes to output row 9.
        char* dst = image.samples.data() + (topFirst ? rows - 1 - y : y) * outRow;
        // The bytes of this row that the data really holds, 0 once the data has ended.
        const size_t available = src < pixels.size() ? std::min(stride, pixels.size() - src) : 0;
        if (bits <= 8) {
            if (available < rowBytes) shortData = true;
            std::copy_n(pixels.data() + src, std::min(available, rowBytes), dst);
            continue;
        }
        // 32-bit pixels keep their first three bytes; the fourth is skipped.
        const size_t pixelBytes = static_cast<size_t>(bits) / 8;
        const size_t whole = std::min(available / pixelBytes, static_cast<size_t>(width));
        if (whole < static_cast<size_t>(width)) shortData = true;
        for (size_t x = 0; x < whole; ++x) {
            const size_t at = src + x * pixelBytes;
            if (bits == 16) {
                // 16-bit pixels hold three 5-bit fields in a little-endian word; each field times
                // 8 gives 0..248.
                const unsigned v = byteAt(pixels, at) | static_cast<unsigned>(byteAt(pixels, at + 1)) << 8;
                dst[3 * x] = static_cast<char>((v >> 10 & 31) * 8);
                dst[3 * x + 1] = static_cast<char>((v >> 5 & 31) * 8);
                dst[3 * x + 2] = static_cast<char>((v & 31) * 8);
            } else {
                // Blue-green-red bytes become red-green-blue.
                dst[3 * x] = pixels[at + 2];
                dst[3 * x + 1] = pixels[at + 1];
                dst[3 * x + 2] = pixels[at];
            }
        }
    }
    // After this error the picture is still returned, with the missing pixels left at 0.
    if (shortData) errors(RuntimeError(platform::kSubscriptOutOfRange));
    return image;
}

}  // namespace foliomat
