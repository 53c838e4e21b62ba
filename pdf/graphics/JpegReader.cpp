// JPEG files: a walk over the marker segments from the start of the image to the first
// scan, which checks what a decoder reads before the entropy-coded data. The scan itself is
// not decoded: the file is written unchanged for the PDF reader to decode.
#include "pdf/graphics/JpegReader.h"

#include <array>

namespace foliomat {

namespace {

constexpr uint8_t kDefineQuantization = 0xDB, kDefineHuffman = 0xC4, kStartOfScan = 0xDA, kAdobeApp14 = 0xEE;
constexpr uint8_t kStartOfImage = 0xD8, kEndOfImage = 0xD9;

// Start-of-frame codes of every coding process; C4, C8 and CC are other segments.
bool isStartOfFrame(uint8_t code) {
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Lossless processes predict samples and use no quantization tables.
bool isLossless(uint8_t code) {
    return code == 0xC3 || code == 0xC7 || code == 0xCB || code == 0xCF;
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool standsAlone(uint8_t code) {
    return code == 0x01 || (code >= 0xD0 && code <= 0xD7);
}

uint8_t byteAt(std::string_view bytes, size_t i) {
    return static_cast<uint8_t>(bytes[i]);
}

int bigEndian16(std::string_view bytes, size_t i) {
    return byteAt(bytes, i) << 8 | byteAt(bytes, i + 1);
}

// A DQT body: whole tables of 64 values of 8 or 16 bits, each for a table id 0..3.
bool readQuantizationTables(std::string_view body, std::array<bool, 4>& defined) {
    if (body.empty()) return false;
    for (size_t q = 0; q < body.size();) {
        const unsigned precision = byteAt(body, q) >> 4, id = byteAt(body, q) & 15;
        const size_t size = 1 + 64 * (precision + 1);
        if (precision > 1 || id > 3 || size > body.size() - q) return false;
        defined[id] = true;
        q += size;
    }
    return true;
}

// A DHT body: whole tables, each of class 0 or 1 and id 0..3, whose code lengths form a
// prefix code in which no code is all ones (three codes of length 1 do not).
bool readHuffmanTables(std::string_view body) {
    if (body.empty()) return false;
    for (size_t q = 0; q < body.size();) {
        const unsigned tableClass = byteAt(body, q) >> 4, id = byteAt(body, q) & 15;
        if (tableClass > 1 || id > 3 || body.size() - q < 17) return false;
        uint32_t code = 0;  // one past the last code of the length reached
        size_t symbols = 0;
        for (unsigned length = 1; length <= 16; ++length) {
            const uint8_t count = byteAt(body, q + length);
            code += count;
            if (code >= (uint32_t{1} << length)) return false;
            code <<= 1;
            symbols += count;
        }
        if (symbols > body.size() - q - 17) return false;
        q += 17 + symbols;
    }
    return true;
}

struct Frame {
    bool seen = false;
    bool lossless = false;
    int width = 0, height = 0, components = 0;
    std::array<uint8_t, 255> ids{};          // component identifiers
    std::array<uint8_t, 255> quantTables{};  // the quantization table of each component
};

// A SOF body: precision, height, width, the component count and three bytes a component,
// each naming a quantization table 0..3.
bool readFrame(std::string_view body, uint8_t code, Frame& frame) {
    if (frame.seen || body.size() < 6) return false;
    const int components = byteAt(body, 5);
    if (body.size() != 6 + 3 * static_cast<size_t>(components)) return false;
    for (int c = 0; c < components; ++c) {
        const size_t at = 6 + 3 * static_cast<size_t>(c);
        frame.ids[static_cast<size_t>(c)] = byteAt(body, at);
        frame.quantTables[static_cast<size_t>(c)] = byteAt(body, at + 2);
        if (byteAt(body, at + 2) > 3) return false;
    }
    frame.seen = true;
    frame.lossless = isLossless(code);
    frame.height = bigEndian16(body, 1);
    frame.width = bigEndian16(body, 3);
    frame.components = components;
    return true;
}

// A SOS header: 1 to 4 components of the frame, each naming entropy tables 0..3, and the
// three bytes of the spectral selection and approximation. Every quantization table the
// frame names must be defined by now.
bool readScanHeader(std::string_view body, const Frame& frame, const std::array<bool, 4>& quantDefined) {
    if (!frame.seen || body.empty()) return false;
    const size_t count = byteAt(body, 0);
    if (count < 1 || count > 4 || body.size() != 1 + 2 * count + 3) return false;
    for (size_t s = 0; s < count; ++s) {
        const uint8_t id = byteAt(body, 1 + 2 * s), tables = byteAt(body, 2 + 2 * s);
        bool inFrame = false;
        for (int c = 0; c < frame.components; ++c) inFrame = inFrame || frame.ids[static_cast<size_t>(c)] == id;
        if (!inFrame || (tables >> 4) > 3 || (tables & 15) > 3) return false;
    }
    if (frame.lossless) return true;
    for (int c = 0; c < frame.components; ++c)
        if (!quantDefined[frame.quantTables[static_cast<size_t>(c)]]) return false;
    return true;
}

}  // namespace

std::optional<RasterImage> ReadJpegImage(std::string_view bytes, const ImageErrorSink& errors, int64_t pixelLimit) {
    const auto refuse = [&] { return RefuseImage(errors, platform::kInvalidFileFormat); };
    // Bytes before the start of the image are skipped, and still written with the file.
    size_t p = bytes.find("\xFF\xD8\xFF");
    if (p == std::string_view::npos) return refuse();
    p += 2;
    Frame frame;
    std::array<bool, 4> quantDefined{};
    bool adobe = false;  // an Adobe segment: its four-component data is stored inverted
    for (;;) {
        // Each segment follows the one before at once; fill bytes FF may stand before a marker.
        if (p >= bytes.size() || byteAt(bytes, p) != 0xFF) return refuse();
        while (p < bytes.size() && byteAt(bytes, p) == 0xFF) ++p;
        if (p >= bytes.size()) return refuse();
        const uint8_t code = byteAt(bytes, p++);
        if (standsAlone(code)) continue;
        if (code == 0x00 || code == kStartOfImage || code == kEndOfImage) return refuse();
        if (bytes.size() - p < 2) return refuse();
        const auto length = static_cast<size_t>(bigEndian16(bytes, p));
        if (length < 2 || length > bytes.size() - p) return refuse();
        const std::string_view body = bytes.substr(p + 2, length - 2);
        p += length;
        if (code == kDefineQuantization) {
            if (!readQuantizationTables(body, quantDefined)) return refuse();
        } else if (code == kDefineHuffman) {
            if (!readHuffmanTables(body)) return refuse();
        } else if (code == kAdobeApp14) {
            adobe = adobe || body.starts_with("Adobe");
        } else if (isStartOfFrame(code)) {
            if (!readFrame(body, code, frame)) return refuse();
            if (frame.components != 1 && frame.components != 3 && frame.components != 4) return refuse();
            if (frame.width == 0 || frame.height == 0) return refuse();
            if (static_cast<int64_t>(frame.width) * frame.height > pixelLimit)
                return RefuseImage(errors, platform::kOutOfMemory);
        } else if (code == kStartOfScan) {
            if (!readScanHeader(body, frame, quantDefined)) return refuse();
            break;
        }
    }
    RasterImage image;
    image.writerKind = ImageWriterKind::GivenSpace;
    image.recordKind = ImageRecordKind::TopFirst;
    image.width = frame.width;
    image.height = frame.height;
    image.colorSpace = frame.components == 1 ? "DeviceGray" : frame.components == 3 ? "DeviceRGB" : "DeviceCMYK";
    // Photoshop and the libraries that follow it store CMYK samples inverted.
    if (frame.components == 4 && adobe) image.decode = "1 0 1 0 1 0 1 0";
    image.bits = frame.components * 8;
    image.filter = "/DCTDecode ";
    image.samples = std::string(bytes);
    return image;
}

}  // namespace foliomat
