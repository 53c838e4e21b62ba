/*
 * Turns PDF text into tokens and values with a 1-based cursor over the loaded text, and checks
 * number texts strictly. Each token routine skips white space itself, reads at the cursor and
 * leaves the cursor after what it read, so calls can simply follow one another. parseValue is the
 * main entry: it picks a branch by the first character and hands off to the number, reference,
 * string and bracket scanners. Parsing another text in the middle of a parse goes through
 * SavedState, which puts the whole text and cursor back. Followed references go to the
 * ObjectSource, which must be set before any reference is resolved.
 */
#include "pdf/reader/TokenReader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "pdf/core/TextTools.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace foliomat {

namespace {

// Every PDF white-space character separates tokens: NUL, tab, line feed, form feed, carriage
// return and blank.
bool isWhite(char c) {
    return IsPdfWhiteSpace(c);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isNameEnd(char c) {
    return IsPdfWhiteSpace(c) || c == '[' || c == '/' || c == '(' || c == '<' || c == '>';
}

[[noreturn]] void failConversion() {
    throw platform::RuntimeError(platform::kTypeMismatch);
}

void checkLength(size_t length) {
    // Guards the 16-bit length limit shared by names, arrays, dictionaries and strings; a longer
    // value raises the overflow error rather than being cut.
    if (length > static_cast<size_t>(TokenReader::kMaxValueLength)) throw platform::RuntimeError(platform::kOverflow);
}

// A decimal number text: an optional "-", digits and at most one ".", at least one digit.
double convertDecimal(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digits = false;
    bool point = false;
    for (size_t j = i; j < text.size(); ++j) {
        if (isDigit(text[j])) {
            digits = true;
        } else if (text[j] == '.' && !point) {
            point = true;
        } else {
            failConversion();
        }
    }
    if (!digits) failConversion();
    // The sign is stripped before from_chars, which does not take a leading "+", and applied
    // afterwards; chars_format::fixed also rejects exponents such as "1e5".
    std::string_view body = text.substr(i);
    double value = 0;
    auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
    // A text too large for a double is an overflow, not a type mismatch.
    if (ec == std::errc::result_out_of_range) throw platform::RuntimeError(platform::kOverflow);
    if (ec != std::errc() || ptr != body.data() + body.size()) failConversion();
    return i > 0 && text[0] == '-' ? -value : value;
}

std::string wholeText(double value) {
    return std::to_string(TokenReader::wholeNumber(value));
}

}  // namespace

void TokenReader::loadReader(std::string text) {
    m_state.text = std::move(text);
    // The cursor is 1-based, so 1 is the first character and getReaderLength() + 1 is just past
    // the end.
    m_state.cursor = 1;
}

void TokenReader::advanceReader(int32_t count) {
    // The sum is taken in 64 bits so that the overflow of a 32-bit position can be seen before it
    // is stored.
    int64_t sum = int64_t{m_state.cursor} + count;
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
        throw platform::RuntimeError(platform::kOverflow);
    m_state.cursor = static_cast<int32_t>(sum);
}

std::string TokenReader::peekReader(int16_t count, int32_t start) const {
    int64_t from = start == 0 ? m_state.cursor : start;
    if (count <= 0 || from < 1 || from > getReaderLength()) return {};
    // substr clamps a count that runs past the end, so fewer than `count` characters can come
    // back.
    return m_state.text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

int32_t TokenReader::findInReader(std::string_view find, int32_t start) const {
    int64_t from = start == 0 ? m_state.cursor : start;
    if (from < 1) from = 1;
    if (from > getReaderLength()) return 0;
    size_t at = m_state.text.find(find, static_cast<size_t>(from - 1));
    // The 0-based index from find becomes a 1-based position, which leaves 0 free to mean absent.
    return at == std::string::npos ? 0 : static_cast<int32_t>(at + 1);
}

char TokenReader::charAt(int64_t position) const {
    if (position < 1 || position > getReaderLength()) return '\0';
    return m_state.text[static_cast<size_t>(position - 1)];
}

bool TokenReader::isDigitAt(int64_t position) const {
    return position >= 1 && position <= getReaderLength() && isDigit(m_state.text[static_cast<size_t>(position - 1)]);
}

void TokenReader::skipWhitespace() {
    int32_t len = getReaderLength();
    while (m_state.cursor >= 1 && m_state.cursor <= len &&
           isWhite(m_state.text[static_cast<size_t>(m_state.cursor - 1)]))
        ++m_state.cursor;
}

double TokenReader::parseNumber() {
    skipWhitespace();
    int32_t len = getReaderLength();
    // Only digits, "-" and "." are gathered, so a "+" is not part of the number here;
    // convertDecimal then rejects a run such as "1-2".
    int32_t start = m_state.cursor;
    while (m_state.cursor >= 1 && m_state.cursor <= len) {
        char c = m_state.text[static_cast<size_t>(m_state.cursor - 1)];
        if (!isDigit(c) && c != '-' && c != '.') break;
        ++m_state.cursor;
    }
    // No number at the cursor gives 0 with the cursor past the white space only.
    if (m_state.cursor == start) {
        skipWhitespace();
        return 0;
    }
    std::string_view collected(m_state.text.data() + start - 1, static_cast<size_t>(m_state.cursor - start));
    skipWhitespace();
    double value = convertDecimal(collected);
    // Numbers are single precision; above 2^24 the whole value is kept exactly so that byte
    // offsets in large files stay right.
    if (std::fabs(value) < 16777216.0) value = static_cast<double>(static_cast<float>(value));
    return value;
}

int32_t TokenReader::parseReference() {
    double n = parseNumber();
    parseNumber();
    // The generation is read and dropped; without the following "R" the two numbers are consumed
    // but 0 comes back.
    if (charAt(m_state.cursor) == 'R') {
        ++m_state.cursor;
        return wholeNumber(n);
    }
    return 0;
}

std::string TokenReader::readNumberOrReference() {
    double n = parseNumber();
    std::string result;
    // A single number gives its whole-number text. Two numbers without an "R" give an empty
    // result.
    if (!isDigitAt(m_state.cursor)) {
        result = wholeText(n);
    } else {
        parseNumber();
        skipWhitespace();
        if (charAt(m_state.cursor) == 'R') {
            if (m_source == nullptr) throw platform::RuntimeError(platform::kInvalidCall);
            // The object text comes from the source and is then collapsed like any other value.
            result = m_source->getObjectText(wholeNumber(n));
        }
    }
    return collapseLineEnds(std::move(result));
}

void TokenReader::parseReferenceList(std::vector<int32_t>& list) {
    skipWhitespace();
    if (charAt(m_state.cursor) != '[') {
        int32_t r = parseReference();
        if (r != 0) list.assign(1, r);
        return;
    }
    ++m_state.cursor;
    // With no "]" in the text, end is 0 and the loop below does not run.
    int32_t end = findInReader("]");
    // The loop runs while at least five characters stand before the "]", the length of the
    // shortest reference "1 0 R".
    while (int64_t{m_state.cursor} <= int64_t{end} - 5) {
        int32_t before = m_state.cursor;
        int32_t r = parseReference();
        if (r != 0) list.push_back(r);
        // Something that is neither white space nor a number is stepped over.
        if (m_state.cursor == before) ++m_state.cursor;
    }
}

void TokenReader::parseReferenceArray(const std::string& text, std::vector<int32_t>& list) {
    // The saved state puts the caller's text and cursor back when this returns, even after a
    // throw.
    SavedState saved(*this);
    loadReader(text);
    skipWhitespace();
    if (charAt(m_state.cursor) == '[') parseReferenceList(list);
}

void TokenReader::parseReferenceListValue(std::vector<int32_t>& list) {
    const int32_t valueStart = m_state.cursor;
    // A "[" reads here as the number 0, and a reference is followed to its object, so the branch
    // below is taken only when the resolved object is itself an array.
    const std::string value = readNumberOrReference();
    const size_t first = value.find_first_not_of(' ');
    if (first != std::string::npos && value[first] == '[') {
        parseReferenceArray(value, list);
        return;
    }
    // Otherwise the value is read again from its start as one reference or an inline array.
    m_state.cursor = valueStart;
    parseReferenceList(list);
}

std::string TokenReader::parseDelimited(char open, char close) {
    // From the opening bracket to its matching close, nested pairs counted.
    int32_t len = getReaderLength();
    int64_t p = m_state.cursor;
    int depth = 0;
    // A text that never closes makes the scan run to the end, and the raw text then holds
    // everything from the cursor on.
    while (p <= len) {
        char c = m_state.text[static_cast<size_t>(p - 1)];
        ++p;
        if (c == open) {
            ++depth;
        } else if (c == close && --depth == 0) {
            break;
        }
    }
    std::string raw =
        m_state.text.substr(static_cast<size_t>(m_state.cursor - 1), static_cast<size_t>(p - m_state.cursor));
    checkLength(raw.size());
    m_state.cursor = static_cast<int32_t>(p);
    return raw;
}

std::string TokenReader::parseValue(bool resolve) {
    skipWhitespace();
    const int32_t len = getReaderLength();
    const std::string& t = m_state.text;
    char c = charAt(m_state.cursor);

    if (c == '/') {
        int64_t p = m_state.cursor + 1;
        while (p <= len && !isNameEnd(t[static_cast<size_t>(p - 1)])) ++p;
        // The name keeps its leading "/" and ends before white space or a delimiter; ")" and "]"
        // are not among the ends, so they stay inside the name.
        std::string name = t.substr(static_cast<size_t>(m_state.cursor - 1), static_cast<size_t>(p - m_state.cursor));
        checkLength(name.size());
        m_state.cursor = static_cast<int32_t>(p);
        return name;
    }
    if (c == '[') return collapseLineEnds(parseDelimited('[', ']'));
    if (c == '<' && charAt(m_state.cursor + 1) == '<') {
        int64_t p = m_state.cursor;
        int depth = 0;
        while (p <= len) {
            if (t.compare(static_cast<size_t>(p - 1), 2, "<<") == 0) {
                ++depth;
                p += 2;
            } else if (t.compare(static_cast<size_t>(p - 1), 2, ">>") == 0) {
                --depth;
                p += 2;
                if (depth == 0) break;
            } else {
                ++p;
            }
        }
        // An unclosed dictionary ends at the end of the text.
        if (p > len + 1) p = len + 1;
        std::string raw = t.substr(static_cast<size_t>(m_state.cursor - 1), static_cast<size_t>(p - m_state.cursor));
        checkLength(raw.size());
        m_state.cursor = static_cast<int32_t>(p);
        return collapseLineEnds(std::move(raw));
    }
    if (c == '(') {
        int64_t p = m_state.cursor + 1;
        while (p <= len) {
            char ch = t[static_cast<size_t>(p - 1)];
            // Only \\, \( and \) are skipped as pairs here, so an escaped parenthesis does not end
            // the string; parentheses are not counted for nesting.
            if (ch == '\\' && p < len) {
                char next = t[static_cast<size_t>(p)];
                if (next == '\\' || next == '(' || next == ')') {
                    p += 2;
                    continue;
                }
            }
            if (ch == ')') break;
            ++p;
        }
        int64_t contentEnd = std::min<int64_t>(p, len + 1);
        std::string_view content(t.data() + m_state.cursor, static_cast<size_t>(contentEnd - m_state.cursor - 1));
        checkLength(content.size());
        // The cursor moves past the closing ")", or to the end when none stands there.
        m_state.cursor = static_cast<int32_t>(std::min<int64_t>(p + 1, len + 1));
        return unescapeString(content);
    }
    if (c == '<') {
        int32_t close = findInReader(">", m_state.cursor + 1);
        // A missing ">" makes the hex text run to the end of the text.
        int64_t end = close == 0 ? len + 1 : close;
        std::string_view hex(t.data() + m_state.cursor, static_cast<size_t>(end - m_state.cursor - 1));
        checkLength(hex.size());
        if (hex.size() % 2 != 0) failConversion();
        std::string out;
        for (size_t i = 0; i < hex.size(); i += 2) {
            int hi = HexDigitValue(hex[i]);
            int lo = HexDigitValue(hex[i + 1]);
            if (hi < 0 || lo < 0) failConversion();
            int byte = hi * 16 + lo;
            // Only printable bytes are kept: "<41>" gives "A", while "<0A>" gives an empty string.
            if (byte >= 32 && byte <= 126) out += static_cast<char>(byte);
        }
        m_state.cursor = static_cast<int32_t>(std::min<int64_t>(end + 1, len + 1));
        return out;
    }
    // A number with a sign or a leading point ("-90", "+1", ".5") is never a reference.
    if (c == '-' || c == '+' || c == '.') {
        int64_t p = m_state.cursor + 1;
        if (c != '.' && charAt(p) == '.') ++p;
        if (isDigitAt(p)) {
            // The "+" is stepped over because parseNumber does not gather it. A sign or point not
            // followed by a digit gives an empty string with the cursor unmoved.
            if (c == '+') ++m_state.cursor;
            // The whole-number text rounds halves to even, so ".5" gives "0" and "-1.5" gives
            // "-2".
            return wholeText(parseNumber());
        }
        return {};
    }
    if (isDigit(c)) {
        std::string result;
        if (resolve) {
            result = readNumberOrReference();
        } else {
            double n = parseNumber();
            if (isDigitAt(m_state.cursor)) {
                double g = parseNumber();
                // Without resolving, a reference keeps its text "n g R"; two numbers without "R"
                // give an empty result.
                if (charAt(m_state.cursor) == 'R') result = wholeText(n) + " " + wholeText(g) + " R";
            } else {
                result = wholeText(n);
            }
        }
        advanceReader(1);
        return result;
    }
    return {};
}

bool TokenReader::findDictKey(std::string_view key, int32_t& start) {
    // A start of 0 is replaced by the cursor, so the caller's variable receives where the search
    // began.
    if (start == 0) start = m_state.cursor;
    const int64_t len = getReaderLength();
    std::string slashKey = "/";
    slashKey += key;
    int64_t a = start;
    int level = 0;
    int64_t keyAt = -1;  // first "/key" at or after a, found once and reused while a has not passed it
    while (a < len) {
        int32_t from = static_cast<int32_t>(a);
        if (level == 0) {
            // Level 0 looks for the first "<<"; after that, a then stands just past it.
            int32_t b = findInReader("<<", from);
            if (b == 0) return false;  // no dictionary follows: nothing can be found
            level = 1;
            a = b + 1;
        } else if (level == 1) {
            int32_t b = findInReader("<<", from);
            // keyAt is searched again only once a has moved past it, so the key is not looked for
            // anew on each step.
            if (keyAt < a) keyAt = findInReader(slashKey, from);
            if (keyAt == 0) return false;
            // The key counts only when it stands before the next nested "<<", that is, at the top
            // level of the dictionary.
            if (b == 0 || keyAt < b) {
                // For "<</Root 1 0 R>>", keyAt is 3 and the key has four letters, so the cursor
                // goes to 8, the blank after "/Root".
                m_state.cursor = static_cast<int32_t>(keyAt + static_cast<int64_t>(key.size()) + 1);
                return true;
            }
            level = 2;
            a = b + 1;
        } else {
            // Level 2 skips to the first ">>" and returns to level 1.
            int32_t b = findInReader(">>", from);
            if (b == 0) return false;  // the nested dictionary never closes
            --level;
            a = b + 1;
        }
        ++a;
    }
    return false;
}

bool TokenReader::isDictionary(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    // The check starts after leading blanks only, so an empty text or one of blanks is not a
    // dictionary.
    return first != std::string_view::npos && text.substr(first, 2) == "<<";
}

std::string TokenReader::unescapeString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c != '\\') {
            // The unescaped bytes 0, 254 and 255 are dropped.
            if (c != 0 && c != 254 && c != 255) out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (i + 1 >= n) {  // a backslash at the very end is kept
            out += '\\';
            ++i;
            continue;
        }
        char next = text[i + 1];
        if (next == '(' || next == ')' || next == '\\') {
            out += next;
            i += 2;
        } else if (isDigit(next)) {
            // Up to three digits make the code in base 8: "\101" gives 65, "A", and "\12" gives
            // 10.
            int code = next - '0';
            size_t used = 1;
            if (i + 2 < n && isDigit(text[i + 2])) {
                code = code * 8 + (text[i + 2] - '0');
                used = 2;
                if (i + 3 < n && isDigit(text[i + 3])) {
                    code = code * 8 + (text[i + 3] - '0');
                    used = 3;
                }
            }
            // A three-digit code is kept only from 1 to 253; a shorter one is kept when it is not
            // 0.
            bool keep = used == 3 ? code >= 1 && code <= 253 : code != 0;
            if (keep) out += static_cast<char>(code);
            i += 1 + used;
        } else {
            i += 2;  // an escape such as \n gives nothing
        }
    }
    return out;
}

int32_t TokenReader::wholeNumber(double value) {
    return platform::toInt32(value);
}

int32_t TokenReader::mustWholeNumber(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isWhite(text[b])) ++b;
    while (e > b && isWhite(text[e - 1])) --e;
    return wholeNumber(convertDecimal(text.substr(b, e - b)));
}

int32_t TokenReader::leadingWholeNumber(std::string_view text) {
    return wholeNumber(platform::val(text));
}

std::string TokenReader::collapseLineEnds(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r' || c == '\n') c = ' ';
        // A blank after another blank is dropped, so "a\r\n b" becomes "a b"; tabs and other white
        // space stay as they are.
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

}  // namespace foliomat
