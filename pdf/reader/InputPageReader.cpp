#include "pdf/reader/InputPageReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pdf/reader/StreamDecoder.h"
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
    std::vector<int32_t> streams;
    m_tokens.parseReferenceListValue(streams);
    if (streams.empty()) throw platform::RuntimeError(platform::kSubscriptOutOfRange);

    if (streams.size() == 1) {
        std::string text, type;
        bool hasStream = true;
        m_objects.readObject(streams[0], text, type, hasStream, page.data, page.filter, 0);
        page.hasStream = hasStream;
        // The stream is copied as stored: its filter's parameters (a predictor) go with it.
        m_tokens.loadReader(text);
        if (hasStream && m_tokens.findDictKey("DecodeParms")) page.decodeParms = m_tokens.parseValue(false);
        return page;
    }
    // Several streams are decoded before they are joined: a stream the reader cannot
    // decode ends the import with error 321 before anything is written.
    StreamDecoder decoder(m_inflate);
    for (size_t i = 0; i < streams.size(); ++i) {
        std::string text, type, bytes, filter;
        bool hasStream = true;
        m_objects.readObject(streams[i], text, type, hasStream, bytes, filter, 0);
        if (hasStream) {
            std::string parms;
            m_tokens.loadReader(text);
            if (m_tokens.findDictKey("DecodeParms")) parms = m_tokens.parseValue(true);
            bytes = decoder.mustDecode(std::move(bytes), filter, parms);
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
    // Any two opposite corners make a box: lower left first, upper right second.
    return {std::min(numbers[0], numbers[2]), std::min(numbers[1], numbers[3]), std::max(numbers[0], numbers[2]),
            std::max(numbers[1], numbers[3])};
}

int16_t InputPageReader::rotation(const std::string& rotateText) {
    double turned = std::fmod(platform::roundHalfEven(platform::val(rotateText)), 360.0);
    if (turned < 0) turned += 360.0;
    if (!(std::fmod(turned, 90.0) == 0.0)) return 0;  // not a quarter turn: not a rotation
    return static_cast<int16_t>(turned);
}

}  // namespace foliomat
