#include "pdf/reader/InputPageReader.h"

#include <algorithm>
#include <vector>

#include "platform/Numbers.h"
#include "platform/RuntimeError.h"
#include "platform/Text.h"

namespace foliomat {

namespace {

// Replaces every `from` with `to` in one left-to-right pass.
std::string replaceAll(const std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (size_t at; (at = text.find(from, pos)) != std::string::npos; pos = at + from.size()) {
        out.append(text, pos, at - pos);
        out += to;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

// A filter the reader can decode: Flate, named alone or as the one element of an array.
bool isFlate(const std::string& filter) {
    std::string compact;
    for (char c : filter)
        if (c != ' ' && c != '[' && c != ']') compact += c;
    return compact == "/FlateDecode";
}

}  // namespace

InputPageContent InputPageReader::read(int32_t pageObject) {
    InputPageContent page;
    m_tokens.loadReader(m_objects.getObjectText(pageObject));
    const std::string pageText = m_tokens.getReaderText();
    page.resources = m_pageTree.getInheritedAttribute(pageText, "Resources");
    page.box = m_pageTree.getInheritedAttribute(pageText, "MediaBox");
    page.rotation = m_pageTree.getInheritedAttribute(pageText, "Rotate");
    if (!m_tokens.findDictKey("Contents")) return page;

    // /Contents: a reference to one stream or to an array object, or a direct array.
    const int32_t valueStart = m_tokens.getReaderPos();
    const std::string value = m_tokens.readNumberOrReference();
    std::vector<int32_t> streams;
    const size_t first = value.find_first_not_of(' ');
    if (first != std::string::npos && value[first] == '[') {
        m_tokens.parseReferenceArray(value, streams);
    } else {
        m_tokens.setReaderPos(valueStart);
        m_tokens.parseReferenceList(streams);
    }
    if (streams.empty()) throw platform::RuntimeError(platform::kSubscriptOutOfRange);

    if (streams.size() == 1) {
        std::string text, type;
        bool hasStream = true;
        m_objects.readObject(streams[0], text, type, hasStream, page.data, page.filter, 0);
        page.hasStream = hasStream;
        return page;
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        std::string text, type, bytes, filter;
        bool hasStream = true;
        m_objects.readObject(streams[i], text, type, hasStream, bytes, filter, 0);
        if (isFlate(filter)) {
            bytes.erase(0, std::min<size_t>(2, bytes.size()));  // the zlib header
            m_inflate.inflateBytes(bytes, 1000, false);
        }
        if (i > 0) page.data += '\n';
        page.data += bytes;
        if (page.data.size() > m_inflate.outputLimit()) throw platform::RuntimeError(platform::kOutOfMemory);
        // Content is lost only when no stream at all was found.
        page.hasStream = page.hasStream || hasStream;
    }
    return page;
}

std::array<float, 4> InputPageReader::parseBox(const std::string& boxText) {
    std::string box = boxText;
    // Two blanks become one in one pass, as the reader's texts are normalised.
    box = replaceAll(box, "  ", " ");
    box = replaceAll(box, "[ ", "[");
    box = replaceAll(box, " ]", "]");
    box = platform::trim(box);
    if (!box.empty() && box.front() == '[') box.erase(0, 1);
    if (const size_t close = box.find(']'); close != std::string::npos) box.erase(close);
    std::vector<std::string> parts;
    size_t pos = 0;
    for (;;) {
        const size_t blank = box.find(' ', pos);
        parts.push_back(box.substr(pos, blank == std::string::npos ? std::string::npos : blank - pos));
        if (blank == std::string::npos) break;
        pos = blank + 1;
    }
    if (parts.size() < 4 || box.empty()) throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    std::array<float, 4> numbers{};
    for (size_t i = 0; i < 4; ++i) numbers[i] = static_cast<float>(platform::val(parts[i]));
    return numbers;
}

}  // namespace foliomat
