#pragma once
// Pages shaped like the VAT register's: turned A4 pages of 54 bold Courier lines drawn in
// centimetres inside a drawing space, with register-like texts (dates, numbers, names with
// brackets and accented letters, amounts). Shared by the output tests and the benchmarks,
// so both write the same pages.
#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/core/Foliomat.h"

namespace testsupport {

/// Lines per register page.
inline constexpr int kRegisterLines = 54;

/// Deterministic numbers for the register texts (a fixed linear congruential generator, so
/// every standard library gives the same pages).
class RegisterRandom {
public:
    explicit RegisterRandom(uint32_t seed) : m_state(seed) {}
    uint32_t next(uint32_t bound) {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

private:
    uint32_t m_state;
};

/// Appends `value` right-aligned in `width` characters, padded with `fill`.
inline void appendPadded(std::string& out, uint64_t value, size_t width, char fill) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    const auto length = static_cast<size_t>(end - p);
    if (length < width) out.append(width - length, fill);
    out.append(p, length);
}

/// Line `line` (0-based) of register page `page` (1-based). Formatted by hand: the texts cost
/// little next to the writers that the benchmarks measure.
inline std::string registerLine(RegisterRandom& random, int page, int line) {
    static const char* const kNames[] = {
        "ROSSI MARIO S.R.L.",         "BIANCHI & FIGLI S.N.C.",   "CAFF\xC8 (BAR) DEL CORSO",
        "FERRAMENTA VERDI DI LUCA",   "STUDIO NERI \\ ASSOCIATI", "AUTOTRASPORTI GIALLO S.P.A.",
        "CARTOLERIA BLU (SEDE) \xB0", "L'OFFICINA DI T\xD9 SAS",
    };
    static const uint32_t kRates[] = {4, 5, 10, 22};
    std::string text;
    text.reserve(112);
    if (line == 0) {
        text = "REGISTRO IVA VENDITE - ANNO 2024 - PAGINA ";
        appendPadded(text, static_cast<uint64_t>(page), 1, ' ');
        return text;
    }
    if (line == 1)
        return "PROT. DATA       NUMERO  RAGIONE SOCIALE                      IMPONIBILE  ALIQ.        IMPOSTA";
    const uint32_t cents = random.next(2000000);
    const uint32_t rate = kRates[random.next(4)];
    const uint32_t tax = (cents * rate + 50) / 100;
    const std::string_view name = kNames[random.next(8)];
    const uint32_t number = random.next(999999);
    const uint32_t month = 1 + random.next(12);
    const uint32_t day = 1 + random.next(28);
    appendPadded(text, static_cast<uint64_t>((page - 1) * kRegisterLines + line), 5, ' ');
    text += ' ';
    appendPadded(text, day, 2, '0');
    text += '/';
    appendPadded(text, month, 2, '0');
    text += "/2024 ";
    appendPadded(text, number, 6, ' ');
    text += "  ";
    text += name;
    text.append(34 - name.size(), ' ');
    text += ' ';
    appendPadded(text, cents / 100, 8, ' ');
    text += ',';
    appendPadded(text, cents % 100, 2, '0');
    text += "  ";
    appendPadded(text, rate, 3, ' ');
    text += "% ";
    appendPadded(text, tax / 100, 11, ' ');
    text += ',';
    appendPadded(text, tax % 100, 2, '0');
    return text;
}

/// Draws one register page: the page, black text in bold Courier of 7 points, the drawing
/// space that turns the text along the long side, 54 lines, and the page's end.
inline void drawRegisterPage(foliomat::Foliomat& pdf, RegisterRandom& random, int page) {
    pdf.BeginPage();
    pdf.SetColorText("Black");
    pdf.SetFont("CourierNew", 7, 1, 0);
    pdf.BeginSpace(0.5f, 30, 1, 1, 90);
    for (int line = 0; line < kRegisterLines; ++line) {
        const float x = line == 0 ? 9.5f : 0.5f + static_cast<float>(line % 3) * 0.0254f;
        const float y = 1.2f + static_cast<float>(line) * 0.35f;
        pdf.DrawText(x, y, registerLine(random, page, line), 1);
    }
    pdf.EndSpace();
    pdf.EndPage();
}

/// Starts the document the way the report programs do and writes `pages` register pages;
/// the caller ends it with EndDoc.
inline void writeRegisterDocument(foliomat::Foliomat& pdf, const std::string& path, int pages,
                                  int32_t contentCompression) {
    pdf.SetPageView(0);
    pdf.SetCompression(contentCompression);
    pdf.BeginDoc(path);
    pdf.SetFont("CourierNew", 8, 1, 0);
    pdf.SetScale(3);
    RegisterRandom random(20240305u);
    for (int page = 1; page <= pages; ++page) drawRegisterPage(pdf, random, page);
}

}  // namespace testsupport
