// Foliomat: text measuring and text lines. Every text the writer draws passes through
// ShowTextLine, which places one line by its baseline, aligns, justifies or fits it, gives it
// the text colour and its decorations, records its rectangle and moves the current point.
// Texts are code-page bytes: each byte is measured and written as one character.
#include <cmath>
#include <vector>

#include "pdf/core/Foliomat.h"
#include "pdf/core/TextTools.h"
#include "pdf/graphics/SingleArithmetic.h"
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

void checkLength(const std::string& text) {
    if (text.size() > kMaxTextLength) throw platform::RuntimeError(platform::kOverflow);
}

uint8_t byteCode(char c) {
    return static_cast<uint8_t>(c);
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

float Foliomat::MeasureTextWidth(const std::string& text, int32_t fontIndex, float fontSize) const {
    if (fontIndex < 1) return 0.0f;
    checkLength(text);
    // After Abort the selected font's record is kept until a new one is made: it measures.
    const FontRecord& record = m_fonts.record(fontIndex);
    // Summed as whole numbers: while the magnitudes add up to at most 2^24 every partial sum is
    // exact in a float, so the result is the float sum of the widths, added one by one.
    int64_t total = 0;
    int64_t magnitudes = 0;
    int32_t blankCount = 0;
    for (char c : text) {
        const int32_t w = record.widths[byteCode(c)];
        total += w;
        magnitudes += w < 0 ? -w : w;
        blankCount += c == ' ';
    }
    float sum = static_cast<float>(total);
    const float blanks = static_cast<float>(blankCount);
    if (magnitudes > (int64_t{1} << 24)) {
        sum = 0.0f;
        for (char c : text) sum = sum + static_cast<float>(record.widths[byteCode(c)]);
    }
    const float n = static_cast<float>(text.size());
    const TextState& t = m_textState;
    // Blanks count with their glyph width and the word spacing; every character, the last
    // one included, with the character spacing.
    const float width = checked(((sum * fontSize / 1000.0f + blanks * t.wordSpacing) + n * t.charSpacing) *
                                (t.horizontalScaling / 100.0f));
    return divideSingle(width, m_geometry.scale);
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
    // Without a font of this document (none selected, or one kept from before Abort) nothing
    // can be named in the file; raised before anything changes.
    if (!m_fonts.inUse(m_font.fontIndex)) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    const FontRecord& record = m_fonts.record(m_font.fontIndex);
    const float size = m_font.fontSize;
    const float s = m_geometry.scale;
    const int32_t mode = align & kHorizontalAlignMask;
    const bool justify = (align & kAlignJustify) != 0;

    // 1. Measuring. W is the measured width, L the length of the drawn line (user units).
    ScalingRestore scaling(m_textState, !justify && (align & (kAlignShrink | kAlignFit)) != 0);
    float measured = 0.0f;
    float length = 0.0f;
    float blankWidth = 0.0f;
    int32_t blanks = 0;
    if (justify) {
        // One blank between words and none at the end: the gaps are what gets widened.
        while (text.find("  ") != std::string::npos) text = ReplaceText(text, "  ", " ");
        if (!text.empty() && text.back() == ' ') text.pop_back();
        checkLength(text);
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
    } else {
        measured = length = GetTextWidth(text);
    }

    // 2. The indentation belongs to the measured width.
    if (indent != 0.0f) measured = checked(measured + indent);

    // 3. Alignment.
    float dx = 0.0f;
    float drawnLength = length;  // what the decorations cover
    std::string prefix;
    std::string suffix;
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
                prefix = FormatScaled(extra / gaps) + " Tw ";
                suffix = " " + FormatNumber(m_textState.wordSpacing) + " Tw";
                length = checked(length + extra);
                drawnLength = length;
            }
            break;
        case kAlignShrink:
        case kAlignFit:
            if (mode == kAlignFit || measured > width) {
                const float tz = divideSingle(checked(width * 100.0f), measured);
                prefix = FormatNumber(tz) + " Tz ";
                suffix = " " + FormatNumber(scaling.saved()) + " Tz";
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

    // Every number is formatted before the first line is appended: one that cannot be
    // written stops the line with nothing of it in the content.
    const std::string xText = FormatNumber(left);
    const std::string yText = FormatScaled(y);
    const std::string fontLine =
        "/" + m_settings.resourcePrefix + m_font.fontResource + " " + FormatNumber(size) + " Tf ";
    const int32_t style = m_font.fontStyle;
    std::vector<std::string> strokes;
    if (style & (kStyleUnderline | kStyleOverline | kStyleStrikeOut)) {
        strokes.push_back(FormatNumber(size / 16.0f) + " w ");
        strokes.push_back("1 0 0 1 " + xText + " " + yText + " cm");
        const std::string end = FormatScaled(drawnLength);
        const struct {
            int32_t bit;
            double factor;
        } kinds[] = {{kStyleUnderline, 1.0 / 8.0}, {kStyleOverline, -0.8}, {kStyleStrikeOut, -0.3}};
        for (const auto& kind : kinds) {
            if (!(style & kind.bit)) continue;
            const std::string offset = FormatNumber(toSingle(static_cast<double>(size) * kind.factor));
            strokes.push_back("0 " + offset + " m " + end + " " + offset + " l S");
        }
    }
    SetLastBounds(left, bottom, right, bottom + advance);

    // 7. Text colour, when it differs from the fill colour.
    ColorState& colors = m_colorState;
    const bool fillChanged =
        !(colors.textColor == colors.fillColor && colors.textPatternColor == colors.fillPatternColor);
    if (fillChanged) WriteFillColor(colors.textColor, colors.textPatternColor);

    // 8. The text object. The matrix turns y up again inside the page's downward frame.
    AppendContent("BT");
    AppendContent(fontLine);
    AppendContent("1 0 0 -1 " + xText + " " + yText + " Tm");
    // The text line is escaped straight into one buffer, without a copy per character.
    std::string line;
    line.reserve(text.size() + prefix.size() + suffix.size() + 8);
    line = prefix;
    line += '(';
    AppendEscaped(line, text);
    line += ") Tj";
    line += suffix;
    AppendContent(line);
    AppendContent("ET");

    // 9. Underline, overline, strike-through, from the start of the baseline (y still down),
    // with the line width and matrix first.
    if (!strokes.empty()) {
        AppendContent("q");
        if (!(colors.textColor == colors.lineColor && colors.textPatternColor == colors.linePatternColor))
            WriteStrokeColor(colors.textColor, colors.textPatternColor);
        for (const std::string& line : strokes) AppendContent(line);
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
    std::string line = Text;
    ShowTextLine(X, Y, 0.0f, line, 0.0f, Align & 7, false);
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
    std::string line = Text;
    ShowTextLine(divideSingle(m_point.currentX, s), y, 0.0f, line, 0.0f, kAlignLeft, false);
}

void Foliomat::WriteTextLn(const std::string& Text) {
    const float s = m_geometry.scale;
    std::string line = Text;
    ShowTextLine(divideSingle(m_point.currentX, s), divideSingle(m_point.currentY, s), 0.0f, line, 0.0f, kAlignLeft,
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
        ShowTextLine(0.0f, 0.0f, 0.0f, one, 0.0f, kAlignCentre, false);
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
