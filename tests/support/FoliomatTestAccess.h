#pragma once
// Test-only access to the private procedures and state of Foliomat: tests write colours and
// painting lines with it, read the state back, and draw text lines with the alignments that
// only the text box members pass.
#include <string>
#include <string_view>

#include "pdf/core/Foliomat.h"

namespace foliomat {

class FoliomatTestAccess {
public:
    static void appendContent(Foliomat& f, std::string_view line) { f.AppendContent(line); }
    static void writePaintOperator(Foliomat& f, int32_t options) { f.WritePaintOperator(options); }
    static void setLastBounds(Foliomat& f, float x1, float y1, float x2, float y2) { f.SetLastBounds(x1, y1, x2, y2); }
    static const LastBounds& lastBounds(const Foliomat& f) { return f.m_lastBounds; }
    static std::string parseColor(const Foliomat& f, std::string& color) { return f.ParseColor(color); }
    static void writeFillColor(Foliomat& f, const std::string& c, const std::string& p) { f.WriteFillColor(c, p); }
    static void writeStrokeColor(Foliomat& f, const std::string& c, const std::string& p) { f.WriteStrokeColor(c, p); }
    static void pushGraphicsState(Foliomat& f) { f.PushGraphicsState(); }
    static void popGraphicsState(Foliomat& f) { f.PopGraphicsState(); }
    static const ColorState& colorState(const Foliomat& f) { return f.m_colorState; }
    static const CurrentFont& currentFont(const Foliomat& f) { return f.m_font; }
    static int32_t stateDepth(const Foliomat& f) { return f.m_stateStack.depth(); }
    static std::string_view pageContent(const Foliomat& f) { return f.m_pageContent.text(); }
    static const std::string& resourcePrefix(const Foliomat& f) { return f.m_settings.resourcePrefix; }
    static const std::string& extGStateResources(const Foliomat& f) { return f.m_resources.extGStateResources; }
    static int32_t versionLevel(const Foliomat& f) { return f.m_settings.versionLevel; }
    static int32_t lastObject(const Foliomat& f) { return f.m_writer.lastObject(); }
    /// The reader of input documents, with their tables.
    static PdfReader& reader(Foliomat& f) { return f.m_reader; }
    static void showTextLine(Foliomat& f, float x, float y, float width, std::string& text, float indent, int32_t align,
                             bool newLine) {
        f.ShowTextLine(x, y, width, text, indent, align, newLine);
    }
    static float measureTextWidth(const Foliomat& f, const std::string& text, int32_t fontIndex, float size) {
        return f.MeasureTextWidth(text, fontIndex, size);
    }
    static const TextState& textState(const Foliomat& f) { return f.m_textState; }
    static void setLineSpacing(Foliomat& f, float factor) { f.m_textState.lineSpacing = factor; }
    static const FontRecord& currentFontRecord(const Foliomat& f) { return f.m_fonts.record(f.m_font.fontIndex); }
    /// Writes a square annotation and keeps its reference where the annotation writer keeps
    /// it: with the form object being defined, else with the open page. Returns its number.
    static int32_t addAnnotation(Foliomat& f) {
        const int32_t n = f.WriteObjStart();
        f.WriteLine("<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>");
        f.WriteObjEnd();
        const std::string ref = std::to_string(n) + " 0 R ";
        if (f.m_target.objectOpen)
            f.m_formObjects.last().annotationRefs += ref;
        else
            f.m_pageState.annotationRefs += ref;
        return n;
    }
    static const std::string& xobjectResources(const Foliomat& f) { return f.m_resources.xobjectResources; }
    static const ImageTable& images(const Foliomat& f) { return f.m_images; }
    /// Text boxes, rich text and tables.
    static const BoxStyle& boxStyle(const Foliomat& f) { return f.m_boxStyle; }
    static const std::vector<RichLineRecord>& richLines(const Foliomat& f) { return f.m_richLines; }
    static const TableStack& tables(const Foliomat& f) { return f.m_tables; }
    static const TextTagTable& textTags(const Foliomat& f) { return f.m_textTags; }
    /// Sets the lock that an uncoloured tiling pattern holds while it is defined.
    static void setUncoloredPattern(Foliomat& f, bool on) { f.m_target.uncoloredPattern = on; }
};

}  // namespace foliomat
