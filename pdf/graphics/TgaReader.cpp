// TGA files: the 18-byte header, then the pixels blue, green, red (and alpha).
#include "pdf/graphics/TgaReader.h"

#include "pdf/core/TextTools.h"

namespace foliomat {

namespace {
using platform::RuntimeError;
uint8_t byteAt(std::string_view bytes, size_t i) {
    return static_cast<uint8_t>(bytes[i]);
}
}  // namespace

// Checks the header, then decodes every pixel into a zeroed RGB buffer. Data that ends early still
// gives the image, with error 9 reported after decoding.
std::optional<RasterImage> ReadTgaImage(std::string_view bytes, const ImageErrorSink& errors, int64_t pixelLimit) {
    if (bytes.size() < 18) return RefuseImage(errors, platform::kSubscriptOutOfRange);
    const size_t idLength = byteAt(bytes, 0);
    const int type = byteAt(bytes, 2);
    // Width and height are 2-byte fields, so the 32767 check below refuses only values from 32768
    // to 65535.
    const int width = ReadIntLE(bytes, 12, 2);
    const int height = ReadIntLE(bytes, 14, 2);
    const int bits = byteAt(bytes, 16);
    const int descriptor = byteAt(bytes, 17);
    // The low four bits of the descriptor byte count the alpha bits.
    const int alphaBits = descriptor & 15;
    // Alpha bits: none or 8 with 32 bits a pixel, none with 24.
    const bool knownPixels = (bits == 24 && alphaBits == 0) || (bits == 32 && (alphaBits == 8 || alphaBits == 0));
    if ((type != 2 && type != 10) || !knownPixels) return RefuseImage(errors, platform::kInvalidFileFormat);
    if (width > 32767 || height > 32767) return RefuseImage(errors, platform::kOverflow);
    if (width == 0 || height == 0) return RefuseImage(errors, platform::kInvalidFileFormat);
    if (static_cast<int64_t>(width) * height > pixelLimit) return RefuseImage(errors, platform::kOutOfMemory);

    RasterImage image;
    image.writerKind = ImageWriterKind::Truecolor;
    image.recordKind = ImageRecordKind::Truecolor;
    image.width = width;
    image.height = height;
    image.bits = bits;
    const auto w = static_cast<size_t>(width);
    const auto h = static_cast<size_t>(height);
    // The buffer is zero-filled first, so pixels the data never reaches stay black.
    image.samples.assign(w * h * 3, '\0');
    // Bit 0x20 of the descriptor marks a file stored top row first.
    const bool topFirst = (descriptor & 0x20) != 0;
    // A pixel takes 3 bytes at 24 bits and 4 at 32. The fourth byte is read only to decide the
    // mask.
    const size_t pixelBytes = static_cast<size_t>(bits) / 8;

    // Pixels start after the 18-byte header and the ID field, whose length is the file's first
    // byte.
    size_t pos = 18 + idLength;
    size_t written = 0;
    // One pixel read from the file: false when the data has ended.
    uint8_t pixel[3] = {0, 0, 0};
    auto readPixel = [&]() {
        if (pos > bytes.size() || bytes.size() - pos < pixelBytes) return false;
        // The file stores blue, green, red; they are swapped here into red, green, blue order.
        pixel[0] = byteAt(bytes, pos + 2);
        pixel[1] = byteAt(bytes, pos + 1);
        pixel[2] = byteAt(bytes, pos);
        if (alphaBits == 8 && byteAt(bytes, pos + 3) == 0) image.mask = DirectMaskText({pixel[0], pixel[1], pixel[2]});
        pos += pixelBytes;
        return true;
    };
    // Pixels come in file order; a file stored top row first has its rows turned.
    auto writePixel = [&]() {
        // Pixels beyond w × h are dropped, as when a run overshoots the last row.
        if (written >= w * h) return;
        const size_t row = written / w;
        // Take w = 4, h = 3, stored top first. The second pixel (written = 1) is in file row 0, so
        // it goes to row 2, at offset (2 × 4 + 1) × 3 = 27.
        const size_t at = ((topFirst ? h - 1 - row : row) * w + written % w) * 3;
        image.samples[at] = static_cast<char>(pixel[0]);
        image.samples[at + 1] = static_cast<char>(pixel[1]);
        image.samples[at + 2] = static_cast<char>(pixel[2]);
        ++written;
    };
    bool shortData = false;
    if (type == 2) {
        while (written < w * h) {
            if (!readPixel()) {
                shortData = true;
                break;
            }
            writePixel();
        }
    } else {
        while (written < w * h) {
            if (pos >= bytes.size()) {
                shortData = true;
                break;
            }
            const uint8_t header = byteAt(bytes, pos++);
            // A packet header counts its low 7 bits plus one. 0x83 repeats the next pixel 4 times;
            // 0x03 is followed by 4 literal pixels.
            const size_t count = static_cast<size_t>(header & 127) + 1;
            if (header >= 128) {
                if (!readPixel()) {
                    shortData = true;
                    break;
                }
                for (size_t i = 0; i < count; ++i) writePixel();
            } else {
                for (size_t i = 0; i < count; ++i) {
                    if (!readPixel()) {
                        shortData = true;
                        break;
                    }
                    writePixel();
                }
                // A literal packet cut short ends the decoding, and the pixels already read
                // remain.
                if (shortData) break;
            }
        }
    }
    if (shortData) errors(RuntimeError(platform::kSubscriptOutOfRange));
    return image;
}

}  // namespace foliomat
