#include "pdf/text/TrueTypeFont.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "pdf/core/TextTools.h"
#include "pdf/text/CodePageMap.h"
#include "platform/Numbers.h"

namespace foliomat {

namespace {

using platform::RuntimeError;

// The highest code point that any of the six code pages yields (U+2122): the glyph map
// covers 0..kLastCodePoint.
constexpr int32_t kLastCodePoint = 8482;

// The English languages of the Windows name records whose full name is preferred.
constexpr int32_t kEnglishLanguages[] = {1033, 2057, 3081, 4105, 5129, 6153};

// The file's bytes with checked big-endian reads, and the error sink of the reading steps.
class FontBytes {
public:
    FontBytes(std::string_view bytes, const FontErrorSink& onError) : m_bytes(bytes), m_onError(onError) {}

    /// Whether `count` bytes from `position` lie inside the file.
    bool has(int64_t position, int64_t count) const {
        return position >= 0 && count >= 0 && position <= static_cast<int64_t>(m_bytes.size()) - count;
    }
    int64_t size() const { return static_cast<int64_t>(m_bytes.size()); }
    int32_t u16(int64_t position) const { return ReadIntBE(m_bytes, position, 2, true); }
    int32_t s16(int64_t position) const { return ReadIntBE(m_bytes, position, 2, false); }
    int32_t u32(int64_t position) const { return ReadIntBE(m_bytes, position, 4, true); }
    int32_t s32(int64_t position) const { return ReadIntBE(m_bytes, position, 4, false); }
    /// The same reads without raising: a failure is reported and gives no value. The loop over
    /// the 256 codes reads this way, as a damaged table fails there once per code.
    std::optional<int32_t> tryRead(int64_t position, int size, bool isUnsigned) const {
        if (!has(position, size)) {
            reportOutside();
            return std::nullopt;
        }
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.data()) + position;
        if (size == 2) {
            const int32_t v = p[0] << 8 | p[1];
            return isUnsigned || v < 32768 ? v : v - 65536;
        }
        const uint32_t v = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
        if (isUnsigned && v > 2147483647u) {
            report(RuntimeError(platform::kOverflow));
            return std::nullopt;
        }
        return static_cast<int32_t>(v);
    }
    std::string_view slice(int64_t position, int64_t count) const {
        if (!has(position, count)) throw RuntimeError(platform::kSubscriptOutOfRange);
        return m_bytes.substr(static_cast<size_t>(position), static_cast<size_t>(count));
    }

    /// Runs one step; its failure is reported and the reading goes on.
    template <class Step>
    void step(Step&& body) const {
        try {
            body();
        } catch (const RuntimeError& e) {
            report(e);
        }
    }
    void report(const RuntimeError& e) const {
        if (m_onError) m_onError(e);
    }
    void reportOutside() const { report(RuntimeError(platform::kSubscriptOutOfRange)); }

private:
    std::string_view m_bytes;
    const FontErrorSink& m_onError;
};

// File offsets of the tables read; a table the directory does not list stays at 0.
struct TableOffsets {
    int64_t os2 = 0, head = 0, hhea = 0, hmtx = 0, glyf = 0, loca = 0, post = 0, name = 0, cmap = 0;
};

// A value in font units as thousandths of the em: the product with the 32-bit scale, to the
// nearest whole number, halves to even.
int16_t scaled(int32_t value, float scale) {
    return platform::toInt16(static_cast<double>(value) * static_cast<double>(scale));
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

TableOffsets readTableDirectory(const FontBytes& file) {
    TableOffsets tables;
    int32_t numTables = 0;
    file.step([&] { numTables = file.u16(4); });
    for (int32_t i = 1; i <= numTables; ++i) {
        const int64_t entry = 12 + 16 * static_cast<int64_t>(i - 1);
        // The entries lie one after the other: once one runs past the end, so do the rest.
        if (!file.has(entry, 12)) {
            file.reportOutside();
            break;
        }
        const std::string_view tag = trimBlanks(file.slice(entry, 4));
        const int64_t offset = file.s32(entry + 8);
        if (tag == "OS/2")
            tables.os2 = offset;
        else if (tag == "head")
            tables.head = offset;
        else if (tag == "hhea")
            tables.hhea = offset;
        else if (tag == "hmtx")
            tables.hmtx = offset;
        else if (tag == "glyf")
            tables.glyf = offset;
        else if (tag == "loca")
            tables.loca = offset;
        else if (tag == "post")
            tables.post = offset;
        else if (tag == "name")
            tables.name = offset;
        else if (tag == "cmap")
            tables.cmap = offset;
    }
    return tables;
}

// The first Windows character map of format 4, or -1; `symbolic` tells whether the last
// Windows record seen (the one taken, when there is one) is of the symbol encoding.
int64_t chooseCharacterMap(const FontBytes& file, int64_t cmap, bool& symbolic) {
    int32_t count = 0;
    file.step([&] { count = file.u16(cmap + 2); });
    for (int32_t i = 0; i < count; ++i) {
        const int64_t record = cmap + 4 + 8 * static_cast<int64_t>(i);
        if (!file.has(record, 8)) {
            file.reportOutside();
            break;
        }
        if (file.u16(record) != 3) continue;
        symbolic = file.u16(record + 2) == 0;
        int64_t subtable = -1;
        file.step([&] {
            const int64_t at = cmap + file.u32(record + 4);
            if (file.u16(at) == 4) subtable = at;
        });
        if (subtable >= 0) return subtable;
    }
    return -1;
}

struct Segment {
    int32_t endCode, startCode, idDelta, idRangeOffset;
    int64_t rangeEntry;  // file position of this segment's idRangeOffset entry
};

// Code point to glyph from a format-4 subtable. The segments are read in order up to the
// first that reaches kLastCodePoint; where segments overlap the later one wins. They are
// applied from the last to the first, each filling only the code points that no later
// segment filled, so that a file of many wide segments costs one pass over the map.
void readGlyphMap(const FontBytes& file, int64_t subtable, std::vector<uint16_t>& glyphs) {
    if (subtable < 0) return;
    int32_t segCount = 0;
    file.step([&] { segCount = file.u16(subtable + 6) / 2; });
    std::vector<Segment> segments;
    for (int32_t k = 0; k < segCount; ++k) {
        const int64_t endAt = subtable + 14 + 2 * int64_t{k};
        const int64_t startAt = subtable + 16 + 2 * int64_t{segCount} + 2 * int64_t{k};
        const int64_t deltaAt = startAt + 2 * int64_t{segCount};
        const int64_t rangeAt = deltaAt + 2 * int64_t{segCount};
        // Each array runs on with k: once an entry lies past the end, so do the later ones.
        if (!file.has(endAt, 2) || !file.has(startAt, 2) || !file.has(deltaAt, 2) || !file.has(rangeAt, 2)) {
            file.reportOutside();
            break;
        }
        Segment s{file.u16(endAt), file.u16(startAt), file.s16(deltaAt), file.u16(rangeAt), rangeAt};
        segments.push_back(s);
        if (s.endCode >= kLastCodePoint) break;
    }

    if (segments.empty()) return;
    // nextOpen[c]: the first code point from c on that no segment has filled yet.
    std::vector<int32_t> nextOpen(kLastCodePoint + 2);
    for (int32_t c = 0; c <= kLastCodePoint + 1; ++c) nextOpen[static_cast<size_t>(c)] = c;
    auto findOpen = [&](int32_t c) {
        int32_t root = c;
        while (nextOpen[static_cast<size_t>(root)] != root) root = nextOpen[static_cast<size_t>(root)];
        while (nextOpen[static_cast<size_t>(c)] != root) c = std::exchange(nextOpen[static_cast<size_t>(c)], root);
        return root;
    };

    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        const Segment& s = *it;
        int32_t last = std::min(s.endCode, kLastCodePoint);
        if (s.startCode > last) continue;
        if (s.idRangeOffset != 0) {
            // The glyph index array is read at positions rising with the code point: a code
            // point whose entry lies past the end of the file fails, and so do the ones after it.
            const int64_t room = file.size() - 2 - (s.rangeEntry + s.idRangeOffset);
            const int64_t lastReadable = room >= 0 ? s.startCode + room / 2 : int64_t{s.startCode} - 1;
            if (lastReadable < last) {
                file.reportOutside();
                last = static_cast<int32_t>(lastReadable);
            }
        }
        for (int32_t c = findOpen(s.startCode); c <= last; c = findOpen(c + 1)) {
            uint16_t glyph;
            if (s.idRangeOffset == 0) {
                glyph = static_cast<uint16_t>(s.idDelta + c);
            } else {
                const int32_t g = file.u16(s.rangeEntry + s.idRangeOffset + 2 * int64_t{c - s.startCode});
                glyph = g == 0 ? 0 : static_cast<uint16_t>(g + s.idDelta);
            }
            glyphs[static_cast<size_t>(c)] = glyph;
            nextOpen[static_cast<size_t>(c)] = c + 1;
        }
    }
}

void readFullName(const FontBytes& file, int64_t name, TrueTypeMetrics& metrics) {
    int32_t count = 0, stringOffset = 0;
    file.step([&] { count = file.u16(name + 2); });
    file.step([&] { stringOffset = file.u16(name + 4); });
    const int32_t wantedEncoding = metrics.symbolic ? 0 : 1;
    bool matched = false;
    for (int32_t i = 0; i < count; ++i) {
        const int64_t record = name + 6 + 12 * static_cast<int64_t>(i);
        if (!file.has(record, 12)) {
            file.reportOutside();
            break;
        }
        if (file.u16(record) != 3 || file.u16(record + 2) != wantedEncoding || file.u16(record + 6) != 4) continue;
        const bool first = !matched;
        matched = true;
        const int32_t language = file.u16(record + 4);
        bool english = false;
        for (int32_t l : kEnglishLanguages) english = english || language == l;
        if (!first && !english) continue;
        file.step([&] {
            const std::string_view text = file.slice(name + stringOffset + file.u16(record + 10), file.u16(record + 8));
            std::string built;
            for (size_t j = 1; j < text.size(); j += 2)
                if (text[j] != ' ') built += text[j];
            metrics.fontName = std::move(built);
        });
        if (!first) break;
    }
}

}  // namespace

TrueTypeMetrics ReadTrueTypeMetrics(std::string_view bytes, int32_t encoding, const FontErrorSink& onError) {
    const FontBytes file(bytes, onError);
    TrueTypeMetrics m;
    // The helpers check every position before they read; the steps around them only stand
    // guard, so that nothing the file holds can end the reading.
    TableOffsets t;
    file.step([&] { t = readTableDirectory(file); });

    int32_t unitsPerEm = 0;
    float scale = 0.0f;
    bool shortLocations = false;
    file.step([&] { unitsPerEm = file.u16(t.head + 18); });
    file.step([&] {
        if (unitsPerEm == 0) throw RuntimeError(platform::kDivisionByZero);
        scale = 1000.0f / static_cast<float>(unitsPerEm);
    });
    file.step([&] { m.avgWidth = scaled(file.s16(t.os2 + 2), scale); });
    file.step([&] { m.ascent = scaled(file.u16(t.os2 + 74), scale); });
    file.step([&] { m.descent = scaled(-file.u16(t.os2 + 76), scale); });
    file.step([&] { m.weight = file.u16(t.os2 + 4); });
    file.step([&] { shortLocations = file.s16(t.head + 50) == 0; });
    file.step([&] { m.maxWidth = scaled(file.u16(t.hhea + 10), scale); });
    file.step([&] { m.missingWidth = scaled(file.u16(t.hmtx), scale); });
    file.step([&] {
        const double hundredths = platform::roundHalfEven(static_cast<double>(file.s32(t.post + 4)) * 100.0 / 65536.0);
        m.italicAngle = static_cast<float>(hundredths / 100.0);
    });
    file.step([&] { m.fixedPitch = file.u32(t.post + 12) != 0; });

    std::vector<uint16_t> glyphs(kLastCodePoint + 1, 0);
    file.step([&] { readGlyphMap(file, chooseCharacterMap(file, t.cmap, m.symbolic), glyphs); });

    // Widths and the bounding box (font units, starting at the origin) in one pass over the codes.
    const std::array<int32_t, 256> codePoints = GetCodePageMap(encoding);
    int32_t numberOfHMetrics = 0;
    file.step([&] { numberOfHMetrics = file.u16(t.hhea + 34); });
    auto location = [&](int64_t glyph) -> std::optional<int64_t> {
        if (!shortLocations) return file.tryRead(t.loca + 4 * glyph, 4, true);
        const std::optional<int32_t> half = file.tryRead(t.loca + 2 * glyph, 2, true);
        if (!half) return std::nullopt;
        return int64_t{*half} * 2;
    };
    std::array<int32_t, 4> box{};
    for (size_t code = 0; code < 256; ++code) {
        const int32_t u = codePoints[code];
        if (u < 0) {
            m.widths[code] = m.missingWidth;
            continue;
        }
        const int64_t g = u <= kLastCodePoint ? glyphs[static_cast<size_t>(u)] : 0;
        // The width; a failed read or a width that does not fit leaves it as it was.
        const int64_t metric = g < numberOfHMetrics ? g : int64_t{numberOfHMetrics} - 1;
        if (const std::optional<int32_t> advance = file.tryRead(t.hmtx + 4 * metric, 2, true)) {
            const double width = platform::roundHalfEven(static_cast<double>(*advance) * static_cast<double>(scale));
            if (width >= -32768.0 && width <= 32767.0)
                m.widths[code] = static_cast<int16_t>(width);
            else
                file.report(RuntimeError(platform::kOverflow));
        }
        // The box; a failed read ends this code's part of it.
        const std::optional<int64_t> at = location(g);
        if (!at) continue;
        const std::optional<int64_t> next = location(g + 1);
        if (!next || *at == *next) continue;  // no outline
        const int64_t glyph = t.glyf + *at;
        const std::optional<int32_t> contours = file.tryRead(glyph, 2, false);
        if (!contours || *contours < 0) continue;  // composite
        std::array<int32_t, 4> glyphBox{};
        bool complete = true;
        for (size_t i = 0; i < 4 && complete; ++i) {
            const std::optional<int32_t> v = file.tryRead(glyph + 2 + 2 * static_cast<int64_t>(i), 2, false);
            complete = v.has_value();
            if (complete) glyphBox[i] = *v;
        }
        if (!complete) continue;
        box[0] = std::min(box[0], glyphBox[0]);
        box[1] = std::min(box[1], glyphBox[1]);
        box[2] = std::max(box[2], glyphBox[2]);
        box[3] = std::max(box[3], glyphBox[3]);
    }
    for (size_t i = 0; i < 4; ++i) {
        file.step([&] {
            const float product = static_cast<float>(box[i]) * scale;
            m.fontBox[i] = platform::toInt16(product);
        });
    }

    file.step([&] { readFullName(file, t.name, m); });
    return m;
}

std::string TrueTypeStyle(const TrueTypeMetrics& metrics) {
    std::string style = metrics.weight > 500 ? "Bold" : "";
    if (metrics.italicAngle != 0.0f) style += "Italic";
    return style;
}

std::string TrueTypeDescriptor(const TrueTypeMetrics& m, const std::string& italicAngle) {
    const int32_t flags = (m.italicAngle != 0.0f ? 64 : 0) + (m.fixedPitch ? 1 : 0) + (m.symbolic ? 4 : 32);
    const int32_t stemV = m.weight <= 500 ? 70 : 120;
    const int16_t xHeight = platform::toInt16(m.ascent / 2.0);
    auto n = [](int32_t v) { return std::to_string(v); };
    return "/Flags " + n(flags) + " /FontBBox [" + n(m.fontBox[0]) + " " + n(m.fontBox[1]) + " " + n(m.fontBox[2]) +
           " " + n(m.fontBox[3]) + "] /MissingWidth " + n(m.missingWidth) + " /StemV " + n(stemV) + " /ItalicAngle " +
           italicAngle + " /CapHeight " + n(m.ascent) + " /XHeight " + n(xHeight) + " /Ascent " + n(m.ascent) +
           " /Descent " + n(m.descent) + " /MaxWidth " + n(m.maxWidth) + " /AvgWidth " + n(m.avgWidth);
}

int16_t TrueTypeLineHeight(const TrueTypeMetrics& metrics) {
    return platform::toInt16(static_cast<double>(metrics.ascent) + std::abs(static_cast<double>(metrics.descent)));
}

}  // namespace foliomat
