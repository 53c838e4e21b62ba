#pragma once
// The reader's text and cursor, and the token routines that walk it. The reader parses one
// piece of text at a time (an object, a trailer, a value), loaded here and read with a
// 1-based cursor; a text holds one character per byte of the input file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace foliomat {

/// The text being parsed and the 1-based position of the next character to read.
struct ReaderState {
    std::string text;
    int32_t cursor = 1;
};

/// Gives the text of an object of the current input document (followed references).
class ObjectSource {
public:
    virtual ~ObjectSource() = default;
    /// The normalised text of object `objectNumber`.
    virtual std::string getObjectText(int32_t objectNumber) = 0;
};

/// The reader state with its primitives and token routines.
class TokenReader {
public:
    /// The longest name, array, dictionary or string a value may have (a 16-bit count).
    static constexpr int32_t kMaxValueLength = 32767;

    explicit TokenReader(ObjectSource* source = nullptr) : m_source(source) {}
    void setSource(ObjectSource* source) { m_source = source; }

    // Primitives.
    /// Loads `text` and puts the cursor on its first character.
    void loadReader(std::string text);
    const std::string& getReaderText() const { return m_state.text; }
    int32_t getReaderLength() const { return static_cast<int32_t>(m_state.text.size()); }
    int32_t getReaderPos() const { return m_state.cursor; }
    void setReaderPos(int32_t position) { m_state.cursor = position; }
    /// Moves the cursor by `count`; an overflow of the position raises error 6.
    void advanceReader(int32_t count);
    /// Up to `count` characters from `start` (0 = the cursor); empty beyond the text.
    std::string peekReader(int16_t count, int32_t start = 0) const;
    /// 1-based position of `find` at or after `start` (0 = the cursor), 0 when absent.
    int32_t findInReader(std::string_view find, int32_t start = 0) const;

    /// The whole state, for routines that parse another text in the middle of a parse.
    const ReaderState& state() const { return m_state; }
    void restore(ReaderState state) { m_state = std::move(state); }

    /// Saves the state and puts it back when it goes out of scope.
    class SavedState {
    public:
        explicit SavedState(TokenReader& reader) : m_reader(reader), m_saved(reader.m_state) {}
        ~SavedState() { m_reader.m_state = std::move(m_saved); }
        SavedState(const SavedState&) = delete;
        SavedState& operator=(const SavedState&) = delete;

    private:
        TokenReader& m_reader;
        ReaderState m_saved;
    };

    // Token routines, all at the cursor.
    /// Moves the cursor past white space (NUL, tab, line feed, form feed, carriage return, blank).
    void skipWhitespace();
    /// A number made of digits, "-" and "."; 0 when none is there. Raises error 13 for a
    /// text that is not a number ("1-2").
    double parseNumber();
    /// The object number of a reference "n g R", or 0.
    int32_t parseReference();
    /// A number's text, or the text of the object a reference points to.
    std::string readNumberOrReference();
    /// Reads one reference or an array of references into `list`.
    void parseReferenceList(std::vector<int32_t>& list);
    /// Reads the array of references in `text` into `list`, keeping the state.
    void parseReferenceArray(const std::string& text, std::vector<int32_t>& list);
    /// Reads into `list` the value at the cursor: one reference, an array of references, or
    /// a reference to an object that holds such an array.
    void parseReferenceListValue(std::vector<int32_t>& list);
    /// The next value: a name, array, dictionary, decoded string, number (signed ones too, as
    /// whole numbers) or reference text.
    std::string parseValue(bool resolve);
    /// Finds "/" + key at the top level of the dictionary at or after `start` (0 = the
    /// cursor, which `start` then receives); on success the cursor follows the key.
    bool findDictKey(std::string_view key, int32_t& start);
    /// findDictKey from the first character of the text.
    bool findDictKey(std::string_view key) {
        int32_t start = 1;
        return findDictKey(key, start);
    }
    /// Decodes the escapes of a literal string.
    static std::string unescapeString(std::string_view text);
    /// Whether a normalised text (a value, an object's text) is a dictionary: "<<" after its
    /// leading blanks. An object that is missing or free reads as empty, which is none.
    static bool isDictionary(std::string_view text);

    /// The whole-number value of a number, halves to even; error 6 outside 32 bits.
    static int32_t wholeNumber(double value);
    /// A text that must be a plain number (blanks around it allowed), as a whole number;
    /// error 13 otherwise.
    static int32_t mustWholeNumber(std::string_view text);
    /// The leading-number value of a text as a whole number.
    static int32_t leadingWholeNumber(std::string_view text);
    /// Replaces every carriage return and line feed with a blank and then reduces double
    /// blanks until none remain.
    static std::string collapseLineEnds(std::string text);

private:
    char charAt(int64_t position) const;
    bool isDigitAt(int64_t position) const;
    std::string parseDelimited(char open, char close);

    ReaderState m_state;
    ObjectSource* m_source;
};

}  // namespace foliomat
