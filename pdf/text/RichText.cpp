/*
 * Keeps the tag styles in numbered slots and turns marked-up text into tokens. tokenizeRichText
 * starts from the whole text as one piece and, for each tag number from 1 to the count in turn,
 * splits the text pieces at "<name>" and "</name>", leaving markers in their place. Only then are
 * the remaining pieces walked byte by byte, where bytes 1 and 2 with the byte after them also
 * become open and close tokens.
 */
#include "pdf/text/RichText.h"

#include <variant>

namespace foliomat {

void TextTagTable::define(const TextTagRecord& record) {
    // The count drops to 0 but the slots keep their records.
    if (record.tagName.empty()) {
        m_count = 0;
        return;
    }
    for (int32_t t = 1; t <= m_count; ++t) {
        // A name already defined keeps its slot number and gets the new record.
        if (m_slots[static_cast<size_t>(t)].tagName == record.tagName) {
            m_slots[static_cast<size_t>(t)] = record;
            return;
        }
    }
    // At 255 tags a new name is dropped without error.
    if (m_count == kSlots - 1) return;
    ++m_count;
    // The first tag after a reset rebuilds all 256 slots empty, so records kept from before are
    // lost here.
    if (m_count == 1) m_slots.assign(kSlots, TextTagRecord{});
    m_slots[static_cast<size_t>(m_count)] = record;
}

const TextTagRecord& TextTagTable::slot(int32_t number) const {
    static const TextTagRecord empty{};
    // Before any tag is defined the vector is empty, so every number gets the static empty record.
    if (number < 0 || static_cast<size_t>(number) >= m_slots.size()) return empty;
    return m_slots[static_cast<size_t>(number)];
}

namespace {

constexpr char kOpenCode = '\x01';
constexpr char kCloseCode = '\x02';

// A stretch of the caller's text, or a tag marker put in place of its markup.
using Piece = std::variant<std::string, RichToken>;

// Replaces every `markup` in the text pieces (not in markers) by `marker`, left to right.
std::vector<Piece> replaceMarkup(std::vector<Piece> pieces, const std::string& markup, RichToken marker) {
    std::vector<Piece> out;
    out.reserve(pieces.size());
    for (Piece& piece : pieces) {
        auto* text = std::get_if<std::string>(&piece);
        if (!text || text->find(markup) == std::string::npos) {
            out.push_back(std::move(piece));
            continue;
        }
        size_t from = 0;
        // Each search resumes just past the last hit: for "a<b>c" and "<b>", the hit at 1 gives
        // "a", a marker, then from 4 the rest "c".
        for (size_t hit; (hit = text->find(markup, from)) != std::string::npos; from = hit + markup.size()) {
            if (hit > from) out.emplace_back(text->substr(from, hit - from));
            out.emplace_back(marker);
        }
        if (from < text->size()) out.emplace_back(text->substr(from));
    }
    return out;
}

}  // namespace

std::vector<RichToken> tokenizeRichText(const std::string& text, const TextTagTable& tags) {
    std::vector<Piece> pieces{text};
    for (int32_t t = 1; t <= tags.count(); ++t) {
        const std::string& name = tags.slot(t).tagName;
        const auto number = static_cast<uint8_t>(t);
        pieces = replaceMarkup(std::move(pieces), "<" + name + ">", RichToken{RichToken::Kind::Open, number});
        pieces = replaceMarkup(std::move(pieces), "</" + name + ">", RichToken{RichToken::Kind::Close, number});
    }
    std::vector<RichToken> tokens;
    tokens.reserve(text.size());
    for (const Piece& piece : pieces) {
        if (const auto* marker = std::get_if<RichToken>(&piece)) {
            tokens.push_back(*marker);
            continue;
        }
        const std::string& stretch = std::get<std::string>(piece);
        for (size_t i = 0; i < stretch.size(); ++i) {
            const char c = stretch[i];
            if (c == kOpenCode || c == kCloseCode) {
                // A reserved character takes the next character of its stretch as the tag
                // number; a marker or the end of the text is no number.
                if (i + 1 < stretch.size()) {
                    const auto kind = c == kOpenCode ? RichToken::Kind::Open : RichToken::Kind::Close;
                    // The pre-increment uses up the number byte so it is not also taken as a
                    // character: "\x01\x03x" gives Open 3, then 'x'.
                    tokens.push_back(RichToken{kind, static_cast<uint8_t>(stretch[++i])});
                }
                continue;
            }
            tokens.push_back(RichToken{RichToken::Kind::Character, static_cast<uint8_t>(c)});
        }
    }
    return tokens;
}

}  // namespace foliomat
