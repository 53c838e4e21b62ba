#include "pdf/reader/ObjectReader.h"

#include <algorithm>
#include <optional>

#include "pdf/core/TextTools.h"
#include "pdf/reader/StreamDecoder.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

constexpr size_t kBlockSize = 4096;

// Replaces every `from` with `to` in one left-to-right pass, as a text replace does.
std::string replaceAll(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        size_t at = text.find(from, pos);
        if (at == std::string::npos) break;
        out.append(text, pos, at - pos);
        out += to;
        pos = at + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

// Earliest position at or after `from` of `word` followed by one of `followers`.
size_t findMark(const std::string& text, size_t from, std::string_view word, std::string_view followers) {
    size_t best = std::string::npos;
    for (char f : followers) {
        std::string mark(word);
        mark += f;
        size_t at = text.find(mark, from);
        if (at < best) best = at;
    }
    return best;
}

// The text without the white space of PDF at either end.
std::string trimWhiteSpace(const std::string& text) {
    const size_t first = text.find_first_not_of(kPdfWhiteSpace);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kPdfWhiteSpace) - first + 1);
}

// Keeps a nesting count for the reads that objects cause inside one another.
class NestingGuard {
public:
    explicit NestingGuard(int& depth) : m_depth(depth) {
        if (++m_depth > ObjectReader::kMaxNesting) {
            --m_depth;
            throw platform::RuntimeError(platform::kOutOfStackSpace);
        }
    }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_depth;
};

}  // namespace

InputDocRecord& ObjectReader::document() {
    if (m_document == nullptr) throw platform::RuntimeError(platform::kInvalidCall);
    return *m_document;
}

platform::BinaryFile& ObjectReader::file() {
    if (m_file == nullptr) throw platform::RuntimeError(platform::kBadFileNameOrNumber);
    return *m_file;
}

std::string ObjectReader::normaliseText(const std::string& raw) {
    std::string text;
    text.reserve(raw.size());
    // Between tokens every white-space character becomes a blank. Inside a literal string
    // only line ends do, NULs are dropped and tabs and form feeds stay: they are its content.
    int depth = 0;  // parentheses open in a literal string
    bool comment = false;
    const size_t n = raw.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = raw[i];
        if (depth > 0) {
            if (c == '\\' && i + 1 < n && (raw[i + 1] == '(' || raw[i + 1] == ')' || raw[i + 1] == '\\')) {
                text += c;
                text += raw[++i];
                continue;
            }
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (c == '\0') continue;
            text += (c == '\r' || c == '\n') ? ' ' : c;
            continue;
        }
        if (comment && (c == '\r' || c == '\n')) comment = false;
        if (!comment && c == '(') depth = 1;
        if (!comment && c == '%') comment = true;
        text += IsPdfWhiteSpace(c) ? ' ' : c;
    }
    return replaceAll(text, "  ", " ");
}

// The object's text from the file, cut before "stream" or "endobj". Blanks before line ends
// are dropped first. The file is read in blocks; marks are also found across block limits.
std::string ObjectReader::readRawText(int64_t firstByte, bool& hasStream, int32_t& headerNumber) {
    platform::BinaryFile& f = file();
    f.seek(firstByte);
    std::string acc;
    bool heldBlank = false;  // a blank at the end of a block waits for the next block's first byte
    bool first = true;
    size_t textStart = 0;
    size_t searchFrom = 0;
    size_t cut = std::string::npos;
    for (;;) {
        std::string block = f.readSome(kBlockSize);
        if (block.empty()) {
            if (heldBlank) acc += ' ';
            hasStream = false;  // the file ended before any mark
            break;
        }
        if (heldBlank) block.insert(block.begin(), ' ');
        heldBlank = block.back() == ' ';
        if (heldBlank) block.pop_back();
        acc += replaceAll(replaceAll(block, " \n", "\n"), " \r", "\r");
        if (acc.size() > kMaxObjectText) throw platform::RuntimeError(platform::kOutOfMemory);

        if (first) {
            first = false;
            const size_t blank = std::find_if(acc.begin(), acc.end(), IsPdfWhiteSpace) - acc.begin();
            headerNumber = TokenReader::leadingWholeNumber(std::string_view(acc).substr(0, blank));
            size_t obj = acc.find("obj");
            textStart = obj == std::string::npos ? 2 : obj + 3;
            if (textStart + 1 < acc.size() && acc[textStart] == '\r' && acc[textStart + 1] == '\n') {
                textStart += 2;
            } else if (textStart < acc.size() && (acc[textStart] == '\r' || acc[textStart] == '\n')) {
                textStart += 1;
            }
            searchFrom = textStart;
        }
        if (searchFrom >= acc.size()) continue;
        size_t endMark = findMark(acc, searchFrom, "endobj", kPdfWhiteSpace);
        size_t streamMark = findMark(acc, searchFrom, "stream", "\n\r");
        searchFrom = std::max(textStart, acc.size() >= 6 ? acc.size() - 6 : 0);
        if (endMark == std::string::npos && streamMark == std::string::npos) continue;
        if (streamMark != std::string::npos && (endMark == std::string::npos || streamMark < endMark)) {
            cut = streamMark;
        } else {
            cut = endMark;
            hasStream = false;
        }
        break;
    }
    if (cut == std::string::npos) cut = acc.size();
    if (cut >= 2 && acc[cut - 2] == '\r' && acc[cut - 1] == '\n') cut -= 2;
    if (cut >= 1 && acc[cut - 1] == '\r') cut -= 1;
    if (cut <= textStart) return {};
    return acc.substr(textStart, cut - textStart);
}

// The stream bytes of the object that starts at `firstByte`: from the line end after the
// first "stream" keyword, `length` bytes or up to the end of the file.
std::string ObjectReader::readStreamBytes(int64_t firstByte, int32_t length) {
    platform::BinaryFile& f = file();
    const int64_t fileLength = f.length();
    f.seek(firstByte);
    int64_t blockStart = firstByte;  // 1-based position of acc[0]
    std::string acc;
    int64_t keyword = -1;
    for (;;) {
        std::string block = f.readSome(kBlockSize);
        if (block.empty()) break;
        size_t searchFrom = acc.size() >= 5 ? acc.size() - 5 : 0;
        acc += block;
        size_t at = acc.find("stream", searchFrom);
        if (at != std::string::npos) {
            keyword = blockStart + static_cast<int64_t>(at);
            break;
        }
        // Keep only the tail that may start a keyword split by the block limit.
        if (acc.size() > 5) {
            blockStart += static_cast<int64_t>(acc.size() - 5);
            acc.erase(0, acc.size() - 5);
        }
    }
    if (keyword < 0) return std::string(1, '\0');
    int64_t dataStart = keyword + 6;
    f.seek(dataStart);
    std::string after = f.readSome(1);
    dataStart += (!after.empty() && after[0] == '\r') ? 2 : 1;
    if (length < 1) return std::string(1, '\0');
    int64_t available = fileLength - (dataStart - 1);
    if (available <= 0) return std::string(1, '\0');
    f.seek(dataStart);
    std::string bytes = f.readSome(static_cast<size_t>(std::min<int64_t>(length, available)));
    if (bytes.empty()) return std::string(1, '\0');
    return bytes;
}

int32_t ObjectReader::readObject(int32_t objectNumber, std::string& text, std::string& type, bool& hasStream,
                                 std::string& bytes, std::string& filter, int32_t position) {
    NestingGuard nesting(m_nesting);
    InputDocRecord& doc = document();
    std::string raw;
    bool fromFile = false;
    int64_t firstByte = position;
    int32_t headerNumber = 0;

    if (objectNumber != 0) {
        const InputXrefEntry& entry = doc.xrefTable.at(objectNumber);
        if (entry.entryType == 2) {
            int32_t streamObject = entry.streamObject;
            loadObjectStream(streamObject);
            InputXrefEntry& mine = doc.xrefTable.mutableAt(objectNumber);
            const InputXrefEntry& stream = doc.xrefTable.at(streamObject);
            if (stream.objectCount == 1) mine.streamIndex = 0;
            int32_t k = mine.streamIndex;
            if (k >= 0 && k <= stream.objectCount - 1) {
                auto it = doc.objectStreams.find(streamObject);
                if (it == doc.objectStreams.end()) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
                const ObjectStreamData& data = it->second;
                if (static_cast<size_t>(k) + 1 >= data.objectOffsets.size())
                    throw platform::RuntimeError(platform::kSubscriptOutOfRange);
                // Each object runs up to the next object's offset (objects may stand back to
                // back, with no separator), without the white space around it.
                int64_t start = int64_t{data.objectOffsets[static_cast<size_t>(k)]} + 1;  // 0-based
                int64_t count = int64_t{data.objectOffsets[static_cast<size_t>(k) + 1]} -
                                data.objectOffsets[static_cast<size_t>(k)];
                if (start < 0 || count < 0) throw platform::RuntimeError(platform::kInvalidCall);
                raw = trimWhiteSpace(platform::mid(data.streamText, start + 1, count));
            }
        } else if (entry.placesObject()) {  // type 1; a free entry reads as nothing, like no entry
            firstByte = int64_t{entry.offset} + 1;
            fromFile = true;
        }
    } else {
        fromFile = true;
    }

    TokenReader::SavedState saved(m_tokens);
    if (fromFile) {
        if (firstByte < 1) throw platform::RuntimeError(platform::kBadRecordNumber);
        raw = readRawText(firstByte, hasStream, headerNumber);
    }

    text = normaliseText(raw);
    m_tokens.loadReader(text);
    type.clear();
    if (m_tokens.findDictKey("Type")) {
        std::string value = m_tokens.parseValue(false);
        type = value.empty() ? std::string() : value.substr(1);
    }
    bytes.assign(1, '\0');

    if (hasStream && fromFile) {
        // Keys are found in the normalised text, so that "/Length" followed by any white
        // space is the stream's length.
        m_tokens.loadReader(text);
        if (m_tokens.findDictKey("Filter")) filter = m_tokens.parseValue(false);
        if (m_tokens.findDictKey("Length ")) {
            hasStream = true;
            int32_t length = TokenReader::leadingWholeNumber(m_tokens.readNumberOrReference());
            bytes = readStreamBytes(firstByte, length);
        } else {
            hasStream = false;
        }
    }
    return fromFile ? headerNumber : 0;
}

std::string ObjectReader::getObjectText(int32_t objectNumber) {
    std::string text, type, bytes, filter;
    bool hasStream = false;
    readObject(objectNumber, text, type, hasStream, bytes, filter, 0);
    return text;
}

void ObjectReader::loadObjectStream(int32_t streamObject) {
    InputDocRecord& doc = document();
    {
        const InputXrefEntry& entry = doc.xrefTable.at(streamObject);
        if (entry.entryType != 1 || entry.objectCount != 0) return;
    }
    // A stream whose own reading needs one of its objects cannot be loaded.
    if (!m_loadingStreams.insert(streamObject).second) return;
    struct Unmark {
        std::set<int32_t>& set;
        int32_t n;
        ~Unmark() { set.erase(n); }
    } unmark{m_loadingStreams, streamObject};

    TokenReader::SavedState saved(m_tokens);
    std::string text, type, bytes, filter;
    bool hasStream = true;
    readObject(streamObject, text, type, hasStream, bytes, filter, 0);
    m_tokens.loadReader(text);
    InputXrefEntry& entry = doc.xrefTable.mutableAt(streamObject);
    if (m_tokens.findDictKey("N")) entry.objectCount = TokenReader::mustWholeNumber(m_tokens.parseValue(false));
    if (m_tokens.findDictKey("First")) entry.firstOffset = TokenReader::mustWholeNumber(m_tokens.parseValue(false));
    const int32_t count = entry.objectCount;
    const int32_t first = entry.firstOffset;

    // Data in a filter the reader does not decode stay as stored.
    std::string parms;
    if (m_tokens.findDictKey("DecodeParms")) parms = m_tokens.parseValue(false);
    if (std::optional<std::string> decoded = StreamDecoder(m_inflate).tryDecode(bytes, filter, parms))
        bytes = std::move(*decoded);
    if (first < 1) throw platform::RuntimeError(platform::kInvalidCall);
    if (count < 0) throw platform::RuntimeError(platform::kSubscriptOutOfRange);

    ObjectStreamData data;
    data.streamText = platform::mid(bytes, first);
    // The header: pairs of numbers separated by any white space.
    const std::string header = platform::mid(bytes, 1, first - 1);
    std::vector<std::string_view> parts;
    for (size_t pos = header.find_first_not_of(kPdfWhiteSpace); pos != std::string::npos;) {
        const size_t end = std::min(header.find_first_of(kPdfWhiteSpace, pos), header.size());
        parts.emplace_back(header.data() + pos, end - pos);
        pos = header.find_first_not_of(kPdfWhiteSpace, end);
    }
    if (parts.size() < static_cast<size_t>(count) * 2) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    data.objectNumbers.resize(static_cast<size_t>(count) + 1);
    data.objectOffsets.resize(static_cast<size_t>(count) + 1);
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        data.objectNumbers[i] = TokenReader::leadingWholeNumber(parts[2 * i]);
        data.objectOffsets[i] = TokenReader::leadingWholeNumber(parts[2 * i + 1]);
    }
    data.objectNumbers[static_cast<size_t>(count)] = 0;
    data.objectOffsets[static_cast<size_t>(count)] = static_cast<int32_t>(data.streamText.size());
    doc.objectStreams[streamObject] = std::move(data);
}

}  // namespace foliomat
