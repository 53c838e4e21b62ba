#include "invoiceimport/InvoiceOutline.h"

#include <optional>

namespace invoiceimport {

namespace {

constexpr std::string_view kRoot = "FatturaElettronica";
constexpr std::string_view kSimplifiedRoot = "FatturaElettronicaSemplificata";
constexpr std::string_view kHeader = "FatturaElettronicaHeader";
constexpr std::string_view kBody = "FatturaElettronicaBody";
constexpr std::string_view kSummary = "DatiRiepilogo";

bool isNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/';
}

// The characters of an element's name (every byte of a multi-byte character counts as one).
bool isNameStart(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == ':' || b >= 0x80;
}
bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::string_view localName(std::string_view name) {
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

struct Tag {
    std::string_view name;
    bool end = false;          // </name>
    bool selfClosing = false;  // <name/>
};

// The element tags of a text, in order; comments, processing instructions, declarations and
// character data sections are passed over. A tag that never closes ends the text.
class TagScanner {
public:
    explicit TagScanner(std::string_view text) : m_text(text) {}

    std::optional<Tag> next() {
        while ((m_at = m_text.find('<', m_at)) != std::string_view::npos) {
            const std::string_view rest = m_text.substr(m_at);
            if (rest.starts_with("<!--")) {
                if (!skipPast("-->")) return std::nullopt;
                continue;
            }
            if (rest.starts_with("<![CDATA[")) {
                if (!skipPast("]]>")) return std::nullopt;
                continue;
            }
            if (rest.starts_with("<?")) {
                if (!skipPast("?>")) return std::nullopt;
                continue;
            }
            if (rest.starts_with("<!")) {
                if (!skipPast(">")) return std::nullopt;
                continue;
            }
            Tag tag;
            size_t start = m_at + 1;
            if (start < m_text.size() && m_text[start] == '/') {
                tag.end = true;
                ++start;
            }
            size_t stop = start;
            while (stop < m_text.size() && isNameChar(m_text[stop])) ++stop;
            if (stop == start || !isNameStart(m_text[start]) || (stop < m_text.size() && !isNameEnd(m_text[stop]))) {
                ++m_at;  // a "<" that starts no tag
                continue;
            }
            const size_t close = m_text.find('>', stop);
            if (close == std::string_view::npos) return std::nullopt;
            tag.name = m_text.substr(start, stop - start);
            tag.selfClosing = !tag.end && m_text[close - 1] == '/';
            m_at = close + 1;
            return tag;
        }
        return std::nullopt;
    }

private:
    bool skipPast(std::string_view end) {
        const size_t found = m_text.find(end, m_at + 2);
        if (found == std::string_view::npos) return false;
        m_at = found + end.size();
        return true;
    }

    std::string_view m_text;
    size_t m_at = 0;
};

// A text saved in UTF-16: it starts with the byte-order mark, or with "<" (of "<?xml" or of
// the root element), a blank or a line end, and a zero byte beside it, as no text in a one-byte
// encoding or in UTF-8 does.
bool isUtf16(std::string_view bytes) {
    const std::string_view start = bytes.substr(0, 2);
    if (start == "\xFF\xFE" || start == "\xFE\xFF") return true;
    if (start.size() < 2 || (start[0] == '\0') == (start[1] == '\0')) return false;
    const char first = start[0] == '\0' ? start[1] : start[0];
    return first == '<' || first == ' ' || first == '\t' || first == '\r' || first == '\n';
}

}  // namespace

InvoiceOutline outlineInvoice(std::string_view text) {
    InvoiceOutline outline;
    if (isUtf16(text)) {
        outline.refusal = "e' salvato in UTF-16, che il programma non legge";
        outline.remedy = "Salvare la fattura in UTF-8 e selezionarla di nuovo";
        return outline;
    }
    TagScanner scanner(text);
    std::optional<Tag> root = scanner.next();
    if (!root || root->end) {
        outline.refusal = "non e' un file XML: non contiene alcun elemento";
        return outline;
    }
    const std::string rootName(root->name.substr(0, 60));
    if (localName(root->name) == kSimplifiedRoot) {
        outline.refusal = "e' una fattura semplificata (" + rootName + "), che il programma non importa";
        return outline;
    }
    if (localName(root->name) != kRoot) {
        outline.refusal =
            "non e' una fattura elettronica: il suo elemento principale e' " + rootName + ", non FatturaElettronica";
        return outline;
    }

    // The header and the bodies are elements without a prefix, as the reading finds them.
    bool rootEnded = false, header = false, headerEnded = false;
    std::optional<Tag> afterRoot;  // an element after the root's end: the file is no XML document
    int bodyEnds = 0;
    bool inFirstBody = false;
    while (std::optional<Tag> tag = scanner.next()) {
        if (rootEnded) {
            afterRoot = tag;
            break;
        }
        if (tag->end && tag->name == root->name) {
            rootEnded = true;
            continue;
        }
        if (tag->selfClosing) continue;
        if (tag->name == kHeader) {
            (tag->end ? headerEnded : header) = true;
        } else if (tag->name == kBody) {
            if (tag->end) {
                ++bodyEnds;
                inFirstBody = false;
            } else {
                ++outline.invoices;
                inFirstBody = outline.invoices == 1;
            }
        } else if (inFirstBody && !tag->end && tag->name == kSummary) {
            ++outline.summaryRows;
        }
    }
    if (afterRoot)
        outline.refusal = "non e' una fattura elettronica valida: dopo </" + rootName + "> segue l'elemento " +
                          std::string(afterRoot->name.substr(0, 60));
    else if (!rootEnded)
        outline.refusal = "e' incompleto: la fattura non termina con </" + rootName + "> (file troncato?)";
    else if (!header || !headerEnded)
        outline.refusal =
            "non e' una fattura elettronica completa: manca l'intestazione (" + std::string(kHeader) + ")";
    else if (outline.invoices == 0)
        outline.refusal =
            "non e' una fattura elettronica completa: manca il corpo della fattura (" + std::string(kBody) + ")";
    else if (bodyEnds < outline.invoices)
        outline.refusal = "e' incompleto: manca la chiusura </" + std::string(kBody) + ">";
    return outline;
}

}  // namespace invoiceimport
