// Foliomat: rich text. Text marked up with named tags is laid out inside a box like a text
// box, word by word in runs of one style each (font, size, colours, background); a line is as
// tall as its tallest run. Lines that do not fit in the box are not drawn.
#include "pdf/core/Foliomat.h"
#include "pdf/core/TextTools.h"
#include "pdf/graphics/PaintOptions.h"
#include "pdf/graphics/SingleArithmetic.h"
#include "pdf/text/TextAlign.h"

namespace foliomat {

namespace {

// Lines placed at the bottom or the middle fill the inner box exactly; the rounding of the
// line metrics (the ascent is the height plus the descent) must not drop such a line for a
// few millionths of a point.
constexpr float kRoomTolerance = 0.01f;  // points

bool onlySpaces(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

float heightOf(const RichLineRecord& line) {
    return subtractSingle(line.lineAscent, line.lineDescent);
}

void countGap(RichLineRecord& line) {
    if (line.spaceCount == INT16_MAX) throw platform::RuntimeError(platform::kOverflow);
    ++line.spaceCount;
}

}  // namespace

void Foliomat::SetTextTag(const std::string& TagName, const std::string& FontFamily, float FontSize, int32_t FontStyle,
                          int32_t Encoding, const std::string& FontColor, const std::string& BackColor) {
    TextTagRecord tag;
    tag.tagName = TagName;
    tag.fontFamily = FontFamily;
    tag.fontSize = FontSize;
    tag.fontStyle = FontStyle;
    tag.encoding = Encoding;
    tag.fontColor = FontColor;
    tag.fontPatternColor = ParseColor(tag.fontColor);
    tag.backColor = BackColor;
    tag.backPatternColor = ParseColor(tag.backColor);
    m_textTags.define(tag);
}

void Foliomat::MeasureRichRun(int32_t lineNumber, int32_t runNumber, const std::string& text,
                              const std::vector<TextTagRecord>& styles, int32_t styleNumber, float& height,
                              float& descent) {
    // A closing tag with no tag open leaves no style in force.
    if (styleNumber < 0 || static_cast<size_t>(styleNumber) >= styles.size())
        throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    const TextTagRecord& style = styles[static_cast<size_t>(styleNumber)];
    RichLineRecord& line = m_richLines.at(static_cast<size_t>(lineNumber - 1));
    RichRunRecord& run = line.runs.at(static_cast<size_t>(runNumber - 1));
    run.runText = text;
    run.fontFamily = style.fontFamily;
    run.fontStyle = style.fontStyle;
    run.encoding = style.encoding;
    run.fontIndex = style.fontIndex;
    run.fontSize = style.fontSize;
    run.fontColor = style.fontColor;
    run.backColor = style.backColor;
    run.fontPatternColor = style.fontPatternColor;
    run.backPatternColor = style.backPatternColor;
    run.runWidth = MeasureTextWidth(text, style.fontIndex, style.fontSize);
    line.usedWidth = addSingle(line.usedWidth, run.runWidth);

    // Without a font there is no line height to read.
    if (!m_fonts.inUse(style.fontIndex)) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    const FontRecord& font = m_fonts.record(style.fontIndex);
    const float s = m_geometry.scale;
    // The first line of the text is not spaced by the line spacing.
    const float spacing = lineNumber > 1 ? m_textState.lineSpacing : 1.0f;
    height = divideSingle(
        toSingle(static_cast<double>(multiplySingle(spacing, font.lineHeight)) * style.fontSize / 1000.0), s);
    descent = divideSingle(toSingle(static_cast<double>(style.fontSize) * font.descent / 1000.0), s);
    // The tallest run gives the line its metrics; among equal ones the first.
    if (height > heightOf(line)) {
        line.lineDescent = descent;
        line.lineAscent = addSingle(height, descent);
    }
}

void Foliomat::restoreRichBaseStyle(const TextTagRecord& base, const CurrentFont& before) {
    if (!m_fonts.inUse(base.fontIndex)) {
        // No font was chosen before the call: none is chosen after it. Selecting the empty
        // family would write a font the caller never asked for.
        m_font = before;
    } else {
        SetFont(base.fontFamily, base.fontSize, base.fontStyle, base.encoding);
    }
    m_colorState.textColor = base.fontColor;
    m_colorState.textPatternColor = base.fontPatternColor;
}

void Foliomat::DrawTextRich(float X, float Y, float Width, float Height, const std::string& Text, int32_t Align,
                            int32_t Options) {
    const float s = m_geometry.scale;
    const float indent = divideSingle(m_boxStyle.indentation, s);
    if (Width == 0.0f) Width = subtractSingle(GetPageWidth(true), X);
    const float room = Height == 0.0f ? subtractSingle(GetPageHeight(true), Y) : Height;
    const InnerBox inner = innerBoxOf(m_boxStyle, s, X, Y, Width, room);
    m_richLines.clear();
    if (onlySpaces(Text)) return;  // no frame, no text, the current point stays

    // The base style is the writer's state when the call starts; with a fill colour set every
    // run gets a background in it.
    TextTagRecord base;
    base.fontFamily = m_font.fontFamily;
    base.fontStyle = m_font.fontStyle;
    base.encoding = m_font.fontEncoding;
    base.fontSize = m_font.fontSize;
    base.fontIndex = m_font.fontIndex;
    const CurrentFont fontBefore = m_font;
    if (!m_colorState.textNone) {
        base.fontColor = m_colorState.textColor;
        base.fontPatternColor = m_colorState.textPatternColor;
    }
    if (!m_colorState.fillNone) {
        base.backColor = m_colorState.fillColor;
        base.backPatternColor = m_colorState.fillPatternColor;
    }
    std::string text = Text;
    const bool continued = text.front() == '\0';
    if (continued) text.erase(0, 1);
    text = ReplaceText(text, "\r\n", "\r");
    const std::vector<RichToken> tokens = tokenizeRichText(text, m_textTags);

    // Layout.
    std::vector<TextTagRecord> styles{base};
    auto current = [&styles]() -> const TextTagRecord& {
        if (styles.empty()) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
        return styles.back();
    };
    auto startLine = [this](float usedWidth, bool firstLine) {
        RichLineRecord line;
        line.usedWidth = usedWidth;
        line.firstLine = firstLine;
        m_richLines.push_back(std::move(line));
    };
    startLine(continued ? 0.0f : indent, !continued);
    std::string word;
    float wordWidth = 0.0f;
    float total = 0.0f;  // T: the height of all lines, user units
    // Makes the pending word (and a trailing space) a run of the style in force.
    auto makeRun = [&](const std::string& runText) -> RichRunRecord& {
        RichLineRecord& line = m_richLines.back();
        line.runs.emplace_back();
        float height = 0.0f, descent = 0.0f;
        MeasureRichRun(static_cast<int32_t>(m_richLines.size()), static_cast<int32_t>(line.runs.size()), runText,
                       styles, static_cast<int32_t>(styles.size()) - 1, height, descent);
        word.clear();
        wordWidth = 0.0f;
        return m_richLines.back().runs.back();
    };

    for (size_t i = 0; i < tokens.size(); ++i) {
        const RichToken& token = tokens[i];
        if (token.kind == RichToken::Kind::Open) {
            if (!word.empty()) makeRun(word);
            const TextTagRecord& below = current();
            const TextTagRecord& tag = m_textTags.slot(token.value);
            TextTagRecord style = below;
            if (!tag.fontFamily.empty()) {
                style.fontFamily = tag.fontFamily;
                style.encoding = tag.encoding;
            }
            if (tag.fontSize != 0.0f) style.fontSize = tag.fontSize;
            if (tag.fontStyle != -1) style.fontStyle = below.fontStyle | tag.fontStyle;
            if (!tag.fontColor.empty()) {
                style.fontColor = tag.fontColor;
                style.fontPatternColor = tag.fontPatternColor;
            }
            if (!tag.backColor.empty()) {
                style.backColor = tag.backColor;
                style.backPatternColor = tag.backPatternColor;
            }
            SetFont(style.fontFamily, style.fontSize, style.fontStyle, style.encoding);
            style.fontIndex = m_font.fontIndex;
            styles.push_back(std::move(style));
        } else if (token.kind == RichToken::Kind::Close) {
            // Always a run, even of nothing; a space right after the tag belongs to it.
            const bool spaceAfter =
                i + 1 < tokens.size() && tokens[i + 1].kind == RichToken::Kind::Character && tokens[i + 1].value == ' ';
            const TextTagRecord& style = current();
            const float spaceWidth = spaceAfter ? MeasureTextWidth(" ", style.fontIndex, style.fontSize) : 0.0f;
            RichRunRecord& run = makeRun(spaceAfter ? word + " " : word);
            if (spaceAfter) {
                countGap(m_richLines.back());
                run.spaceWidth = spaceWidth;
                run.spaceAfterTag = true;
            }
            styles.pop_back();
        } else if (token.value == '\r') {
            if (!word.empty()) makeRun(word);
            RichLineRecord& line = m_richLines.back();
            line.paragraphEnd = true;
            total = addSingle(total, heightOf(line));
            startLine(indent, true);
        } else if (token.value == ' ') {
            // Runs of spaces count as one; spaces at the start of a line vanish.
            if (!word.empty()) {
                const TextTagRecord& style = current();
                const float spaceWidth = MeasureTextWidth(" ", style.fontIndex, style.fontSize);
                RichRunRecord& run = makeRun(word + " ");
                countGap(m_richLines.back());
                run.spaceWidth = spaceWidth;
            }
        } else {
            // Any other character, a lone LF included, belongs to the word.
            const TextTagRecord& style = current();
            word += static_cast<char>(token.value);
            wordWidth = MeasureTextWidth(word, style.fontIndex, style.fontSize);
        }

        // Wrap: the pending word no longer fits beside the line's runs. It carries on into a
        // new line; a word wider than the box stands alone and runs past the edge.
        RichLineRecord& line = m_richLines.back();
        if (addSingle(wordWidth, line.usedWidth) > inner.width) {
            if (!line.runs.empty() && line.runs.back().spaceWidth > 0.0f) {
                RichRunRecord& last = line.runs.back();
                line.usedWidth = subtractSingle(line.usedWidth, last.spaceWidth);
                last.runWidth = subtractSingle(last.runWidth, last.spaceWidth);
                last.runText.pop_back();
                last.spaceWidth = 0.0f;
                --line.spaceCount;
            }
            total = addSingle(total, heightOf(line));
            startLine(0.0f, false);
        }
    }
    if (!word.empty()) makeRun(word);
    total = addSingle(total, heightOf(m_richLines.back()));
    m_richLines.back().paragraphEnd = true;
    restoreRichBaseStyle(base, fontBefore);

    if (Height == 0.0f)
        Height = addSingle(divideSingle(addSingle(m_boxStyle.paddingBottom, m_boxStyle.paddingTop), s), total);
    if (Options != kNoFrame) DrawRect(X, Y, Width, Height, Options, m_boxStyle.boxBorder, m_boxStyle.boxRay);

    // Drawing. currentX and currentY are in points.
    float offset = 0.0f;
    if (Align & kAlignMiddle)
        offset = subtractSingle(inner.height, total) / 2.0f;
    else if (Align & kAlignBottom)
        offset = subtractSingle(inner.height, total);
    float currentY = multiplySingle(addSingle(inner.top, offset), s);
    const bool justify = (Align & kAlignJustify) && !(Align & (kAlignRight | kAlignCentre));
    for (const RichLineRecord& line : m_richLines) {
        currentY = addSingle(currentY, multiplySingle(line.lineAscent, s));  // the baseline
        // Lines that do not fit are dropped, and all lines after them.
        const float limit = multiplySingle(addSingle(addSingle(inner.top, inner.height), line.lineDescent), s);
        if (addSingle(limit, kRoomTolerance) < currentY) break;
        const float free = subtractSingle(inner.width, line.usedWidth);
        float x = inner.left;
        if (Align & kAlignRight)
            x = addSingle(inner.left, free);
        else if (Align & kAlignCentre)
            x = addSingle(inner.left, free / 2.0f);
        float perGap = 0.0f;
        if (justify && line.spaceCount != 0)
            perGap = divideSingle(line.paragraphEnd ? 0.0f : free, static_cast<float>(line.spaceCount));
        if (line.firstLine) x = addSingle(x, indent);
        float currentX = multiplySingle(x, s);
        const float baseline = divideSingle(currentY, s);

        for (const RichRunRecord& run : line.runs) {
            SetFont(run.fontFamily, run.fontSize, run.fontStyle, run.encoding);
            const float extra = run.spaceWidth > 0.0f && justify ? perGap : 0.0f;
            m_colorState.textColor = run.fontColor;
            m_colorState.textPatternColor = run.fontPatternColor;
            if (!run.backColor.empty()) paintRunBackground(run, currentX, baseline, extra);
            showTextLine(divideSingle(currentX, s), baseline, 0.0f, run.runText, 0.0f, kAlignLeft, false);
            currentX = addSingle(m_point.currentX, multiplySingle(extra, s));
        }
        currentY = subtractSingle(currentY, multiplySingle(line.lineDescent, s));  // the bottom of the line
    }

    if (Options == kNoFrame)
        SetXY(X, divideSingle(currentY, s));
    else
        SetXY(X, addSingle(Y, Height));
    restoreRichBaseStyle(base, fontBefore);
    WriteFillColor(base.backColor, base.backPatternColor);
}

void Foliomat::paintRunBackground(const RichRunRecord& run, float currentX, float baseline, float extra) {
    // From a quarter of the font's height below the baseline up to three quarters above it;
    // a space that followed a closing tag stays without background.
    const CurrentPoint point = m_point;
    const std::string fillColor = m_colorState.fillColor;
    const std::string fillPatternColor = m_colorState.fillPatternColor;
    const float height = GetTextHeight();
    const float cut = run.spaceAfterTag ? run.spaceWidth : 0.0f;
    const std::string rect = FormatNumber(currentX) + " " + FormatScaled(addSingle(baseline, height / 4.0f)) + " " +
                             FormatScaled(subtractSingle(addSingle(extra, run.runWidth), cut)) + " " +
                             FormatScaled(-height) + " re";
    WriteFillColor(run.backColor, run.backPatternColor);
    AppendContent(rect);
    WritePaintOperator(kPaintFill | kPaintNoStroke);
    m_colorState.fillColor = fillColor;
    m_colorState.fillPatternColor = fillPatternColor;
    m_point = point;
    // A text in the fill colour writes no colour of its own: the content's fill colour must be
    // that colour again, not the background's.
    const ColorState& c = m_colorState;
    if (c.textColor == c.fillColor && c.textPatternColor == c.fillPatternColor &&
        !(run.backColor == c.fillColor && run.backPatternColor == c.fillPatternColor))
        WriteFillColor(c.fillColor, c.fillPatternColor);
}

}  // namespace foliomat
