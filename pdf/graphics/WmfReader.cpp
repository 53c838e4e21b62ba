// Windows metafiles: the records in file order, with the object table that pens and
// brushes live in between their creation and their deletion.
#include "pdf/graphics/WmfReader.h"

#include "pdf/core/NumberFormat.h"
#include "pdf/core/NumberLimits.h"
#include "pdf/core/TextTools.h"

namespace foliomat {

namespace {

using platform::RuntimeError;

// One slot of the metafile's object table. Pens and brushes keep what select needs: style, colour,
// and a pen width already in user units. Other objects only hold their number. `deleted` marks a
// slot that newObject may reuse.
struct WmfObjectRecord {
    bool deleted = false;
    int16_t objectStyle = 0;
    char objectKind = 'D';  // 'P' pen, 'B' brush, 'D' any other object
    float penWidth = 0.0f;
    uint8_t red = 0, green = 0, blue = 0;
};

// Function numbers, read from the word after each record's size. Only these are drawn or tracked;
// other records are skipped unless createsOtherObject claims them.
enum Function : int {
    kEof = 0x0000,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kSetPolyFillMode = 0x0106,
    kCreatePen = 0x02FA,
    kCreateBrush = 0x02FC,
    kDeleteObject = 0x01F0,
    kSelectObject = 0x012D,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kPolyPolygon = 0x0538,
};

// Function numbers of records that create an object this translator does not draw. Each still
// takes a table slot so that later object numbers stay in step.
bool createsOtherObject(int function) {
    switch (function) {
        case 0x00F7:
        case 0x00F8:
        case 0x0142:
        case 0x01F9:
        case 0x02FB:
        case 0x02FD:
        case 0x06FE:
        case 0x06FF:
            return true;
        default:
            return false;
    }
}

// Walks the records once, keeping the object table, fill mode and pen and brush state, and gathers
// the content lines in m_out. The placing matrices wait in m_matrix until the first drawing
// record.
class Translator {
public:
    Translator(std::string_view bytes, const VectorPlacement& place) : m_bytes(bytes), m_place(place) {}

    std::vector<std::string> run(const ImageErrorSink& errors) {
        m_out.push_back("q");
        // When the data begins with these four bytes, records begin at offset 40; otherwise they
        // begin right after the 18-byte header.
        size_t pos = m_bytes.substr(0, 4) == std::string_view("\xD7\xCD\xC6\x9A", 4) ? 40 : 18;
        for (;;) {
            if (pos >= m_bytes.size()) break;  // the data ended without an end-of-file record
            try {
                // A record begins with its size in 16-bit words (32 bits), then its function word.
                // Parameters follow at pos + 6, and pos moves on by 2 × size bytes.
                const auto words = static_cast<size_t>(u32(pos));
                const int function = word(pos + 4);
                if (function == kEof) break;
                if (words == 0) throw RuntimeError(platform::kInvalidFileFormat);
                // The matrices are computed once, at the first record after both origin and extent
                // are known. A matrix that cannot be written makes run return nothing at all, "q"
                // included.
                if (!m_started && m_haveOrigin && m_haveExtent && !placeDrawing(errors)) return {};
                dispatch(function, pos + 6);
                // This check follows dispatch, so a record running past the data is translated as
                // far as its reads go before error 9 ends the loop.
                if (words > (m_bytes.size() - pos) / 2) throw RuntimeError(platform::kSubscriptOutOfRange);
                pos += 2 * words;
            } catch (const RuntimeError& e) {
                errors(e);
                break;
            }
        }
        m_out.push_back("Q");
        return std::move(m_out);
    }

private:
    // The word at `at` gives the low 16 bits, and the next word gives the high 16 bits.
    uint32_t u32(size_t at) const {
        return static_cast<uint32_t>(word(at)) | static_cast<uint32_t>(word(at + 2)) << 16;
    }
    int word(size_t at) const { return ReadIntLE(m_bytes, static_cast<int64_t>(at), 2); }
    // Coordinates and window values are signed, so a word of 0xFFFF gives -1.
    int signedWord(size_t at) const { return static_cast<int16_t>(word(at)); }
    uint8_t byte(size_t at) const {
        if (at >= m_bytes.size()) throw RuntimeError(platform::kSubscriptOutOfRange);
        return static_cast<uint8_t>(m_bytes[at]);
    }
    std::string number(float v) const { return FormatNumber(writable(v), m_place.precision); }
    std::string colour(const WmfObjectRecord& o) const {
        return FormatColorByte(o.red, m_place.precision) + " " + FormatColorByte(o.green, m_place.precision) + " " +
               FormatColorByte(o.blue, m_place.precision);
    }

    // The matrices that place the window (origin and extent) into the caller's box. False
    // when readers would not accept the matrix: the drawing is then left out.
    bool placeDrawing(const ImageErrorSink& errors) {
        // Both flags are cleared so the matrices are computed only once, even when computing them
        // fails.
        m_haveOrigin = m_haveExtent = false;
        const auto ex = static_cast<float>(m_extentX), ey = static_cast<float>(m_extentY);
        // A zero extent reports error 11, and the drawing is then written without placing
        // matrices.
        if (ex == 0.0f || ey == 0.0f) {
            errors(RuntimeError(platform::kDivisionByZero));
            return true;
        }
        try {
            // The first matrix scales the window extent into the box. The second moves the window
            // origin to 0: origin (100, 50) gives "1 0 0 1 -100 -50 cm".
            m_matrix = {PlacingMatrix(m_place, ex, ey), "1 0 0 1 " + number(static_cast<float>(-m_originX)) + " " +
                                                            number(static_cast<float>(-m_originY)) + " cm"};
        } catch (const RuntimeError& e) {
            errors(e);
            return false;
        }
        return true;
    }

    // Called by SelectObject and the path records, so the matrices come before any colour or path.
    // Once this has run, later origin and extent records are ignored.
    void startDrawing() {
        if (m_started) return;
        m_started = true;
        for (std::string& line : m_matrix) m_out.push_back(std::move(line));
    }

    // Reuses the first deleted slot, or else appends one, so a new object gets the lowest free
    // number; that is the index later Select and Delete records use.
    WmfObjectRecord& newObject() {
        for (WmfObjectRecord& o : m_objects) {
            if (o.deleted) {
                o = WmfObjectRecord{};
                return o;
            }
        }
        return m_objects.emplace_back();
    }

    // The points of one polygon from `at`, last point first.
    size_t writePoints(size_t at, size_t count) {
        const size_t end = at + 4 * count;
        if (count > 0 && end > m_bytes.size()) throw RuntimeError(platform::kSubscriptOutOfRange);
        // Points are written last to first: with 3 points, index 2 becomes "x y m" and indices 1
        // and 0 become "l". The returned offset lies just past the points, where a next polygon's
        // points begin.
        for (size_t i = count; i-- > 0;) {
            const size_t p = at + 4 * i;
            m_out.push_back(std::to_string(signedWord(p)) + " " + std::to_string(signedWord(p + 2)) +
                            (i + 1 == count ? " m" : " l"));
        }
        return end;
    }

    // Fill mode 1 selects the even-odd operators. A null pen gives a fill without stroke, a null
    // brush gives a closing stroke, and both together give "n".
    std::string polygonPaint() const {
        const bool evenOdd = m_fillMode == 1;
        if (m_noStroke) return m_noFill ? "n" : evenOdd ? "f*" : "f";
        return m_noFill ? "s" : evenOdd ? "b*" : "b";
    }

    void dispatch(int function, size_t p) {
        switch (function) {
            case kSetWindowOrg:
                if (m_started) return;
                // The parameters hold y before x.
                m_originY = signedWord(p);
                m_originX = signedWord(p + 2);
                m_haveOrigin = true;
                return;
            case kSetWindowExt:
                if (m_started) return;
                m_extentY = signedWord(p);
                m_extentX = signedWord(p + 2);
                m_haveExtent = true;
                return;
            case kSetPolyFillMode:
                m_fillMode = word(p);
                return;
            case kCreatePen: {
                WmfObjectRecord pen;
                pen.objectKind = 'P';
                pen.objectStyle = static_cast<int16_t>(word(p));
                // Converts the width word to user units: width 10 at scale 2 gives 10 × 72 / (20 ×
                // 2) = 18.
                pen.penWidth = static_cast<float>(word(p + 2)) * 72.0f / (20.0f * m_place.scale);
                pen.red = byte(p + 6);
                pen.green = byte(p + 7);
                pen.blue = byte(p + 8);
                newObject() = pen;
                return;
            }
            case kCreateBrush: {
                WmfObjectRecord brush;
                brush.objectKind = 'B';
                brush.objectStyle = static_cast<int16_t>(word(p));
                brush.red = byte(p + 2);
                brush.green = byte(p + 3);
                brush.blue = byte(p + 4);
                newObject() = brush;
                return;
            }
            // An index beyond the table is ignored. The slot stays in place, so the numbers of
            // later objects do not shift.
            case kDeleteObject: {
                const auto index = static_cast<size_t>(word(p));
                if (index < m_objects.size()) m_objects[index].deleted = true;
                return;
            }
            case kSelectObject: {
                startDrawing();
                const auto index = static_cast<size_t>(word(p));
                if (index >= m_objects.size() || m_objects[index].deleted) return;  // no such object
                select(m_objects[index]);
                return;
            }
            case kPolygon:
            case kPolyline: {
                startDrawing();
                const auto count = static_cast<size_t>(word(p));
                // A record without points writes nothing, not even a painting operator.
                if (count == 0) return;
                writePoints(p + 2, count);
                m_out.push_back(function == kPolyline ? "S" : polygonPaint());
                return;
            }
            case kPolyPolygon: {
                startDrawing();
                const auto polygons = static_cast<size_t>(word(p));
                // The point counts come first, one word per polygon, and the points follow them at
                // 4 bytes a point. With 2 polygons, the points start at p + 6.
                size_t at = p + 2 + 2 * polygons;
                bool any = false;
                for (size_t i = 0; i < polygons; ++i) {
                    const auto count = static_cast<size_t>(word(p + 2 + 2 * i));
                    at = writePoints(at, count);
                    any = any || count > 0;
                }
                // Each non-empty polygon opens its own subpath with "m", and one painting operator
                // covers them all. No operator is written when every polygon is empty.
                if (any) m_out.push_back(polygonPaint());
                return;
            }
            default:
                if (createsOtherObject(function)) newObject().objectKind = 'D';
                return;
        }
    }

    // A brush sets the fill colour or the no-fill state. A pen sets the dash pattern, stroke
    // colour and width, or the no-stroke state. Objects of any other kind change nothing.
    void select(const WmfObjectRecord& o) {
        if (o.objectKind == 'B') {
            m_noFill = o.objectStyle == 1;  // the null brush
            if (!m_noFill) m_out.push_back(colour(o) + " rg");
            return;
        }
        if (o.objectKind != 'P') return;
        m_noStroke = false;
        // Styles 0 to 4 set a dash pattern (0 is a solid line), and 5 turns stroking off. Any
        // other style keeps the dash pattern in force and sets only the colour and width.
        switch (o.objectStyle) {
            case 0:
                m_out.push_back("[ ] 0 d");
                break;
            case 1:
                m_out.push_back("[3 1] 0 d");
                break;
            case 2:
                m_out.push_back("[0.5 0.5] 0 d");
                break;
            case 3:
                m_out.push_back("[2 1 0.5 1] 0 d");
                break;
            case 4:
                m_out.push_back("[2 1 0.5 1 0.5 1] 0 d");
                break;
            case 5:
                m_noStroke = true;
                break;  // the null pen
            default:
                break;
        }
        if (m_noStroke) return;
        m_out.push_back(colour(o) + " RG");
        m_out.push_back(number(o.penWidth) + " w");
    }

    std::string_view m_bytes;
    VectorPlacement m_place;
    std::vector<std::string> m_out;
    std::vector<WmfObjectRecord> m_objects;  // index = the metafile's object number
    std::vector<std::string> m_matrix;
    // The window origin and extent, read from records before drawing starts and used once, by
    // placeDrawing.
    int m_originX = 0, m_originY = 0, m_extentX = 0, m_extentY = 0;
    bool m_haveOrigin = false, m_haveExtent = false;
    bool m_started = false;
    // Set by the null pen and the null brush; polygonPaint reads them to choose the painting
    // operator.
    bool m_noStroke = false, m_noFill = false;
    // Set by SetPolyFillMode; only the value 1 changes what polygonPaint writes.
    int m_fillMode = 0;
};

}  // namespace

std::vector<std::string> TranslateWmf(std::string_view bytes, const VectorPlacement& place,
                                      const ImageErrorSink& errors) {
    return Translator(bytes, place).run(errors);
}

}  // namespace foliomat
