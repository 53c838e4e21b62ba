/*
 * Builds Windows metafile bytes in memory so tests can draw known shapes without an outside tool.
 * Each shape or state helper returns one finished record, a size and function number in front of
 * the parameters, and callers join the records into one string. That string goes to file, which
 * appends the end record, puts the standard header in front and, on request, the placeable header.
 * Objects are chosen by index in the order they are created, so the order of pen and brush calls
 * decides which index select needs: the render test creates pen and brush, then selects 0 and 1,
 * then 2 and 3 for the second pair.
 */
#pragma once
// Windows metafiles built record by record.
#include <string>
#include <utility>
#include <vector>

#include "tests/pdf/graphics/ImageFiles.h"

namespace imagefiles {

struct Wmf {
    using Point = std::pair<int, int>;

    // Keeps only the low 16 bits, so a negative value wraps: -1 gives 0xFFFF, and 70000 would
    // silently become 4464.
    static std::string word(int v) { return le16(static_cast<uint32_t>(v) & 0xFFFF); }

    /// One record: its size in 16-bit words, the function number and the parameters.
    static std::string record(int function, const std::string& parameters) {
        // The size counts the 4-byte size, the 2-byte function number and the parameters, halved
        // into words: select(0) has 2 parameter bytes, so (6 + 2) / 2 = 4 words. Every helper
        // builds its parameters from 2- and 4-byte pieces, so the halving never drops a byte.
        return le32(static_cast<uint32_t>((6 + parameters.size()) / 2)) + word(function) + parameters;
    }
    // The parameters go y first, then x, the reverse of the arguments; windowExt below does the
    // same.
    static std::string windowOrg(int x, int y) { return record(0x020B, word(y) + word(x)); }
    static std::string windowExt(int x, int y) { return record(0x020C, word(y) + word(x)); }
    static std::string fillMode(int mode) { return record(0x0106, word(mode)); }
    static std::string pen(int style, int width, int r, int g, int b) {
        // The width goes in twice, as the x width and then a zero y width, before the four colour
        // bytes.
        return record(0x02FA, word(style) + word(width) + word(0) + bytes({r, g, b, 0}));
    }
    static std::string brush(int style, int r, int g, int b) {
        // A zero hatch word follows the colour, so style 0 gives a solid brush in the render test.
        return record(0x02FC, word(style) + bytes({r, g, b, 0}) + word(0));
    }
    static std::string select(int index) { return record(0x012D, word(index)); }
    static std::string deleteObject(int index) { return record(0x01F0, word(index)); }
    static std::string points(const std::vector<Point>& p) {
        std::string out;
        for (const auto& [x, y] : p) out += word(x) + word(y);
        return out;
    }
    static std::string polygon(const std::vector<Point>& p) {
        // The point count goes in front of the pairs; polyline below lays out its record the same
        // way.
        return record(0x0324, word(static_cast<int>(p.size())) + points(p));
    }
    static std::string polyline(const std::vector<Point>& p) {
        return record(0x0325, word(static_cast<int>(p.size())) + points(p));
    }
    static std::string polyPolygon(const std::vector<std::vector<Point>>& polygons) {
        std::string counts, all;
        for (const auto& p : polygons) {
            counts += word(static_cast<int>(p.size()));
            all += points(p);
        }
        // All the counts come before all the points, not count and points in turn, so a reader can
        // split the flat point list by the counts.
        return record(0x0538, word(static_cast<int>(polygons.size())) + counts + all);
    }

    /// The metafile header, the records and the end-of-file record, after the placeable
    /// header when asked.
    static std::string file(const std::string& records, bool placeable = false) {
        // The closing record is 3 words long with function number 0.
        const std::string body = records + le32(3) + word(0);
        // The header's size in words covers the 18-byte header and the body but not the placeable
        // header. Example: one select record (8 bytes) plus the 6-byte end record gives (18 + 14)
        // / 2 = 16 words.
        const auto words = static_cast<uint32_t>((18 + body.size()) / 2);
        const std::string header = word(1) + word(9) + word(0x300) + le32(words) + word(8) + le32(64) + word(0);
        std::string head;
        // The placeable bounds are fixed at 0,0 to 1000,500, with 1440 units an inch, whatever the
        // records draw. This matches the 1000 x 500 window set in the render test.
        if (placeable)
            head = std::string("\xD7\xCD\xC6\x9A", 4) + word(0) + word(0) + word(0) + word(1000) + word(500) +
                   word(1440) + le32(0) + word(0);
        return head + header + body;
    }
};

}  // namespace imagefiles
