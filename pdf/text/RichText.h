#pragma once
// Rich text: named tag styles, the laid-out lines of one rich text and their runs.
#include <cstdint>
#include <string>
#include <vector>

namespace foliomat {

/// One tag style, in the tag table and on the style stack of a rich text. An empty family or
/// colour, a size of 0 and a style of -1 keep what the enclosing style has.
struct TextTagRecord {
    std::string tagName;           ///< the name between "<" and ">"; empty on the style stack
    std::string fontFamily;        ///< with `encoding`
    int32_t fontStyle = -1;        ///< style bits added to the enclosing ones
    int32_t fontIndex = 0;         ///< the font record SetFont chose (style stack only)
    float fontSize = 0.0f;         ///< points
    int32_t encoding = 0;          ///< character set, travels with the family
    std::string fontColor;         ///< ColorText of the text
    std::string backColor;         ///< ColorText painted behind the runs
    std::string fontPatternColor;  ///< the colour of an uncoloured pattern used as fontColor
    std::string backPatternColor;  ///< the same for backColor
};

/// A stretch of one line in one style.
struct RichRunRecord {
    std::string runText;    ///< possibly ending with one space
    float runWidth = 0.0f;  ///< user units, trailing space included
    std::string fontFamily;
    int32_t fontStyle = 0;
    int32_t encoding = 0;
    int32_t fontIndex = 0;
    float fontSize = 0.0f;
    std::string fontColor;
    std::string backColor;  ///< empty: no background
    std::string fontPatternColor;
    std::string backPatternColor;
    float spaceWidth = 0.0f;     ///< width of the trailing space, 0 when there is none
    bool spaceAfterTag = false;  ///< the trailing space followed a closing tag: no background under it
};

/// One laid-out line; its height is lineAscent - lineDescent, that of its tallest run.
struct RichLineRecord {
    float usedWidth = 0.0f;    ///< user units: indentation and run widths
    int16_t spaceCount = 0;    ///< runs ending with a space: the gaps justification widens
    float lineAscent = 0.0f;   ///< user units from the top of the line to the baseline
    float lineDescent = 0.0f;  ///< user units, 0 or negative
    std::vector<RichRunRecord> runs;
    bool paragraphEnd = false;  ///< a line end or the end of the text follows
    bool firstLine = false;     ///< starts a paragraph and is indented
};

/// The tag styles, numbered 1 to 255. Slots keep their records when the tags are removed,
/// until the next first tag creates the table anew.
class TextTagTable {
public:
    static constexpr int32_t kSlots = 256;
    /// Adds or replaces the tag named record.tagName; an empty name removes every tag; a new
    /// name beyond 255 tags is ignored.
    void define(const TextTagRecord& record);
    int32_t count() const { return m_count; }
    /// The record of slot `number` (0..255); an empty record for a slot never filled.
    const TextTagRecord& slot(int32_t number) const;

private:
    std::vector<TextTagRecord> m_slots;
    int32_t m_count = 0;
};

/// One element of marked-up text: a character, or a tag opened or closed by number.
struct RichToken {
    enum class Kind { Character, Open, Close };
    Kind kind = Kind::Character;
    uint8_t value = 0;  ///< the character's byte, or the tag number
    bool operator==(const RichToken&) const = default;
};

/// The marked-up text as tokens. "<name>" opens and "</name>" closes tag `name` (exact case);
/// the tags are matched in number order in the caller's text only, so no tag is ever made of
/// a marker and the text around it. Characters 1 and 2 in the text open and close the tag
/// whose number is the next character; one without a next character is dropped.
std::vector<RichToken> tokenizeRichText(const std::string& text, const TextTagTable& tags);

}  // namespace foliomat
