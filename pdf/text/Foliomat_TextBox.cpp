// Foliomat: text boxes. The text is wrapped into the box's inner width, stacked at a fixed
// line pitch from the top, the bottom or the middle of the box, and each line is drawn
// through ShowTextLine with the box's alignment. What does not fit comes back as text that
// the caller passes to the next box.
#include "pdf/core/Foliomat.h"
#include "pdf/graphics/SingleArithmetic.h"
#include "pdf/text/TextAlign.h"
#include "pdf/text/TextBoxLayout.h"

namespace foliomat {

void Foliomat::SetBoxStyle(float LineSpacing, float Indentation, float PaddingLeft, float PaddingTop,
                           float PaddingRight, float PaddingBottom, int32_t BoxBorder, float Ray) {
    const float s = m_geometry.scale;
    // Lengths are kept in points, so that a later change of unit keeps their size.
    BoxStyle style;
    style.indentation = multiplySingle(Indentation, s);
    style.paddingLeft = multiplySingle(PaddingLeft, s);
    style.paddingTop = multiplySingle(PaddingTop, s);
    style.paddingRight = multiplySingle(PaddingRight, s);
    style.paddingBottom = multiplySingle(PaddingBottom, s);
    style.boxBorder = BoxBorder;
    style.boxRay = Ray;  // in the unit in force when the box is drawn
    m_boxStyle = style;
    if (LineSpacing >= 0.0f) m_textState.lineSpacing = LineSpacing;
}

std::string Foliomat::DrawTextBox(float X, float Y, float Width, float Height, const std::string& Text, int32_t Align,
                                  int32_t Options) {
    const float s = m_geometry.scale;
    if (Width == 0.0f) Width = subtractSingle(GetPageWidth(true), X);
    // With Height 0 the text may run down to the bottom margin.
    const float room = Height == 0.0f ? subtractSingle(GetPageHeight(true), Y) : Height;
    const InnerBox inner = innerBoxOf(m_boxStyle, s, X, Y, Width, room);
    const float indent = divideSingle(m_boxStyle.indentation, s);
    const float lineHeight = multiplySingle(multiplySingle(GetTextHeight(), s), m_textState.lineSpacing);  // points
    const float spaceWidth = GetTextWidth(" ");

    if (Text.empty()) {
        // Nothing drawn, no frame, LastBounds untouched.
        SetXY(X, Options == kNoFrame ? Y : addSingle(Y, Height));
        return {};
    }

    TextBoxMetrics metrics;
    metrics.innerWidth = inner.width;
    metrics.innerHeight = multiplySingle(inner.height, s);
    metrics.lineHeight = lineHeight;
    metrics.indent = indent;
    metrics.spaceWidth = spaceWidth;
    metrics.align = Align;
    TextBoxLayout layout = layoutTextBox(Text, metrics, [this](const std::string& word) { return GetTextWidth(word); });
    const float n = static_cast<float>(layout.lines.size());

    if (Height == 0.0f)
        Height = divideSingle(
            addSingle(addSingle(m_boxStyle.paddingBottom, m_boxStyle.paddingTop), multiplySingle(n, lineHeight)), s);

    // The reference line, points: the bottom of the first line box.
    float y0 = 0.0f;
    if (Align & kAlignMiddle) {
        y0 = addSingle(multiplySingle(addSingle(inner.top, inner.height / 2.0f), s),
                       multiplySingle(lineHeight / 2.0f, 2.0f - n));
    } else if (Align & kAlignBottom) {
        y0 =
            subtractSingle(multiplySingle(addSingle(inner.top, inner.height), s), multiplySingle(lineHeight, n - 1.0f));
    } else {
        y0 = addSingle(multiplySingle(inner.top, s), lineHeight);
    }
    // Up by the descent to the first baseline; without a font there is no descent to read.
    if (!m_fonts.inUse(m_font.fontIndex)) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    y0 = addSingle(y0,
                   toSingle(static_cast<double>(m_font.fontSize) * m_fonts.record(m_font.fontIndex).descent / 1000.0));

    // The frame first, so that a fill lies under the text.
    if (Options != kNoFrame) DrawRect(X, Y, Width, Height, Options, m_boxStyle.boxBorder, m_boxStyle.boxRay);

    const bool justify = (Align & kAlignJustify) != 0;
    for (size_t k = 0; k < layout.lines.size(); ++k) {
        TextBoxLine& line = layout.lines[k];
        const float baseline = divideSingle(addSingle(y0, multiplySingle(static_cast<float>(k), lineHeight)), s);
        // A justified paragraph ends with a left-aligned line; a line cut by the box is justified.
        int32_t align = justify && line.lastLine ? kAlignLeft : Align;
        // An empty line (a final line end) has nothing to fit to the width: fitting it would
        // divide by its width of 0 and stop the box halfway.
        if (line.text.empty()) align &= ~kAlignFit;
        ShowTextLine(inner.left, baseline, inner.width, line.text, line.firstLine ? indent : 0.0f, align, false);
    }
    // The box from its top edge down by the height of the lines, paddings not counted.
    const float pageTop = subtractSingle(m_geometry.pageHeight, multiplySingle(Y, s));
    const float left = multiplySingle(X, s);
    SetLastBounds(left, pageTop, addSingle(left, multiplySingle(Width, s)),
                  subtractSingle(pageTop, multiplySingle(n, lineHeight)));

    if (Options == kNoFrame)
        SetXY(X, addSingle(Y, divideSingle(multiplySingle(n, lineHeight), s)));
    else
        SetXY(X, addSingle(Y, Height));
    return std::move(layout.remainder);
}

}  // namespace foliomat
