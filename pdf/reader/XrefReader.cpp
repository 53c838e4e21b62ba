#include "pdf/reader/XrefReader.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "pdf/core/TextTools.h"
#include "platform/RuntimeError.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

constexpr int kMaxFieldWidth = 32;
// The white-space characters of PDF that do not end a line.
constexpr std::string_view kBlanks("\0\t\f ", 4);

bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

// Bytes of the input file from a position on, read through a buffer; -1 past the end.
class ByteCursor {
public:
    ByteCursor(platform::BinaryFile& file, int64_t position) : m_file(file), m_pos(position) {}

    int peek() {
        if (!fill()) return -1;
        return static_cast<unsigned char>(m_buffer[static_cast<size_t>(m_pos - m_bufferStart)]);
    }
    int next() {
        int c = peek();
        if (c >= 0) ++m_pos;
        return c;
    }
    // Up to `count` bytes, fewer at the end of the file.
    std::string take(size_t count) {
        std::string out;
        while (out.size() < count && fill()) {
            size_t at = static_cast<size_t>(m_pos - m_bufferStart);
            size_t n = std::min(count - out.size(), m_buffer.size() - at);
            out.append(m_buffer, at, n);
            m_pos += static_cast<int64_t>(n);
        }
        return out;
    }
    void skip(std::string_view set) {
        for (int c = peek(); c >= 0 && set.find(static_cast<char>(c)) != std::string_view::npos; c = peek()) ++m_pos;
    }
    // The run of digits at the cursor as a whole number (0 for none).
    int32_t digits() {
        std::string run;
        while (isDigit(peek())) run += static_cast<char>(next());
        return TokenReader::leadingWholeNumber(run);
    }

private:
    bool fill() {
        if (m_pos >= m_bufferStart && m_pos < m_bufferStart + static_cast<int64_t>(m_buffer.size())) return true;
        m_file.seek(m_pos);
        m_buffer = m_file.readSome(65536);
        m_bufferStart = m_pos;
        return !m_buffer.empty();
    }

    platform::BinaryFile& m_file;
    int64_t m_pos;  // 1-based
    std::string m_buffer;
    int64_t m_bufferStart = 0;
};

// One entry line of a classic table.
struct TableEntry {
    int32_t offset = 0;
    bool free = false;
};

// The entry at the cursor: white space, the offset's digits, the generation's digits and the
// keyword "n" or "f", each after blanks; the line end is left for the next entry. Empty when
// no offset stands there.
std::optional<TableEntry> readTableEntry(ByteCursor& in) {
    in.skip(kPdfWhiteSpace);
    if (!isDigit(in.peek())) return std::nullopt;
    TableEntry entry;
    entry.offset = in.digits();
    in.skip(kBlanks);
    in.skip("0123456789");  // the generation is not used
    in.skip(kBlanks);
    const int keyword = in.peek();
    if (keyword == 'n' || keyword == 'f') in.next();
    entry.free = keyword == 'f';
    return entry;
}

// The numbers of an array value such as [0 10] or [ 1 2 1 ]: brackets dropped, split at
// white space, each a plain whole number.
std::vector<int32_t> arrayNumbers(const std::string& value) {
    std::string inner = platform::trim(value);
    if (!inner.empty() && inner.front() == '[') inner.erase(0, 1);
    if (!inner.empty() && inner.back() == ']') inner.pop_back();
    std::vector<int32_t> numbers;
    size_t pos = 0;
    while (pos < inner.size()) {
        size_t start = inner.find_first_not_of(kPdfWhiteSpace, pos);
        if (start == std::string::npos) break;
        size_t end = inner.find_first_of(kPdfWhiteSpace, start);
        if (end == std::string::npos) end = inner.size();
        numbers.push_back(TokenReader::mustWholeNumber(std::string_view(inner).substr(start, end - start)));
        pos = end;
    }
    return numbers;
}

// A /Filter value that names the Flate filter alone (as a name or a one-element array).
bool namesFlate(const std::string& filter) {
    std::string f;
    for (char c : filter)
        if (c != '[' && c != ']' && !IsPdfWhiteSpace(c)) f += c;
    return f == "/FlateDecode" || f == "/Fl";
}

int32_t toInt32Field(uint64_t value, bool tooBig) {
    if (tooBig || value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw platform::RuntimeError(platform::kOverflow);
    return static_cast<int32_t>(value);
}

int16_t toInt16Field(uint64_t value, bool tooBig) {
    if (tooBig || value > static_cast<uint64_t>(std::numeric_limits<int16_t>::max()))
        throw platform::RuntimeError(platform::kOverflow);
    return static_cast<int16_t>(value);
}

// The rows of a cross-reference stream, reconstructed one at a time: plain rows of R bytes,
// or rows of C bytes behind a PNG filter-type byte.
class RowReader {
public:
    RowReader(const std::string& data, int64_t rowBytes, int64_t columns) : m_data(data), m_columns(columns) {
        m_stride = columns == 0 ? rowBytes : columns + 1;
        m_rows = static_cast<int64_t>(data.size()) / m_stride;
        if (columns != 0 && m_rows > 0) {
            m_previous.assign(static_cast<size_t>(columns), 0);
            m_current.assign(static_cast<size_t>(columns), 0);
        }
    }

    int64_t rows() const { return m_rows; }

    // Moves to the next row; returns its bytes (fewer than the fields need reads as zeros).
    std::string_view next() {
        size_t start = static_cast<size_t>(m_row * m_stride);
        ++m_row;
        if (m_columns == 0) return std::string_view(m_data).substr(start, static_cast<size_t>(m_stride));
        auto type = static_cast<unsigned char>(m_data[start]);
        const auto* raw = reinterpret_cast<const unsigned char*>(m_data.data() + start + 1);
        size_t n = m_current.size();
        for (size_t i = 0; i < n; ++i) {
            int left = i > 0 ? m_current[i - 1] : 0;
            int up = m_previous[i];
            int upLeft = i > 0 ? m_previous[i - 1] : 0;
            int value;
            switch (type) {
                case 0:
                    value = raw[i];
                    break;
                case 1:
                    value = raw[i] + left;
                    break;
                case 2:
                    value = raw[i] + up;
                    break;
                case 3:
                    value = raw[i] + (left + up) / 2;
                    break;
                case 4: {
                    int p = left + up - upLeft;
                    int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
                    int pred = (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : upLeft);
                    value = raw[i] + pred;
                    break;
                }
                default:
                    value = 0;
                    break;
            }
            m_current[i] = static_cast<unsigned char>(value & 0xFF);
        }
        std::swap(m_previous, m_current);
        return std::string_view(reinterpret_cast<const char*>(m_previous.data()), n);
    }

private:
    const std::string& m_data;
    int64_t m_columns;
    int64_t m_stride;
    int64_t m_rows;
    int64_t m_row = 0;
    std::vector<unsigned char> m_previous;
    std::vector<unsigned char> m_current;
};

}  // namespace

void XrefReader::parseXref(InputDocRecord& document, platform::BinaryFile& file, int32_t offset, int32_t& root,
                           int32_t& info) {
    m_document = &document;
    m_file = &file;
    m_visited.clear();
    m_depth = 0;
    parseSection(offset, root, info);
}

bool XrefReader::sectionStartsAt(platform::BinaryFile& file, int64_t offset) {
    if (offset < 0) return false;
    ByteCursor in(file, offset + 1);
    in.skip(kPdfWhiteSpace);
    const std::string head = in.take(32);
    if (head.compare(0, 4, "xref") == 0) return true;
    // "n g obj": a cross-reference stream object.
    size_t at = 0;
    for (int part = 0; part < 2; ++part) {
        const size_t digits = at;
        while (at < head.size() && isDigit(head[at])) ++at;
        if (at == digits) return false;
        const size_t blanks = at;
        while (at < head.size() && IsPdfWhiteSpace(head[at])) ++at;
        if (at == blanks) return false;
    }
    return head.compare(at, 3, "obj") == 0;
}

int32_t XrefReader::absolute(int64_t offset) const {
    const int64_t position = offset + m_document->headerOffset;
    if (position > std::numeric_limits<int32_t>::max() || position < std::numeric_limits<int32_t>::min())
        throw platform::RuntimeError(platform::kOverflow);
    return static_cast<int32_t>(position);
}

void XrefReader::takeInfo(int32_t& info) {
    if (info != 0 || !m_document->infoText.empty() || !m_tokens.findDictKey("Info")) return;
    m_tokens.skipWhitespace();
    if (m_tokens.peekReader(2) == "<<") {
        m_document->infoText = m_tokens.parseValue(false);
    } else {
        info = m_tokens.parseReference();
    }
}

void XrefReader::followPrev(int32_t offset, int32_t& root, int32_t& info) {
    TokenReader::SavedState saved(m_tokens);
    parseSection(offset, root, info);
}

void XrefReader::parseSection(int32_t offset, int32_t& root, int32_t& info) {
    if (!m_visited.insert(offset).second) return;  // a /Prev loop: this section has been read
    if (m_depth >= kMaxSections) throw platform::RuntimeError(platform::kOutOfStackSpace);
    ++m_depth;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{m_depth};

    ByteCursor in(*m_file, int64_t{absolute(offset)} + 1);
    int c = in.next();
    while (c >= 0 && IsPdfWhiteSpace(static_cast<char>(c))) c = in.next();
    if (c == 'x' || c == 'r' || c == 'e' || c == 'f') {
        for (int i = 0; i < 3; ++i) {
            int d = in.next();
            if (d == 'f' || d < 0) break;
        }
        // Subsections, then the trailer.
        in.skip(kPdfWhiteSpace);
        InputXrefTable& table = m_document->xrefTable;
        std::set<int32_t> freeHere;  // objects this table lists as free
        for (;;) {
            int32_t first = in.digits();
            in.skip(kBlanks);
            int32_t count = in.digits();
            table.grow(int64_t{first} + count - 1);
            for (int64_t n = first; n < int64_t{first} + count; ++n) {
                // An entry is read by its fields, as viewers read it, so that lines of 19 or
                // 21 bytes (one- or three-byte line ends) read as well as lines of 20.
                const std::optional<TableEntry> line = readTableEntry(in);
                if (!line) return;                         // no entry here: the table is cut short
                if (table.at(n).entryType != 0) continue;  // a newer section has set it
                InputXrefEntry& entry = table.mutableAt(n);
                entry.entryType = 1;
                // Offset 0 marks a free entry, whatever stands in front of the header. A line marked
                // "f" is free whatever its first field holds (the next free object's number).
                entry.offset = line->free || line->offset == 0 ? 0 : absolute(line->offset);
                if (line->free) freeHere.insert(static_cast<int32_t>(n));
            }
            in.skip(kPdfWhiteSpace);
            int d = in.peek();
            if (isDigit(d)) continue;
            if (d != 't') return;
            break;
        }
        in.next();
        std::string trailer(1, 't');
        trailer += in.take(1024);
        m_tokens.loadReader(trailer);
        if (m_tokens.findDictKey("Encrypt")) m_document->encrypted = true;
        if (m_tokens.findDictKey("Size")) table.grow(int64_t{TokenReader::wholeNumber(m_tokens.parseNumber())} - 1);
        takeInfo(info);
        if (root == 0 && m_tokens.findDictKey("Root")) root = m_tokens.parseReference();
        // A hybrid file lists the objects that stand in object streams in a cross-reference
        // stream of its own, read before the older sections.
        if (m_tokens.findDictKey("XRefStm")) {
            const int32_t stream = TokenReader::wholeNumber(m_tokens.parseNumber());
            TokenReader::SavedState saved(m_tokens);
            parseHybridStream(stream, freeHere);
        }
        if (m_tokens.findDictKey("Prev")) followPrev(TokenReader::wholeNumber(m_tokens.parseNumber()), root, info);
        return;
    }
    if (isDigit(c)) {
        parseStream(offset, root, info);
        return;
    }
    m_messageBox.show(kParseError, m_appTitle, platform::MessageButtons::Ok, platform::MessageIcon::None);
}

void XrefReader::parseStream(int32_t offset, int32_t& root, int32_t& info) {
    readStream(offset, &root, &info, nullptr);
}

void XrefReader::parseHybridStream(int32_t offset, const std::set<int32_t>& freeInTable) {
    readStream(offset, nullptr, nullptr, &freeInTable);
}

void XrefReader::readStream(int32_t offset, int32_t* root, int32_t* info, const std::set<int32_t>* freeInTable) {
    std::string text, type, bytes, filter;
    bool hasStream = true;
    const int32_t at = absolute(offset);
    int32_t own = m_objects.readObject(0, text, type, hasStream, bytes, filter, absolute(int64_t{offset} + 1));
    if (type != "XRef") return;
    InputXrefTable& table = m_document->xrefTable;
    // The stream of a hybrid file adds to its table: it fills the entries the table leaves
    // empty or lists as free, and has no trailer role of its own.
    const bool hybrid = freeInTable != nullptr;
    auto mayFill = [&](int64_t n) {
        return !hybrid || table.at(n).entryType == 0 || freeInTable->count(static_cast<int32_t>(n)) != 0;
    };

    m_tokens.loadReader(text);
    if (!hybrid) {
        takeInfo(*info);
        if (*root == 0 && m_tokens.findDictKey("Root")) *root = m_tokens.parseReference();
        // The older sections are read before this one records anything.
        if (m_tokens.findDictKey("Prev")) followPrev(TokenReader::wholeNumber(m_tokens.parseNumber()), *root, *info);
    }
    int32_t size = 0;
    if (m_tokens.findDictKey("Size")) {
        size = TokenReader::wholeNumber(m_tokens.parseNumber());
        table.grow(int64_t{size} - 1);
    }
    if (!hybrid && m_tokens.findDictKey("Encrypt")) m_document->encrypted = true;
    int64_t widths[3] = {0, 0, 0};
    if (m_tokens.findDictKey("W")) {
        std::vector<int32_t> w = arrayNumbers(m_tokens.parseValue(false));
        if (w.size() < 3) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
        for (int i = 0; i < 3; ++i) {
            if (w[static_cast<size_t>(i)] < 0 || w[static_cast<size_t>(i)] > kMaxFieldWidth)
                throw platform::RuntimeError(platform::kSubscriptOutOfRange);
            widths[i] = w[static_cast<size_t>(i)];
        }
    }
    int64_t columns = 0;
    if (m_tokens.findDictKey("DecodeParms")) {
        int32_t start = m_tokens.getReaderPos();
        if (m_tokens.findDictKey("Columns", start)) columns = TokenReader::wholeNumber(m_tokens.parseNumber());
    }
    if (columns < 0) throw platform::RuntimeError(platform::kSubscriptOutOfRange);

    // Decoded only when the stream is Flate-encoded; other streams are read as stored.
    std::string data;
    if (namesFlate(filter)) {
        data = bytes;
        data.erase(0, std::min<size_t>(2, data.size()));
        m_inflate.inflateBytes(data, 1000, false);
    } else if (hasStream) {
        data = bytes;
    }

    const int64_t rowBytes = widths[0] + widths[1] + widths[2];
    if (rowBytes == 0) throw platform::RuntimeError(platform::kDivisionByZero);
    RowReader rows(data, rowBytes, columns);

    std::vector<std::pair<int64_t, int64_t>> sections;
    if (m_tokens.findDictKey("Index")) {
        std::vector<int32_t> index = arrayNumbers(m_tokens.parseValue(false));
        for (size_t i = 0; i + 1 < index.size(); i += 2) sections.emplace_back(index[i], index[i + 1]);
    } else {
        sections.emplace_back(0, size);
    }

    int64_t row = 0;
    for (auto [first, count] : sections) {
        if (count <= 0) continue;
        int64_t from = first;
        if (first == 0) {  // object 0 never gets an entry: its row is passed over
            if (row < rows.rows()) rows.next();
            ++row;
            from = 1;
        }
        table.grow(first + count - 1);
        for (int64_t n = from; n <= first + count - 1; ++n) {
            if (row >= rows.rows()) break;  // the data end before the sections do
            std::string_view fields = rows.next();
            ++row;
            uint64_t value[3] = {0, 0, 0};
            bool tooBig[3] = {false, false, false};
            int64_t at = 0;
            for (int f = 0; f < 3; ++f) {
                for (int64_t i = 0; i < widths[f]; ++i, ++at) {
                    unsigned byte = at < static_cast<int64_t>(fields.size())
                                        ? static_cast<unsigned char>(fields[static_cast<size_t>(at)])
                                        : 0;
                    if (value[f] > (std::numeric_limits<uint64_t>::max() >> 8)) tooBig[f] = true;
                    value[f] = (value[f] << 8) | byte;
                }
            }
            int16_t entryType = widths[0] == 0 ? int16_t{1} : toInt16Field(value[0], tooBig[0]);
            if (hybrid && entryType != 1 && entryType != 2) continue;  // the table's entry stands
            if (!mayFill(n)) continue;
            InputXrefEntry& entry = table.mutableAt(n);
            entry.entryType = entryType;
            if (entryType == 1) {
                entry.offset = absolute(toInt32Field(value[1], tooBig[1]));
            } else if (entryType == 2) {
                entry.streamObject = toInt32Field(value[1], tooBig[1]);
                entry.streamIndex = toInt16Field(value[2], tooBig[2]);
            }
        }
        if (row >= rows.rows()) break;
    }

    table.grow(own);
    if (hybrid && table.at(own).entryType != 0) return;
    InputXrefEntry& self = table.mutableAt(own);
    self.entryType = 1;
    self.offset = at;
}

}  // namespace foliomat
