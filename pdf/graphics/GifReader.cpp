// GIF files: the block sequence, the colour tables and the LZW decoder of one frame.
#include "pdf/graphics/GifReader.h"

#include <array>
#include <vector>

namespace foliomat {

namespace {

using platform::RuntimeError;

// LZW codes are at most 12 bits wide, so the decoder's tables hold 4096 codes and codeSize is
// never raised past 12.
constexpr int kMaxCodes = 4096;

// Checked little-endian reads; a read past the end raises error 9.
class Cursor {
public:
    explicit Cursor(std::string_view bytes) : m_bytes(bytes) {}
    size_t pos = 0;
    bool atEnd() const { return pos >= m_bytes.size(); }
    uint8_t byte() {
        if (pos >= m_bytes.size()) throw RuntimeError(platform::kSubscriptOutOfRange);
        return static_cast<uint8_t>(m_bytes[pos++]);
    }
    int word() {
        // The low byte is read into a local first because two reads in one expression could run in
        // either order.
        const int low = byte();
        return low | byte() << 8;
    }
    std::string_view take(size_t count) {
        // With pos past the end the unsigned difference wraps and passes the first test, so the
        // second test is what refuses it.
        if (m_bytes.size() - pos < count || pos > m_bytes.size()) throw RuntimeError(platform::kSubscriptOutOfRange);
        const std::string_view part = m_bytes.substr(pos, count);
        pos += count;
        return part;
    }
    // Sub-blocks: a length byte and that many bytes, until a length byte 0.
    std::string subBlocks() {
        std::string joined;
        for (uint8_t length = byte(); length != 0; length = byte()) joined.append(take(length));
        return joined;
    }

private:
    std::string_view m_bytes;
};

// Output bits of a colour table of 2 ^ (s + 1) entries: 1, 2, 4 or 8.
int outputBits(int sizeField) {
    // Example: a size field of 2 (8 entries) gives 4 bits and a size field of 4 (32 entries) gives
    // 8, so tables round up to 2, 4, 16 or 256 entries.
    const int b = sizeField + 1;
    return b >= 5 ? 8 : b >= 3 ? 4 : b;
}

// The table widened to 2 ^ bits entries, the entries past the file's ones black.
std::string colourTable(Cursor& in, int sizeField) {
    std::string table(in.take(size_t{3} << (sizeField + 1)));
    table.resize(size_t{3} << outputBits(sizeField), '\0');
    return table;
}

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int minCodeSize = 0;
    std::string data;
};

// Row of the frame that the i-th decoded row (from 0) belongs to.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int r = 0; r < height; ++r) order.push_back(r);
        return order;
    }
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int r = start; r < height; r += step) order.push_back(r);
    return order;
}

// Decodes the frame's LZW data onto the canvas (rows bottom first, `rowBytes` a row).
// Returns false when an index does not fit the bits.
bool decodeFrame(const Frame& f, int bits, int screenWidth, int screenHeight, size_t rowBytes, std::string& canvas) {
    // Example: a minimum code size of 2 gives clear 4, end 5, first new code 6, and codes starting
    // 3 bits wide.
    const int clear = 1 << f.minCodeSize;
    const int end = clear + 1;
    // Each code keeps the code of its string less the last index, that last index, its first index
    // and its length, so a string is rebuilt backwards without recursion.
    std::array<uint16_t, kMaxCodes> prefix{};
    std::array<uint8_t, kMaxCodes> suffix{};
    std::array<uint8_t, kMaxCodes> first{};
    std::array<uint16_t, kMaxCodes> length{};
    for (int c = 0; c < clear; ++c) {
        suffix[static_cast<size_t>(c)] = first[static_cast<size_t>(c)] = static_cast<uint8_t>(c);
        length[static_cast<size_t>(c)] = 1;
    }
    int codeSize = f.minCodeSize + 1;
    int limit = 1 << codeSize;
    int nextFree = clear + 2;
    int previous = -1;  // -1: the first code after a clear
    const std::vector<int> order = rowOrder(f.height, f.interlaced);
    int x = 0;
    size_t row = 0;
    bool fits = true;
    std::vector<uint8_t> string(kMaxCodes);

    auto put = [&](uint8_t v) {
        if (row >= order.size()) return;
        const int cx = f.left + x;
        const int cy = f.top + order[row];
        // The position moves on before the checks below, so an index too wide or off the screen
        // still uses up its pixel; indices past the frame's last row are dropped.
        if (++x >= f.width) {
            x = 0;
            ++row;
        }
        if (v >> bits != 0) {
            fits = false;
            return;
        }
        if (cx >= screenWidth || cy >= screenHeight) return;
        // Rows are stored bottom first and pixels are packed from the high bits: with 4 bits, x 2
        // goes to the high half of byte 1 (shift 4) and x 3 to its low half (shift 0).
        const size_t at = static_cast<size_t>(screenHeight - 1 - cy) * rowBytes +
                          static_cast<size_t>(cx) * static_cast<size_t>(bits) / 8;
        const int shift = 8 - bits - (cx * bits) % 8;
        canvas[at] = static_cast<char>((static_cast<uint8_t>(canvas[at]) & ~(((1 << bits) - 1) << shift)) | v << shift);
    };

    uint32_t bitBuffer = 0;
    int bitCount = 0;
    size_t pos = 0;
    for (;;) {
        // Codes are packed low bit first, so each new byte goes above the bits still held.
        while (bitCount < codeSize && pos < f.data.size()) {
            bitBuffer |= static_cast<uint32_t>(static_cast<uint8_t>(f.data[pos++])) << bitCount;
            bitCount += 8;
        }
        if (bitCount < codeSize) break;  // the data ended: as if the end code had come
        const int code = static_cast<int>(bitBuffer & ((1u << codeSize) - 1));
        bitBuffer >>= codeSize;
        bitCount -= codeSize;
        if (code == clear) {
            codeSize = f.minCodeSize + 1;
            limit = 1 << codeSize;
            nextFree = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) break;
        // No entry is added after a clear, or once nextFree reaches kMaxCodes - 1, until the next
        // clear code.
        if (previous >= 0 && nextFree < kMaxCodes - 1) {
            // The previous string and one index: the first of this code's string, or of the
            // previous string for the code about to be made.
            const int next = code < nextFree ? first[static_cast<size_t>(code)] : first[static_cast<size_t>(previous)];
            const auto n = static_cast<size_t>(nextFree);
            prefix[n] = static_cast<uint16_t>(previous);
            suffix[n] = static_cast<uint8_t>(next);
            first[n] = first[static_cast<size_t>(previous)];
            length[n] = static_cast<uint16_t>(length[static_cast<size_t>(previous)] + 1);
            // From 3 bits, making code 7 brings nextFree to the limit 8, and codes become 4 bits
            // wide.
            if (++nextFree == limit && codeSize < 12) {
                ++codeSize;
                limit <<= 1;
            }
        }
        // A code equal to the entry just made is covered here too, as that entry took the first
        // index of the previous string.
        if (code < nextFree) {
            size_t n = length[static_cast<size_t>(code)];
            for (int c = code; n > 0; c = prefix[static_cast<size_t>(c)]) string[--n] = suffix[static_cast<size_t>(c)];
            for (size_t i = 0; i < length[static_cast<size_t>(code)]; ++i) put(string[i]);
            previous = code;
        } else {
            previous = -1;  // a code beyond the table stands for nothing
        }
    }
    return fits;
}

}  // namespace

std::optional<RasterImage> ReadGifImage(std::string_view bytes, int frame, const ImageErrorSink& errors,
                                        int64_t pixelLimit) {
    if (bytes.size() < 13 || (bytes.substr(0, 6) != "GIF87a" && bytes.substr(0, 6) != "GIF89a"))
        return RefuseImage(errors, platform::kInvalidFileFormat);
    Cursor in(bytes);
    in.pos = 6;
    const int screenWidth = in.word();
    const int screenHeight = in.word();
    const uint8_t flags = in.byte();
    in.pos += 2;  // background colour index, pixel aspect ratio
    if (screenWidth > 32767 || screenHeight > 32767) return RefuseImage(errors, platform::kOverflow);
    if (screenWidth == 0 || screenHeight == 0) return RefuseImage(errors, platform::kInvalidFileFormat);
    if (static_cast<int64_t>(screenWidth) * screenHeight > pixelLimit)
        return RefuseImage(errors, platform::kOutOfMemory);

    std::string globalTable;
    int globalBits = 0;
    Frame selected;
    std::string selectedTable;
    int selectedBits = 0;
    bool found = false;
    int transparent = -1;  // of the graphic control extension before the next descriptor
    int selectedTransparent = -1;
    try {
        if (flags & 0x80) {
            globalTable = colourTable(in, flags & 7);
            globalBits = outputBits(flags & 7);
        }
        int count = 0;
        // Introducers other than extensions and image descriptors are passed over a byte at a
        // time; the loop ends at the trailer 3B.
        for (uint8_t introducer = 0; introducer != 0x3B;) {
            if (in.atEnd()) throw RuntimeError(platform::kSubscriptOutOfRange);  // no trailer
            introducer = in.byte();
            if (introducer == 0x21) {
                const uint8_t label = in.byte();
                const std::string body = in.subBlocks();
                // Bit 0 of the graphic control extension's first byte turns on transparency and
                // its fourth byte is the index; it holds only for the next image descriptor, which
                // clears it.
                if (label == 0xF9 && body.size() >= 4) transparent = (body[0] & 1) ? static_cast<uint8_t>(body[3]) : -1;
            } else if (introducer == 0x2C) {
                Frame f;
                f.left = in.word();
                f.top = in.word();
                f.width = in.word();
                f.height = in.word();
                const uint8_t frameFlags = in.byte();
                f.interlaced = (frameFlags & 0x40) != 0;
                std::string table = globalTable;
                int bits = globalBits;
                if (frameFlags & 0x80) {
                    table = colourTable(in, frameFlags & 7);
                    bits = outputBits(frameFlags & 7);
                }
                f.minCodeSize = in.byte();
                f.data = in.subBlocks();
                // Frames are counted from 1, and every frame's data is still read to reach the
                // trailer; a frame number below 1 never matches and is refused below.
                if (++count == frame) {
                    selected = std::move(f);
                    selectedTable = std::move(table);
                    selectedBits = bits;
                    selectedTransparent = transparent;
                    found = true;
                }
                transparent = -1;
            }
        }
    } catch (const RuntimeError& e) {
        // An error after the chosen frame still leaves it found, so the image is made and the
        // error only reported.
        errors(e);  // data that ends early: the frames read so far stand
    }
    if (!found) return RefuseImage(errors, platform::kSubscriptOutOfRange);
    // A minimum code size of 1 to 11 keeps the first code width, one more than it, within 12 bits.
    if (selectedTable.empty() || selected.minCodeSize < 1 || selected.minCodeSize > 11)
        return RefuseImage(errors, platform::kInvalidFileFormat);

    RasterImage image;
    image.writerKind = ImageWriterKind::Gif;
    image.recordKind = ImageRecordKind::Gif;
    image.width = screenWidth;
    image.height = screenHeight;
    image.bits = selectedBits;
    image.palette = std::move(selectedTable);
    image.frame = static_cast<int16_t>(frame);
    // Example: 10 pixels of 4 bits are 40 bits, so 5 bytes a row; 3 pixels of 1 bit round up to 1
    // byte.
    const size_t rowBytes = (static_cast<size_t>(screenWidth) * static_cast<size_t>(selectedBits) + 7) / 8;
    image.samples.assign(rowBytes * static_cast<size_t>(screenHeight), '\0');
    // An index too wide for the table is reported, yet the decoded image is still returned.
    if (!decodeFrame(selected, selectedBits, screenWidth, screenHeight, rowBytes, image.samples))
        errors(RuntimeError(platform::kOverflow));
    // The transparent index must fit the bits: with 2 bits an index of 5 gives 5 >> 2 = 1, so no
    // mask is made.
    if (selectedTransparent >= 0 && selectedTransparent >> selectedBits == 0)
        image.mask = MaskRangeText(static_cast<size_t>(selectedTransparent));
    return image;
}

}  // namespace foliomat
