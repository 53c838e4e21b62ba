/*
 * Assembles a small TrueType font file in memory from public fields. build renders each table into
 * a byte string, then writes the 12-byte header and one 16-byte directory entry per table,
 * followed by the tables, each padded to a multiple of four bytes. Tables are laid out in the tag
 * order of a std::map, and the offset of each is recorded in offsets so that a test can overwrite
 * bytes there with put. Every directory checksum is written as zero, and u16 and u32 write
 * big-endian values.
 */
#pragma once
// Small TrueType font files built from a description: the tables that a PDF writer reads
// (head, hhea, hmtx, OS/2, post, cmap with a format-4 subtable, loca, glyf, name) and maxp,
// with the file offset of each table so that tests can damage them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

class TrueTypeBuilder {
public:
    // Only the bounding box and kind reach glyf: a simple glyph gets one point, a composite one
    // component, an empty glyph no bytes.
    struct Glyph {
        int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        enum class Kind { Simple, Composite, Empty } kind = Kind::Simple;
    };
    /// A range of code points; without glyph ids each maps to (code point + delta) mod 65536.
    struct Segment {
        uint16_t start = 0, end = 0;
        int16_t delta = 0;
        std::vector<uint16_t> glyphIds;  // one per code point, through idRangeOffset
    };
    struct Name {
        uint16_t platform = 3, encoding = 1, language = 1033, nameId = 4;
        std::string text;  // written as UTF-16BE with each byte as one code unit
    };
    struct CmapRecord {
        uint16_t platform = 3, encoding = 1;
        uint16_t format = 4;  // 4: the segments; any other format: a stub subtable of that format
    };

    uint16_t unitsPerEm = 1000;
    // 0 writes loca entries as 16-bit halves of the offsets, any other value as 32-bit offsets;
    // the value also goes into head.
    int16_t indexToLocFormat = 0;
    uint16_t advanceWidthMax = 0;
    std::vector<uint16_t> advances{500};  // long metrics; numberOfHMetrics is their count
    std::vector<Glyph> glyphs{Glyph{}};   // glyph 0 first
    int16_t xAvgCharWidth = 0;
    uint16_t weightClass = 400;
    uint16_t winAscent = 0, winDescent = 0;
    int32_t italicAngle = 0;  // 16.16 fixed point
    uint32_t isFixedPitch = 0;
    std::vector<CmapRecord> cmapRecords{CmapRecord{}};
    std::vector<Segment> segments;  // a final 0xFFFF segment is added
    std::vector<Name> names;

    /// The file offset of each table of the last file built.
    std::map<std::string, uint32_t> offsets;

    std::string build() {
        std::map<std::string, std::string> tables;
        tables["head"] = head();
        tables["hhea"] = hhea();
        tables["hmtx"] = hmtx();
        tables["OS/2"] = os2();
        tables["post"] = post();
        tables["cmap"] = cmap();
        tables["name"] = name();
        tables["maxp"] = u32(0x00005000) + u16(static_cast<uint16_t>(glyphs.size()));
        std::string loca;
        // glyf fills loca as it goes, so loca is stored only after glyf is built.
        tables["glyf"] = glyf(loca);
        tables["loca"] = loca;

        std::string file = u32(0x00010000) + u16(static_cast<uint16_t>(tables.size())) + u16(0) + u16(0) + u16(0);
        // Ten tables are built, so the first starts at 12 + 16 * 10 = 172; by map order that is
        // "OS/2", since uppercase sorts before lowercase.
        uint32_t at = static_cast<uint32_t>(12 + 16 * tables.size());
        std::string body;
        offsets.clear();
        for (const auto& [tag, data] : tables) {
            // The entry records the unpadded length while at moves by the padded one: OS/2 is 86
            // bytes, padded to 88, so cmap starts at 260.
            file += tag + u32(0) + u32(at) + u32(static_cast<uint32_t>(data.size()));
            offsets[tag] = at;
            std::string padded = data;
            while (padded.size() % 4 != 0) padded += '\0';
            body += padded;
            at += static_cast<uint32_t>(padded.size());
        }
        return file + body;
    }

    // Only the low 16 bits are written, high byte first: u16(0x1234) gives the bytes 0x12 and
    // 0x34.
    static std::string u16(uint32_t v) { return {static_cast<char>(v >> 8 & 255), static_cast<char>(v & 255)}; }
    static std::string u32(uint32_t v) { return u16(v >> 16) + u16(v & 0xFFFF); }
    /// Overwrites bytes of a built file.
    static void put(std::string& file, size_t at, const std::string& bytes) { file.replace(at, bytes.size(), bytes); }

private:
    std::string head() const {
        // The box, macStyle and dates stay zero whatever glyphs holds; only unitsPerEm and
        // indexToLocFormat come from the fields.
        std::string t = u32(0x00010000) + u32(0) + u32(0) + u32(0x5F0F3CF5) + u16(0) + u16(unitsPerEm);
        t += std::string(16, '\0');                                         // created, modified
        t += u16(0) + u16(0) + u16(0) + u16(0) + u16(0) + u16(0) + u16(2);  // box, macStyle, ppem, direction
        return t + u16(static_cast<uint16_t>(indexToLocFormat)) + u16(0);
    }
    std::string hhea() const {
        std::string t = u32(0x00010000) + u16(0) + u16(0) + u16(0) + u16(advanceWidthMax);
        t += std::string(22, '\0');
        return t + u16(static_cast<uint16_t>(advances.size()));
    }
    std::string hmtx() const {
        std::string t;
        for (uint16_t a : advances) t += u16(a) + u16(0);
        // Glyphs beyond the long metrics get only a two-byte left side bearing: with advances
        // {500} and three glyphs, hmtx is 4 + 2 + 2 = 8 bytes.
        for (size_t g = advances.size(); g < glyphs.size(); ++g) t += u16(0);
        return t;
    }
    std::string os2() const {
        std::string t = u16(1) + u16(static_cast<uint16_t>(xAvgCharWidth)) + u16(weightClass);
        t += std::string(68, '\0');
        t += u16(winAscent) + u16(winDescent);
        return t + std::string(8, '\0');
    }
    std::string post() const {
        return u32(0x00030000) + u32(static_cast<uint32_t>(italicAngle)) + u16(0) + u16(0) + u32(isFixedPitch) +
               std::string(16, '\0');
    }
    std::string format4() const {
        std::vector<Segment> all = segments;
        // Delta 1 maps 0xFFFF to (0xFFFF + 1) mod 65536 = 0, glyph 0.
        all.push_back(Segment{0xFFFF, 0xFFFF, 1, {}});
        const auto segCount = static_cast<uint32_t>(all.size());
        std::string ends, starts, deltas, ranges, ids;
        uint32_t idCount = 0;
        for (uint32_t k = 0; k < segCount; ++k) {
            const Segment& s = all[k];
            ends += u16(s.end);
            starts += u16(s.start);
            deltas += u16(static_cast<uint16_t>(s.delta));
            if (s.glyphIds.empty()) {
                ranges += u16(0);
            } else {
                // The offset counts bytes from this segment's slot in the ranges array to its
                // first id. 2 * (segCount - k) passes the rest of that array and 2 * idCount the
                // ids of earlier segments, so the first of three segments gives 6.
                ranges += u16(2 * (segCount - k) + 2 * idCount);
                for (uint16_t g : s.glyphIds) ids += u16(g);
                idCount += static_cast<uint32_t>(s.glyphIds.size());
            }
        }
        std::string body =
            u16(segCount * 2) + u16(0) + u16(0) + u16(0) + ends + u16(0) + starts + deltas + ranges + ids;
        // The length adds 6 for the subtable's own three header fields, format, length and a zero
        // language.
        return u16(4) + u16(static_cast<uint32_t>(body.size() + 6)) + u16(0) + body;
    }
    std::string cmap() const {
        std::string t = u16(0) + u16(static_cast<uint16_t>(cmapRecords.size()));
        std::string subtables;
        // Subtable offsets count from the start of cmap: 4 header bytes plus 8 per record.
        const auto base = static_cast<uint32_t>(4 + 8 * cmapRecords.size());
        for (const CmapRecord& r : cmapRecords) {
            t += u16(r.platform) + u16(r.encoding) + u32(base + static_cast<uint32_t>(subtables.size()));
            // Each record gets its own copy of the subtable, even when several use format 4.
            subtables += r.format == 4 ? format4() : u16(r.format) + u16(6) + u16(0);
        }
        return t + subtables;
    }
    std::string name() const {
        std::string records, strings;
        for (const Name& n : names) {
            std::string utf16;
            for (char c : n.text) utf16 += std::string(1, '\0') + c;
            records += u16(n.platform) + u16(n.encoding) + u16(n.language) + u16(n.nameId) +
                       u16(static_cast<uint16_t>(utf16.size())) + u16(static_cast<uint16_t>(strings.size()));
            strings += utf16;
        }
        // The string storage starts after the 6-byte header and 12 bytes per record: with two
        // names, at 30.
        return u16(0) + u16(static_cast<uint16_t>(names.size())) + u16(static_cast<uint16_t>(6 + 12 * names.size())) +
               records + strings;
    }
    std::string glyf(std::string& loca) const {
        std::string data;
        // Format 0 stores offset / 2, which is why each glyph is padded to an even length.
        auto location = [&](size_t at) {
            loca += indexToLocFormat == 0 ? u16(static_cast<uint32_t>(at / 2)) : u32(static_cast<uint32_t>(at));
        };
        for (const Glyph& g : glyphs) {
            location(data.size());
            // An empty glyph adds a loca entry but no data, so its entry equals the next one.
            if (g.kind == Glyph::Kind::Empty) continue;
            const bool composite = g.kind == Glyph::Kind::Composite;
            // A contour count of 0xFFFF is -1 as a signed value, which marks a composite.
            data += u16(composite ? 0xFFFF : 1) + u16(static_cast<uint16_t>(g.xMin)) +
                    u16(static_cast<uint16_t>(g.yMin)) + u16(static_cast<uint16_t>(g.xMax)) +
                    u16(static_cast<uint16_t>(g.yMax));
            if (composite) {
                data += u16(0x0002) + u16(0) + std::string(2, '\0');  // one component: glyph 0 at (0, 0)
            } else {
                // One contour of one on-curve point at (xMin, yMin).
                data += u16(0) + u16(0) + std::string(1, '\x01') + u16(static_cast<uint16_t>(g.xMin)) +
                        u16(static_cast<uint16_t>(g.yMin));
            }
            if (data.size() % 2 != 0) data += '\0';
        }
        // One more entry closes the last glyph: the default simple glyph takes 10 + 9 = 19 bytes,
        // padded to 20, so a format-0 loca holds 0 and 10.
        location(data.size());
        return data;
    }
};

}  // namespace testsupport
