// Foliomat: the graphics-state stack. It saves the writer's own drawing record (unit,
// current point, colours, font, line width), which PDF's "q" and "Q" do not cover, and
// writes the restored colours and line width again so that content and record agree.
#include "pdf/core/Foliomat.h"

#include "pdf/graphics/SingleArithmetic.h"

namespace foliomat {

void Foliomat::PushGraphicsState(bool opensSpace) {
    GraphicsStateRecord r;
    r.scale = m_geometry.scale;
    r.currentX = m_point.currentX;
    r.currentY = m_point.currentY;
    r.fillColor = m_colorState.fillColor;
    r.fillPatternColor = m_colorState.fillPatternColor;
    r.lineColor = m_colorState.lineColor;
    r.linePatternColor = m_colorState.linePatternColor;
    r.textColor = m_colorState.textColor;
    r.textPatternColor = m_colorState.textPatternColor;
    r.fillNone = m_colorState.fillNone;
    r.lineNone = m_colorState.lineNone;
    r.textNone = m_colorState.textNone;
    r.fontFamily = m_font.fontFamily;
    r.fontStyle = m_font.fontStyle;
    r.fontSize = m_font.fontSize;
    r.fontEncoding = m_font.fontEncoding;
    r.lineWidth = m_colorState.lineWidth;
    // Only a space writes "q" with its record; a table or a barcode writes none.
    r.contentId = opensSpace ? activeContentId() : 0;
    m_stateStack.push(std::move(r));
}

void Foliomat::PopGraphicsState() {
    // The record leaves the stack before anything is written, so that a failure below can
    // never make a later pop restore the same record again.
    std::optional<GraphicsStateRecord> top = m_stateStack.pop();
    if (!top) return;  // nothing saved: nothing written, nothing changed
    const GraphicsStateRecord& r = *top;
    m_point.currentX = r.currentX;
    m_point.currentY = r.currentY;
    m_geometry.scale = r.scale;

    m_colorState.lineColor = r.lineColor;
    m_colorState.linePatternColor = r.linePatternColor;
    m_colorState.lineNone = r.lineNone;
    WriteStrokeColor(r.lineColor, r.linePatternColor);

    m_colorState.fillColor = r.fillColor;
    m_colorState.fillPatternColor = r.fillPatternColor;
    m_colorState.fillNone = r.fillNone;
    WriteFillColor(r.fillColor, r.fillPatternColor);

    m_colorState.textColor = r.textColor;
    m_colorState.textPatternColor = r.textPatternColor;
    m_colorState.textNone = r.textNone;

    SetLineWidth(divideSingle(r.lineWidth, m_geometry.scale));

    if (r.fontFamily.empty() && r.fontSize == 0.0f) {
        // Saved before any font was chosen: back to no font. Selecting the empty family
        // would choose a font the caller never asked for and write its object.
        m_font.fontFamily.clear();
        m_font.fontSize = 0.0f;
        m_font.fontStyle = r.fontStyle;
        m_font.fontEncoding = r.fontEncoding;
        m_font.fontResource.clear();
        m_font.fontIndex = 0;
    } else {
        SetFont(r.fontFamily, r.fontSize, r.fontStyle, r.fontEncoding);  // writes nothing into the content
    }
}

}  // namespace foliomat
