/*
 * Decodes a stream's bytes through the chain of filters named in its /Filter text. filterNames
 * splits that text into names, and parameter reads numbers out of the /DecodeParms text. tryDecode
 * returns nullopt when it meets an unknown filter or a predictor. mustDecode turns that refusal
 * into an error.
 */
#include "pdf/reader/StreamDecoder.h"

#include <algorithm>
#include <string_view>

#include "pdf/core/StreamDecoders.h"
#include "pdf/core/TextTools.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace foliomat {

namespace {

enum class Filter { Flate, Lzw, RunLength, Ascii85, AsciiHex };

// The filters by their names and the short names some writers also use.
std::optional<Filter> filterOf(std::string_view name) {
    // Each filter is matched by its full name and by its short form, exactly as written, with the
    // leading slash included.
    if (name == "/FlateDecode" || name == "/Fl") return Filter::Flate;
    if (name == "/LZWDecode" || name == "/LZW") return Filter::Lzw;
    if (name == "/RunLengthDecode" || name == "/RL") return Filter::RunLength;
    if (name == "/ASCII85Decode" || name == "/A85") return Filter::Ascii85;
    if (name == "/ASCIIHexDecode" || name == "/AHx") return Filter::AsciiHex;
    return std::nullopt;
}

// The number after the first "/key" in a parameters text, or `absent`.
double parameter(const std::string& parms, std::string_view key, double absent) {
    const std::string slashKey = "/" + std::string(key);
    // After a rejected match the search resumes one byte further on, so a later true occurrence of
    // the key can still be found.
    for (size_t at = parms.find(slashKey); at != std::string::npos; at = parms.find(slashKey, at + 1)) {
        const size_t after = at + slashKey.size();
        // "/Predictor" must not match inside a longer name.
        if (after < parms.size() && !IsPdfWhiteSpace(parms[after]) && parms[after] != '-' && parms[after] != '+' &&
            !(parms[after] >= '0' && parms[after] <= '9'))
            continue;
        // The number is read from just after the key. For "/Predictor 12", val reads " 12" and
        // returns 12.
        return platform::val(std::string_view(parms).substr(after));
    }
    return absent;
}

}  // namespace

// Names are cut at brackets, white space and each new slash. "[/FlateDecode /A85]" and
// "/FlateDecode/A85" both give {"/FlateDecode", "/A85"}. An empty filter gives no names, so
// tryDecode returns the data unchanged.
std::vector<std::string> StreamDecoder::filterNames(const std::string& filter) {
    std::vector<std::string> names;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) names.push_back(current);
        current.clear();
    };
    for (char c : filter) {
        if (c == '[' || c == ']' || IsPdfWhiteSpace(c)) {
            flush();
        } else if (c == '/') {
            flush();
            current = "/";
        } else {
            current += c;
        }
    }
    flush();
    return names;
}

std::optional<std::string> StreamDecoder::tryDecode(std::string data, const std::string& filter,
                                                    const std::string& decodeParms) {
    std::vector<Filter> chain;
    // Every name is checked before any decoding starts, so an unknown filter costs no work.
    for (const std::string& name : filterNames(filter)) {
        const std::optional<Filter> f = filterOf(name);
        if (!f) return std::nullopt;
        chain.push_back(*f);
    }
    // A predictor stands after Flate or LZW; the reader decodes none.
    if (parameter(decodeParms, "Predictor", 1) > 1) return std::nullopt;
    // Only an explicit 0 selects early change 0. An absent key or any other value gives 1.
    const int earlyChange = parameter(decodeParms, "EarlyChange", 1) == 0 ? 0 : 1;

    const size_t limit = m_inflate.outputLimit();
    // Filters run in the order they are listed, and each one's output feeds the next.
    for (Filter f : chain) {
        switch (f) {
            case Filter::Flate:
                // The min keeps the erase within the data when fewer than two bytes are left.
                data.erase(0, std::min<size_t>(2, data.size()));  // the zlib header
                m_inflate.inflateBytes(data, 1000, false);
                break;
            case Filter::Lzw:
                data = DecodeLzw(data, earlyChange, limit);
                break;
            case Filter::RunLength:
                data = DecodeRunLength(data, limit);
                break;
            case Filter::Ascii85:
                data = DecodeAscii85(data, limit);
                break;
            case Filter::AsciiHex:
                data = DecodeAsciiHex(data, limit);
                break;
        }
    }
    return data;
}

std::string StreamDecoder::mustDecode(std::string data, const std::string& filter, const std::string& decodeParms) {
    std::optional<std::string> decoded = tryDecode(std::move(data), filter, decodeParms);
    // A refused stream is reported as an invalid file format.
    if (!decoded) throw platform::RuntimeError(platform::kInvalidFileFormat);
    return std::move(*decoded);
}

}  // namespace foliomat
