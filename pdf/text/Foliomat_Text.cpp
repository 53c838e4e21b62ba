// Foliomat: text measuring and text lines. Every text the writer draws passes through
// ShowTextLine, which places one line by its baseline, aligns, justifies or fits it, gives it
// the text colour and its decorations, records its rectangle and moves the current point.
// Texts are code-page bytes: each byte is measured and written as one character.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "pdf/core/Foliomat.h"
#include "pdf/core/NumberLimits.h"
#include "pdf/core/TextTools.h"
#include "pdf/graphics/SingleArithmetic.h"
#include "pdf/text/LineMeasure.h"
#include "pdf/text/TextAlign.h"
#include "platform/Numbers.h"

namespace foliomat {

namespace {
constexpr double kRadiansPerDegree = 0.0174532925199433;
// Character positions are 16-bit: a longer text overflows.
constexpr size_t kMaxTextLength = 32767;

/// A 32-bit result that left the float range is an overflow, never an infinity written as "0".
float checked(float value) {
    if (!std::isfinite(value)) throw platform::RuntimeError(platform::kOverflow);
    return value;
}

void checkLength(std::string_view text) {
    if (text.size() > kMaxTextLength) throw platform::RuntimeError(platform::kOverflow);
}

uint8_t byteCode(char c) {
    return static_cast<uint8_t>(c);
}

constexpr int64_t kExactSumLimit = int64_t{1} << 24;
constexpr size_t kExactSumLength = kExactSumLimit / 32768;
static_assert(kMaxTextLength <= LineMeasure::kMaxLength);

/// An operator that a justified or fitted line sets before its text, and the one that puts
/// the earlier value back after it: "2.5 Tw " ... " 0 Tw". Empty for any other line.
struct LineSetting {
    FormattedNumber value;
    FormattedNumber earlier;
    std::string_view setOperator;    // " Tw " or " Tz "
    std::string_view resetOperator;  // " Tw" or " Tz"

    std::string_view resetSeparator() const { return resetOperator.empty() ? std::string_view() : " "; }
    size_t size() const {
        return value.view().size() + setOperator.size() + resetSeparator().size() + earlier.view().size() +
               resetOperator.size();
    }
};

/// The numbers of a line's underline, overline and strike-through (in that order), formatted
/// before anything is written; `offsets` are empty for the strokes the style does not draw.
struct Decorations {
    bool drawn = false;
    FormattedNumber width;  // the strokes' line width
    FormattedNumber x, y;   // the start of the baseline
    FormattedNumber end;    // the length of the drawn line
    FormattedNumber offsets[3];
};

/// The bytes of a text object besides its head, numbers, settings and text: " ", " Tm\r",
/// "(", ") Tj", "\rET".
constexpr size_t kTextObjectMarks = 13;

char* put(char* out, std::string_view piece) {
    if (piece.empty()) return out;  // an empty view may have no data at all
    std::memcpy(out, piece.data(), piece.size());
    return out + piece.size();
}

/// The width of a line from its sums, in user units.
float lineWidth(std::string_view text, const FontRecord& record, const LineSums& sums, float fontSize,
                const TextState& t, float scale) {
    // Summed as whole numbers: while the magnitudes add up to at most 2^24 every partial sum is
    // exact in a float, so the result is the float sum of the widths, added one by one. Widths
    // are 16-bit, so only a line longer than 512 bytes can pass 2^24.
    float sum = static_cast<float>(sums.widths);
    if (text.size() > kExactSumLength) {
        int64_t magnitudes = 0;
        for (char c : text) magnitudes += std::abs(int32_t{record.widths[byteCode(c)]});
        if (magnitudes > kExactSumLimit) {
            sum = 0.0f;
            for (char c : text) sum = sum + static_cast<float>(record.widths[byteCode(c)]);
        }
    }
    const float blanks = static_cast<float>(sums.blanks);
    const float n = static_cast<float>(text.size());
    // Blanks count with their glyph width and the word spacing; every character, the last
    // one included, with the character spacing.
    const float width = checked(((sum * fontSize / 1000.0f + blanks * t.wordSpacing) + n * t.charSpacing) *
                                (t.horizontalScaling / 100.0f));
    return divideSingle(width, scale);
}

/// Puts the horizontal scaling back when a fitted line has measured at 100 percent, also when
/// the line fails: the content stream never saw the 100, so the record must not keep it.
class ScalingRestore {
public:
    ScalingRestore(TextState& state, bool active) : m_state(state), m_saved(state.horizontalScaling), m_active(active) {
        if (m_active) m_state.horizontalScaling = 100.0f;
    }
    ~ScalingRestore() {
        if (m_active) m_state.horizontalScaling = m_saved;
    }
    ScalingRestore(const ScalingRestore&) = delete;
    ScalingRestore& operator=(const ScalingRestore&) = delete;
    float saved() const { return m_saved; }

private:
    TextState& m_state;
    float m_saved;
    bool m_active;
};
}  // namespace

float Foliomat::MeasureTextWidth(std::string_view text, int32_t fontIndex, float fontSize) const {
    if (fontIndex < 1) return 0.0f;
    checkLength(text);
    // After Abort the selected font's record is kept until a new one is made: it measures.
    return lineWidth(text, m_fonts.record(fontIndex), m_fonts.measure(fontIndex).sum(text), fontSize, m_textState,
                     m_geometry.scale);
}

float Foliomat::GetTextWidth(const std::string& Phrase) const {
    return MeasureTextWidth(Phrase, m_font.fontIndex, m_font.fontSize);
}

float Foliomat::GetTextHeight() const {
    if (m_font.fontIndex < 1) return 0.0f;
    const FontRecord& record = m_fonts.record(m_font.fontIndex);
    return divideSingle(checked(static_cast<float>(record.lineHeight) * m_font.fontSize / 1000.0f), m_geometry.scale);
}

void Foliomat::ShowTextLine(float x, float y, float width, std::string& text, float indent, int32_t align,
                            bool newLine) {
    if ((align & kAlignJustify) != 0) {
        // Without a font of this document the line stops before its text changes.
        if (!m_fonts.inUse(m_font.fontIndex)) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
        // One blank between words and none at the end: the gaps are what gets widened.
        while (text.find("  ") != std::string::npos) text = ReplaceText(text, "  ", " ");
        if (!text.empty() && text.back() == ' ') text.pop_back();
    }
    showTextLine(x, y, width, text, indent, align, newLine);
}

void Foliomat::showTextLine(float x, float y, float width, std::string_view text, float indent, int32_t align,
                            bool newLine) {
    // Without a font of this document (none selected, or one kept from before Abort) nothing
    // can be named in the file; raised before anything changes.
    if (!m_fonts.inUse(m_font.fontIndex)) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    const FontRecord& record = m_fonts.record(m_font.fontIndex);
    const float size = m_font.fontSize;
    const float s = m_geometry.scale;
    const int32_t mode = align & kHorizontalAlignMask;
    const bool justify = (align & kAlignJustify) != 0;

    // 1. Measuring, in one walk over the text that also counts what its literal escapes. W is
    // the measured width, L the length of the drawn line (user units).
    ScalingRestore scaling(m_textState, !justify && (align & (kAlignShrink | kAlignFit)) != 0);
    checkLength(text);
    float measured = 0.0f;
    float length = 0.0f;
    float blankWidth = 0.0f;
    int32_t blanks = 0;
    size_t escapes = 0;
    if (justify) {
        const float stretch = m_textState.horizontalScaling / 100.0f;
        auto advanceOf = [&](uint8_t code) {
            return divideSingle(checked(static_cast<float>(record.widths[code]) * size / 1000.0f * stretch), s);
        };
        float glyphs = 0.0f;
        for (char c : text) {
            if (c == ' ')
                ++blanks;
            else
                glyphs = glyphs + advanceOf(byteCode(c));
        }
        blankWidth = advanceOf(32);
        measured = checked(glyphs);
        length = checked(static_cast<float>(blanks) * blankWidth + glyphs);
        escapes = CountLiteralEscapes(text);
    } else {
        const LineSums sums = m_fonts.measure(m_font.fontIndex).sum(text);
        measured = length = lineWidth(text, record, sums, size, m_textState, s);
        escapes = static_cast<size_t>(sums.escapes);
    }

    // 2. The indentation belongs to the measured width.
    if (indent != 0.0f) measured = checked(measured + indent);

    // 3. Alignment.
    float dx = 0.0f;
    float drawnLength = length;  // what the decorations cover
    LineSetting setting;
    switch (mode) {
        case kAlignRight:
            dx = width - measured;
            break;
        case kAlignCentre:
            dx = (width - measured) / 2.0f;
            break;
        case kAlignJustify:
            if (blanks >= 1) {
                const float gaps = static_cast<float>(blanks);
                const float extra = checked(width - measured - gaps * blankWidth);
                setting = {scaledText(extra / gaps), numberText(m_textState.wordSpacing), " Tw ", " Tw"};
                length = checked(length + extra);
                drawnLength = length;
            }
            break;
        case kAlignShrink:
        case kAlignFit:
            if (mode == kAlignFit || measured > width) {
                const float tz = divideSingle(checked(width * 100.0f), measured);
                setting = {numberText(tz), numberText(scaling.saved()), " Tz ", " Tz"};
                // Tz scales the glyphs only: the strokes under, over and through the line
                // follow the line as it is drawn.
                drawnLength = checked(length * tz / 100.0f);
            }
            break;
        default:
            break;
    }

    // 4. The indentation moves the line start.
    if (indent != 0.0f) dx = dx + indent;
    dx = checked(dx);

    // 5. Bounds in page space: left, bottom, right, top.
    const float height = GetTextHeight();
    const float descent = toSingle(static_cast<double>(size) * record.descent / 1000.0);
    const float left = checked((x + dx) * s);
    const float bottom = checked(m_geometry.pageHeight - y * s + descent);
    const float right = checked((x + dx + measured) * s);
    const float advance = checked(height * s * m_textState.lineSpacing);  // 6. line advance, points

    // Every number is checked, or formatted, before the first line is appended: one that
    // cannot be written stops the line with nothing of it in the content.
    const float xValue = writable(left);
    const float yValue = writable(multiplySingle(y, s));
    if (!m_textHead.matches(m_settings.resourcePrefix, m_font.fontResource, size, m_settings.precision))
        m_textHead.set(m_settings.resourcePrefix, m_font.fontResource, size, m_settings.precision, numberText(size));
    const int32_t style = m_font.fontStyle;
    Decorations decorations;
    if (style & (kStyleUnderline | kStyleOverline | kStyleStrikeOut)) {
        decorations.drawn = true;
        decorations.width = numberText(size / 16.0f);
        decorations.x = numberText(left);
        decorations.y = scaledText(y);
        decorations.end = scaledText(drawnLength);
        const struct {
            int32_t bit;
            double factor;
        } kinds[] = {{kStyleUnderline, 1.0 / 8.0}, {kStyleOverline, -0.8}, {kStyleStrikeOut, -0.3}};
        for (size_t k = 0; k < 3; ++k)
            if (style & kinds[k].bit)
                decorations.offsets[k] = numberText(toSingle(static_cast<double>(size) * kinds[k].factor));
    }
    SetLastBounds(left, bottom, right, bottom + advance);

    // 7. Text colour, when it differs from the fill colour.
    ColorState& colors = m_colorState;
    const bool fillChanged =
        !(colors.textColor == colors.fillColor && colors.textPatternColor == colors.fillPatternColor);
    if (fillChanged) WriteFillColor(colors.textColor, colors.textPatternColor);

    // 8. The text object: its five lines written straight into the content, the numbers
    // formatted there and the text escaped there in runs. The matrix turns y up again inside
    // the page's downward frame.
    if (ContentBuffer* content = activeContent()) {
        const std::string_view head = m_textHead.text();
        char* out = content->room(head.size() + 2 * kNumberTextRoom + kTextObjectMarks + setting.size() + text.size() +
                                  escapes);
        const int precision = m_settings.precision;
        out = put(out, head);
        out += WriteNumber(xValue, precision, out);
        *out++ = ' ';
        out += WriteNumber(yValue, precision, out);
        out = put(out, " Tm\r");
        out = put(out, setting.value.view());
        out = put(out, setting.setOperator);
        *out++ = '(';
        out = WriteEscaped(out, text, escapes);
        out = put(out, ") Tj");
        out = put(out, setting.resetSeparator());
        out = put(out, setting.earlier.view());
        out = put(out, setting.resetOperator);
        out = put(out, "\rET");
        content->commit(out);
        m_contentLines += 5;
    }

    // 9. Underline, overline, strike-through, from the start of the baseline (y still down),
    // with the line width and matrix first.
    if (decorations.drawn) {
        AppendContent("q");
        if (!(colors.textColor == colors.lineColor && colors.textPatternColor == colors.linePatternColor))
            WriteStrokeColor(colors.textColor, colors.textPatternColor);
        appendContentLine({decorations.width, " w "});
        appendContentLine({"1 0 0 1 ", decorations.x, " ", decorations.y, " cm"});
        for (const FormattedNumber& offset : decorations.offsets) {
            if (offset.view().empty()) continue;
            appendContentLine({"0 ", offset, " m ", decorations.end, " ", offset, " l S"});
        }
        AppendContent("Q");
    }

    // 10. The fill colour in force before the text.
    if (fillChanged) WriteFillColor(colors.fillColor, colors.fillPatternColor);

    // 11. Current point: the next line at the left margin, or the end of this line without
    // the alignment offset.
    if (newLine) {
        m_point.currentX = 0.0f;
        m_point.currentY = checked(y * s + advance);
    } else {
        m_point.currentX = checked((x + length) * s);
        m_point.currentY = checked(y * s);
    }
    // 12. ScalingRestore puts a fitted line's horizontal scaling back.
}

void Foliomat::DrawText(float X, float Y, const std::string& Text, int32_t Align) {
    // Align And 7 never justifies, so the line never changes the text: no copy is needed.
    showTextLine(X, Y, 0.0f, Text, 0.0f, Align & 7, false);
}

void Foliomat::WriteText(const std::string& Text, int32_t TextStyle, float PercenteSize) {
    const float s = m_geometry.scale;
    const float savedY = m_point.currentY;
    const float size0 = m_font.fontSize;
    // The baseline and the size are the caller's again afterwards, also when the line fails.
    struct Restore {
        Foliomat& f;
        float y, size;
        ~Restore() {
            f.m_point.currentY = y;
            f.m_font.fontSize = size;
        }
    } restore{*this, savedY, size0};

    float y = 0.0f;
    if (TextStyle == 0) {
        y = divideSingle(savedY, s);
    } else {
        const float height0 = GetTextHeight();
        const float size1 = checked(PercenteSize / 100.0f * size0);
        m_font.fontSize = size1;
        auto descentShift = [&](float points) {
            if (m_font.fontIndex < 1) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
            const int32_t d = m_fonts.record(m_font.fontIndex).descent;
            return toSingle(static_cast<double>(points) * d / 1000.0);
        };
        switch (TextStyle) {
            case 1:
                y = divideSingle(checked(savedY - descentShift(size1)), s) - height0 / 2.0f;
                break;
            case 2:
                y = divideSingle(checked(savedY - descentShift(checked(size0 + size1))), s);
                break;
            case 3:
                y = divideSingle(savedY, s);
                break;
            default:
                y = 0.0f;
                break;  // the top edge of the margin box
        }
    }
    showTextLine(divideSingle(m_point.currentX, s), y, 0.0f, Text, 0.0f, kAlignLeft, false);
}

void Foliomat::WriteTextLn(const std::string& Text) {
    const float s = m_geometry.scale;
    showTextLine(divideSingle(m_point.currentX, s), divideSingle(m_point.currentY, s), 0.0f, Text, 0.0f, kAlignLeft,
                 true);
}

void Foliomat::DrawTextCircular(float X, float Y, float Ray, const std::string& Text, float StartAngle, int32_t Align) {
    // Arc length per degree, in user units.
    const float k = toSingle(static_cast<double>(Ray) * kRadiansPerDegree);
    const float span = divideSingle(GetTextWidth(Text), k);
    float a = StartAngle;
    if ((Align & 7) == kAlignRight)
        a = a - span;
    else if ((Align & 7) == kAlignCentre)
        a = a - span / 2.0f;

    // A missing font is found before the first drawing space opens, so that a failure
    // leaves no space open and no state pushed.
    if (!Text.empty() && m_font.fontIndex < 1) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    for (char c : Text) {
        std::string one(1, c);
        const float w = divideSingle(GetTextWidth(one), k);
        const float middle = checked(a + w / 2.0f);
        const double radians = static_cast<double>(middle) * kRadiansPerDegree;
        const float cosine = static_cast<float>(std::cos(radians));
        const float sine = static_cast<float>(std::sin(radians));
        // Each character is centred on its circle point, its baseline on the circle.
        BeginSpace(checked(X + Ray * cosine), checked(Y + Ray * sine), 1, 1, 270.0f - middle);
        showTextLine(0.0f, 0.0f, 0.0f, one, 0.0f, kAlignCentre, false);
        EndSpace();
        a = a + w;
    }
    const float s = m_geometry.scale;
    const float h = m_geometry.pageHeight;
    SetLastBounds(checked((X - Ray) * s), checked(h - (Y - Ray) * s), checked((X + Ray) * s),
                  checked(h - (Y + Ray) * s));
    SetXY(X, Y);
}

// The text-state setters format their value first: one that cannot be written changes
// neither the content nor the record the measuring reads.
void Foliomat::SetCharSpacing(float w) {
    const std::string line = FormatNumber(w) + " Tc";
    m_textState.charSpacing = w;
    AppendContent(line);
}

void Foliomat::SetWordSpacing(float w) {
    const std::string line = FormatNumber(w) + " Tw";
    m_textState.wordSpacing = w;
    AppendContent(line);
}

void Foliomat::SetTextHorizontalScaling(float Percent) {
    const std::string line = FormatNumber(Percent) + " Tz";
    m_textState.horizontalScaling = Percent;
    AppendContent(line);
}

void Foliomat::SetTextMode(int32_t Mode) {
    // The mode is a 16-bit value: outside that range it overflows before anything is written.
    const int16_t mode = platform::toInt16(Mode);
    AppendContent(std::to_string(mode) + " Tr");
}

}  // namespace foliomat
