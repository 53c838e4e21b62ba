// JPEG files: a scan of the marker segments up to the first start-of-frame segment.
#include "pdf/graphics/JpegReader.h"

namespace foliomat {

namespace {

using platform::RuntimeError;

uint8_t byteAt(std::string_view bytes, int64_t i) {
    return static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
}

int bigEndian16(std::string_view bytes, int64_t i) {
    return byteAt(bytes, i) << 8 | byteAt(bytes, i + 1);
}

// Start-of-frame codes of every coding process; C4, C8 and CC are other segments.
bool isStartOfFrame(uint8_t code) {
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// An APP14 segment that begins with "Adobe" (its marker code at `p`).
bool isAdobeSegment(std::string_view bytes, int64_t p) {
    return byteAt(bytes, p) == 0xEE && bigEndian16(bytes, p + 1) >= 7 &&
           bytes.substr(static_cast<size_t>(p) + 3, 5) == "Adobe";
}

}  // namespace

std::optional<RasterImage> ReadJpegImage(std::string_view bytes, const ImageErrorSink& errors, int64_t pixelLimit) {
    // Every read below stays before `end`, ten bytes short of the last byte.
    const int64_t end = static_cast<int64_t>(bytes.size()) - 1 - 10;
    int64_t p = 0;
    while (p < end && !(byteAt(bytes, p) == 0xFF && byteAt(bytes, p + 1) == 0xD8 && byteAt(bytes, p + 2) == 0xFF)) ++p;
    if (p >= end) return RefuseImage(errors, platform::kInvalidFileFormat);
    p += 2;
    bool adobe = false;  // an Adobe segment: its four-component data is stored inverted
    for (;;) {
        while (p < end && (byteAt(bytes, p) != 0xFF || byteAt(bytes, p + 1) == 0xFF)) ++p;
        if (p >= end) return RefuseImage(errors, platform::kInvalidFileFormat);
        ++p;
        const uint8_t code = byteAt(bytes, p);
        if (isAdobeSegment(bytes, p)) adobe = true;
        if (isStartOfFrame(code)) {
            RasterImage image;
            image.writerKind = ImageWriterKind::GivenSpace;
            image.recordKind = ImageRecordKind::TopFirst;
            image.height = bigEndian16(bytes, p + 4);
            image.width = bigEndian16(bytes, p + 6);
            const int components = byteAt(bytes, p + 8);
            switch (components) {
                case 1:
                    image.colorSpace = "DeviceGray";
                    break;
                case 3:
                    image.colorSpace = "DeviceRGB";
                    break;
                case 4:
                    image.colorSpace = "DeviceCMYK";
                    break;
                default:
                    return RefuseImage(errors, platform::kInvalidFileFormat);
            }
            if (image.width == 0 || image.height == 0) return RefuseImage(errors, platform::kInvalidFileFormat);
            if (static_cast<int64_t>(image.width) * image.height > pixelLimit)
                return RefuseImage(errors, platform::kOutOfMemory);
            // The Adobe segment may also stand between the frame header and the first scan.
            for (int64_t q = p; !adobe && q < end;) {
                q += bigEndian16(bytes, q + 1);
                while (q < end && (byteAt(bytes, q) != 0xFF || byteAt(bytes, q + 1) == 0xFF)) ++q;
                if (q >= end || byteAt(bytes, q + 1) == 0xDA) break;  // the first scan
                ++q;
                adobe = isAdobeSegment(bytes, q);
            }
            // Photoshop and the libraries that follow it store CMYK samples inverted.
            if (components == 4 && adobe) image.decode = "1 0 1 0 1 0 1 0";
            image.bits = components * 8;
            image.filter = "/DCTDecode ";
            image.samples = std::string(bytes);
            return image;
        }
        p += bigEndian16(bytes, p + 1);
        if (p >= end) return RefuseImage(errors, platform::kInvalidFileFormat);
    }
}

}  // namespace foliomat
