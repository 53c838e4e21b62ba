/*
 * Turns an invoice's bytes into single-byte text, passing each character to platform::fromUnicode
 * with code page 1252 and '?'. invoiceToCodePage picks the decoding from the encoding that
 * declaredEncoding reads out of the XML declaration. normaliseInvoice then rewrites the text with
 * each tag run on a CRLF-ended line, stopping at the attachments or the first body's end.
 * decodeReferences expands numeric and predefined character references.
 */
#include "invoiceimport/InvoiceText.h"

#include <algorithm>
#include <optional>

#include "platform/CodePage.h"
#include "platform/Text.h"
#include "platform/TextLines.h"

namespace invoiceimport {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool isXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// ISO-8859-15 differs from ISO-8859-1 in eight places.
char32_t latin9(unsigned char byte) {
    // Every byte not listed keeps its ISO-8859-1 code point; for example, 0xE9 stays U+00E9.
    switch (byte) {
        case 0xA4:
            return U'\u20AC';
        case 0xA6:
            return U'\u0160';
        case 0xA8:
            return U'\u0161';
        case 0xB4:
            return U'\u017D';
        case 0xB8:
            return U'\u017E';
        case 0xBC:
            return U'\u0152';
        case 0xBD:
            return U'\u0153';
        case 0xBE:
            return U'\u0178';
        default:
            return byte;
    }
}

template <typename ToUnicode>
std::string fromSingleByte(std::string_view bytes, ToUnicode toUnicode) {
    std::string out;
    out.reserve(bytes.size());
    // Each byte is decoded alone, so this serves only single-byte encodings. In the ASCII case
    // below, a byte of 0x80 or more reaches fromUnicode as U+FFFD.
    for (char c : bytes) out += platform::fromUnicode(toUnicode(static_cast<unsigned char>(c)), 1252, '?');
    return out;
}

// The characters that XML allows; a reference to any other is not well-formed.
bool isXmlCharacter(char32_t c) {
    // Surrogates and U+FFFE/U+FFFF are excluded, so "&#xD800;" is left undecoded as literal text.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

int digitValue(char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The character of the reference that starts with the "&" at `at`, and the length of the
// reference; nothing when no well-formed reference starts there. Only the characters that
// can belong to a reference are looked at, so a run of stray "&" stays linear.
std::optional<std::pair<char32_t, size_t>> reference(std::string_view text, size_t at) {
    size_t i = at + 1;
    if (i < text.size() && text[i] == '#') {
        ++i;
        int base = 10;
        // Only a lowercase "x" starts a hexadecimal reference; "&#X41;" is not one.
        if (i < text.size() && text[i] == 'x') {
            base = 16;
            ++i;
        }
        const size_t digits = i;
        char32_t value = 0;
        for (int d; i < text.size() && (d = digitValue(text[i], base)) >= 0; ++i)
            value = value > 0x10FFFF ? value : value * static_cast<char32_t>(base) + static_cast<char32_t>(d);
        if (i == digits || i >= text.size() || text[i] != ';' || !isXmlCharacter(value)) return std::nullopt;
        // For "&#x41;" at 0, i stops on ';' at 5, giving U+0041 and length 6.
        return std::pair{value, i + 1 - at};
    }
    const size_t name = i;
    while (i < text.size() && ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z'))) ++i;
    // "&amp;" yields '&' and length 5. Any other name, or a name with no ';', is no reference.
    if (i >= text.size() || text[i] != ';') return std::nullopt;
    constexpr std::pair<std::string_view, char32_t> kPredefined[] = {
        {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}};
    for (const auto& [entity, character] : kPredefined)
        if (text.substr(name, i - name) == entity) return std::pair{character, i + 1 - at};
    return std::nullopt;
}

void appendLine(std::string& out, std::string_view line) {
    out.append(line);
    out += "\r\n";
}

}  // namespace

std::string declaredEncoding(std::string_view bytes) {
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) bytes.remove_prefix(kUtf8Bom.size());
    size_t start = 0;
    while (start < bytes.size() && isXmlBlank(bytes[start])) ++start;
    // Only a declaration at the very start, after an optional BOM and blanks, counts. For
    // encoding='iso-8859-1' the result is "ISO-8859-1"; otherwise it is empty.
    if (bytes.substr(start, 5) != "<?xml") return {};
    const size_t end = bytes.find("?>", start);
    if (end == std::string_view::npos) return {};
    const std::string_view declaration = bytes.substr(start, end - start);
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    at += 8;
    while (at < declaration.size() && isXmlBlank(declaration[at])) ++at;
    if (at >= declaration.size() || declaration[at] != '=') return {};
    ++at;
    while (at < declaration.size() && isXmlBlank(declaration[at])) ++at;
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return {};
    const char quote = declaration[at++];
    const size_t close = declaration.find(quote, at);
    if (close == std::string_view::npos) return {};
    return platform::upperCase(declaration.substr(at, close - at));
}

std::string invoiceToCodePage(std::string_view bytes) {
    const std::string encoding = declaredEncoding(bytes);
    if (encoding == "ISO-8859-1" || encoding == "ISO8859-1" || encoding == "LATIN1" || encoding == "LATIN-1")
        return fromSingleByte(bytes, [](unsigned char b) { return static_cast<char32_t>(b); });
    if (encoding == "ISO-8859-15" || encoding == "ISO8859-15" || encoding == "LATIN9" || encoding == "LATIN-9")
        return fromSingleByte(bytes, latin9);
    // Windows-1252 input is already in the target code page and is copied unchanged.
    if (encoding == "WINDOWS-1252" || encoding == "CP1252") return std::string(bytes);
    if (encoding == "US-ASCII" || encoding == "ASCII")
        return fromSingleByte(bytes, [](unsigned char b) { return b < 0x80 ? char32_t{b} : U'\uFFFD'; });
    // An undeclared or unrecognised encoding is read as UTF-8.
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) bytes.remove_prefix(kUtf8Bom.size());
    return platform::fromUtf8(bytes, 1252, '?');
}

std::string normaliseInvoice(std::string_view text) {
    // Room for the text and a line end after every ">" and every line end it has: the copy is
    // written once into it, never moved to a larger buffer.
    std::string out;
    out.reserve(text.size() + 2 * static_cast<size_t>(std::count(text.begin(), text.end(), '>') +
                                                      std::count(text.begin(), text.end(), '\n') +
                                                      std::count(text.begin(), text.end(), '\r') + 1));
    for (std::string_view raw : platform::textLines(text)) {
        // Views into the text, not copies: a line may be the whole invoice.
        std::string_view line = platform::trimmed(raw);
        // Text before a line's first "<" is dropped, so "abc<Tag>" becomes "<Tag>". A line without
        // any "<" is skipped below.
        if (!line.empty() && line[0] != '<') {
            const size_t tag = line.find('<');
            if (tag != std::string_view::npos) line.remove_prefix(tag);
        }
        // This compares the whole trimmed line before it is cut, so it matches only when that tag
        // stands alone on its line. The matching line is kept and nothing after it is copied.
        if (line == "<Allegati>" || line == "</FatturaElettronicaBody>") {
            appendLine(out, line);
            break;
        }
        if (line.empty() || line[0] != '<') continue;
        // Cut after every ">" that a "<" follows directly.
        size_t from = 0;
        // "<A><B>x</B>" is cut at 2 into "<A>" and "<B>x</B>"; text between tags stays with the
        // tag before it.
        for (size_t cut = line.find("><"); cut != std::string_view::npos; cut = line.find("><", from)) {
            appendLine(out, line.substr(from, cut + 1 - from));
            from = cut + 1;
        }
        appendLine(out, line.substr(from));
    }
    return out;
}

std::string decodeReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // A "&" that starts no well-formed reference is copied as it is and scanning resumes at
        // the next byte, so "&foo;" stays verbatim.
        const auto found = text[i] == '&' ? reference(text, i) : std::nullopt;
        if (!found) {
            out += text[i++];
            continue;
        }
        out += platform::fromUnicode(found->first, 1252, '?');
        i += found->second;
    }
    return out;
}

}  // namespace invoiceimport
