#include "pdf/reader/ObjectCopier.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "pdf/core/TextTools.h"
#include "platform/RuntimeError.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The bytes of the literal string that opens at `open`, its escapes decoded; `end` receives
// the position after its closing parenthesis (the end of the text when it never closes).
std::string readLiteralString(std::string_view text, size_t open, size_t& end) {
    std::string value;
    int depth = 1;
    size_t j = open + 1;
    const size_t n = text.size();
    while (j < n) {
        char c = text[j];
        if (c == '\\') {
            if (j + 1 >= n) {
                ++j;
                break;
            }
            char e = text[j + 1];
            j += 2;
            constexpr std::string_view kEscapes = "nrtbf";
            constexpr std::string_view kMeanings = "\n\r\t\b\f";
            if (const size_t k = kEscapes.find(e); k != std::string_view::npos) {
                value += kMeanings[k];
            } else if (e == '\r' || e == '\n') {
                if (e == '\r' && j < n && text[j] == '\n') ++j;  // a line continuation gives nothing
            } else if (e >= '0' && e <= '7') {
                int code = e - '0';
                for (int more = 0; more < 2 && j < n && text[j] >= '0' && text[j] <= '7'; ++more, ++j)
                    code = code * 8 + (text[j] - '0');
                value += static_cast<char>(code & 0xFF);
            } else {
                value += e;  // \( \) \\ and unknown escapes give the character itself
            }
            continue;
        }
        ++j;
        if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            break;
        }
        value += c;
    }
    end = j;
    return value;
}

// The bytes of the hexadecimal string that opens at `open`; `end` receives the position
// after its ">". White space and other characters between the digits are skipped.
std::string readHexString(std::string_view text, size_t open, size_t& end) {
    std::string digits;
    size_t j = open + 1;
    while (j < text.size() && text[j] != '>') {
        if (HexDigitValue(text[j]) >= 0) digits += text[j];
        ++j;
    }
    end = j < text.size() ? j + 1 : j;
    if (digits.size() % 2 != 0) digits += '0';
    std::string value;
    value.reserve(digits.size() / 2);
    for (size_t k = 0; k < digits.size(); k += 2)
        value += static_cast<char>(HexDigitValue(digits[k]) * 16 + HexDigitValue(digits[k + 1]));
    return value;
}

bool isDelimiter(char c) {
    return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

// Where the keyword "stream" stands as a token of `text`, npos when it does not: a name such
// as /Upstream, a string or a comment that holds the word does not end the object's text.
size_t findStreamKeyword(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (IsPdfWhiteSpace(c) || c == ')' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}') {
            ++i;
        } else if (c == '(') {
            readLiteralString(text, i, i);
        } else if (c == '<') {
            if (i + 1 < n && text[i + 1] == '<') {
                i += 2;
            } else {
                const size_t close = text.find('>', i);
                i = close == std::string_view::npos ? n : close + 1;
            }
        } else if (c == '%') {
            const size_t end = text.find_first_of("\r\n", i);
            i = end == std::string_view::npos ? n : end;
        } else {
            // A name (its "/" and the regular characters after it) or another regular token.
            const size_t start = i;
            if (c == '/') ++i;
            while (i < n && !IsPdfWhiteSpace(text[i]) && !isDelimiter(text[i])) ++i;
            if (text.substr(start, i - start) == "stream") return start;
            if (i == start) ++i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

/// One object being copied (or, at the bottom, the caller's text): its text as read, the
/// rewritten text so far, and where the scan for references stands.
struct ObjectCopier::Frame {
    int32_t number = 0;  // 0: the caller's text
    std::string text;
    std::string out;
    size_t pos = 0;
    size_t streamAt = std::string::npos;
    bool isStream = false;
    std::string data;      // stream bytes as stored
    int32_t reserved = 0;  // the number a reference back to this object was given
    Reference pending;     // the reference whose object is being copied above this frame

    void emit(const Reference& ref, int32_t copy) {
        out.append(text, pos, ref.start - pos);
        out += std::to_string(copy);
        out += " 0 R";
        pos = ref.end;
    }
};

std::optional<ObjectCopier::Reference> ObjectCopier::findReference(std::string_view text, size_t from,
                                                                   size_t streamAt) {
    for (size_t p = text.find(" R", from); p != std::string_view::npos; p = text.find(" R", p + 2)) {
        if (streamAt < p) return std::nullopt;
        // Backwards from the blank: blanks, the generation's digits, blanks, the number's digits.
        size_t q = p;
        while (q > 0 && text[q - 1] == ' ') --q;
        const size_t generationEnd = q;
        while (q > 0 && isDigit(text[q - 1])) --q;
        if (q == generationEnd) continue;
        const size_t generationStart = q;
        while (q > 0 && text[q - 1] == ' ') --q;
        if (q == generationStart) continue;
        const size_t numberEnd = q;
        while (q > 0 && isDigit(text[q - 1])) --q;
        if (q == numberEnd) continue;
        int64_t number = 0;
        for (size_t k = q; k < numberEnd; ++k) {
            number = number * 10 + (text[k] - '0');
            if (number > InputXrefTable::kMaxIndex) break;  // beyond any entry: the lookup fails
        }
        if (number == 0) continue;
        if (number > InputXrefTable::kMaxIndex) number = int64_t{InputXrefTable::kMaxIndex} + 1;
        return Reference{q, p + 2, static_cast<int32_t>(number)};
    }
    return std::nullopt;
}

std::string ObjectCopier::streamLine(std::string_view data, int32_t objectNumber, SecurityHandler& security) {
    std::string line = "stream\r\n";
    if (security.isOn() && !data.empty()) {
        int32_t object = objectNumber;
        line += security.encryptForObject(data, object, objectNumber);
    } else {
        line += data;
    }
    line += "\rendstream";
    return line;
}

std::string ObjectCopier::encryptStrings(std::string_view text, int32_t objectNumber, SecurityHandler& security) {
    std::string out;
    out.reserve(text.size());
    auto encrypted = [&](const std::string& value) {
        int32_t object = objectNumber;
        return "(" + EscapeString(security.encryptForObject(value, object, objectNumber)) + ")";
    };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        size_t end = i + 1;
        if (c == '(') {
            out += encrypted(readLiteralString(text, i, end));
        } else if (c == '<' && i + 1 < text.size() && text[i + 1] == '<') {
            out += "<<";
            end = i + 2;
        } else if (c == '<') {
            out += encrypted(readHexString(text, i, end));
        } else {
            out += c;
        }
        i = end;
    }
    return out;
}

void ObjectCopier::readFrame(Frame& frame) {
    // A free entry is copied as null, like an object that has no entry at all.
    if (!m_document.xrefTable.at(frame.number).placesObject()) {
        frame.streamAt = std::string::npos;
        return;
    }
    std::string type, filter;
    bool hasStream = true;
    m_objects.readObject(frame.number, frame.text, type, hasStream, frame.data, filter, 0);
    // Only an object read from the file itself can have a stream; the reader leaves the
    // request as it was for the others.
    frame.isStream = hasStream && m_document.xrefTable.at(frame.number).entryType == 1;
    if (!frame.isStream) {
        frame.data.clear();
    } else if (frame.data.size() <= 1) {
        // A single byte is also what the reader gives for no bytes at all: the stored
        // length tells an empty stream from a one-byte one.
        if (storedStreamLength(frame.text) != 1) frame.data.clear();
    }
    // The copy's /Length is the number of bytes it carries, whatever the input said (past the
    // end of the file, fractional, negative, a reference to the object itself). A /Length
    // given by reference is written in place, so its object is not copied.
    if (frame.isStream) frame.text = withLength(frame.text, frame.data.size());
    frame.streamAt = findStreamKeyword(frame.text);
}

std::string ObjectCopier::withLength(const std::string& text, size_t length) {
    TokenReader::SavedState saved(m_tokens);
    m_tokens.loadReader(text);
    if (!m_tokens.findDictKey("Length ")) return text;
    m_tokens.skipWhitespace();
    const size_t start = static_cast<size_t>(m_tokens.getReaderPos() - 1);
    if (start >= text.size()) return text;
    // The value: a number or a reference "n g R" (its tokens apart by blanks in the
    // normalised text), else whatever single value stands there.
    size_t end = start;
    auto numberAt = [&](size_t at) {
        size_t p = at;
        if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
        while (p < text.size() && (isDigit(text[p]) || text[p] == '.')) ++p;
        return p;
    };
    if (const size_t number = numberAt(start); number > start) {
        end = number;
        size_t p = number;
        while (p < text.size() && text[p] == ' ') ++p;
        const size_t generation = p;
        while (p < text.size() && isDigit(text[p])) ++p;
        if (p > generation) {
            while (p < text.size() && text[p] == ' ') ++p;
            if (p < text.size() && text[p] == 'R') end = p + 1;
        }
    } else {
        m_tokens.parseValue(false);
        end = std::min(static_cast<size_t>(m_tokens.getReaderPos() - 1), text.size());
    }
    return text.substr(0, start) + std::to_string(length) + text.substr(end);
}

int32_t ObjectCopier::storedStreamLength(const std::string& text) {
    TokenReader::SavedState saved(m_tokens);
    m_tokens.loadReader(text);
    if (!m_tokens.findDictKey("Length ")) return 0;
    return TokenReader::leadingWholeNumber(m_tokens.readNumberOrReference());
}

int32_t ObjectCopier::writeCopy(Frame& frame) {
    // An object with no text (a free or missing entry) is written as null, not as nothing.
    std::string text = platform::trim(frame.out).empty() ? std::string("null") : std::move(frame.out);
    const int32_t copy = m_writer.WriteObjStart(frame.reserved);
    if (m_security.isOn()) text = encryptStrings(text, copy, m_security);
    m_writer.WriteLine(text);
    if (frame.isStream) m_writer.WriteLine(streamLine(frame.data, copy, m_security));
    m_writer.WriteObjEnd();
    m_document.xrefTable.mutableAt(frame.number).outputObject = copy;
    return copy;
}

void ObjectCopier::copyReferencedObjects(std::string& text) {
    std::vector<Frame> stack;
    std::unordered_map<int32_t, size_t> onStack;  // object number -> its frame
    {
        Frame root;
        root.text = std::move(text);
        root.streamAt = findStreamKeyword(root.text);
        stack.push_back(std::move(root));
    }
    // Objects are copied depth first without recursion: a frame waits while the object it
    // refers to is copied above it, and a reference back to a waiting frame reserves that
    // frame's number, so cycles end and deep chains cannot exhaust the stack.
    for (;;) {
        Frame& frame = stack.back();
        const std::optional<Reference> ref = findReference(frame.text, frame.pos, frame.streamAt);
        if (!ref) {
            frame.out.append(frame.text, frame.pos);
            if (stack.size() == 1) {
                text = std::move(frame.out);
                return;
            }
            const int32_t copy = writeCopy(frame);
            onStack.erase(frame.number);
            stack.pop_back();
            Frame& parent = stack.back();
            parent.emit(parent.pending, copy);
            continue;
        }
        const int32_t copied = m_document.xrefTable.at(ref->number).outputObject;
        if (copied != 0) {
            frame.emit(*ref, copied);
            continue;
        }
        if (auto waiting = onStack.find(ref->number); waiting != onStack.end()) {
            Frame& target = stack[waiting->second];
            if (target.reserved == 0) {
                target.reserved = m_writer.lastObject() + 1;
                m_writer.reserveTo(target.reserved);
            }
            frame.emit(*ref, target.reserved);
            continue;
        }
        if (stack.size() > m_maxDepth) throw platform::RuntimeError(platform::kOutOfStackSpace);
        frame.pending = *ref;
        Frame child;
        child.number = ref->number;
        readFrame(child);
        onStack[child.number] = stack.size();
        stack.push_back(std::move(child));
    }
}

}  // namespace foliomat
