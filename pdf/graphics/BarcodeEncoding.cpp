/*
 * Turns barcode texts into symbol values, element strings and module strings for Code 128, Code
 * 39, Interleaved 2 of 5, POSTNET, EAN-13 and EAN-8, and leaves the drawing to callers. Every
 * encoder builds its marks from the shared tables of BarcodeTables.h. Code128Values gives the
 * value sequence that Code128Modules then expands, so they are called in that order. Ean13Modules
 * and Ean8Modules share one layout helper and also hand back the digits with the computed check
 * digit. The numeric encoders read through digitAt, so non-digits and missing places count as 0.
 */
#include "pdf/graphics/BarcodeEncoding.h"

#include "pdf/graphics/BarcodeTables.h"

namespace foliomat {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digit at 1-based place `i`; a non-digit or a missing place is 0.
int digitAt(std::string_view text, size_t i) {
    // Places are 1-based so that callers can count from the right with size() - k. Place 0 or a
    // place past the end gives 0, which pads a short text with zeros.
    if (i < 1 || i > text.size()) return 0;
    return isDigit(text[i - 1]) ? text[i - 1] - '0' : 0;
}

bool allDigits(std::string_view text) {
    for (char c : text)
        if (!isDigit(c)) return false;
    return true;
}

int checkDigit(int sum) {
    // The distance up to the next multiple of ten; the outer % 10 turns a sum already divisible by
    // ten into 0. For example, sum 27 gives 3 and sum 30 gives 0.
    return (10 - sum % 10) % 10;
}

constexpr int kCode128StartB = 104, kCode128StartC = 105, kCode128CodeB = 100, kCode128CodeC = 99;
constexpr int kCode128Stop = 106, kCode128Modulus = 103;
constexpr size_t kCode39Star = 43;

}  // namespace

std::optional<std::vector<int>> Code128Values(std::string_view text) {
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b > 126) return std::nullopt;
    }
    std::vector<int> values;
    // The check sum and the weights are kept modulo 103 as they grow: a text of some
    // thousand characters would overflow the plain sum.
    int sum = 0;
    // The start value enters the sum with weight 1, and the first data value also gets weight 1.
    // That is why emit raises the weight before using it, and why the start is added outside emit.
    int weight = 0;
    bool setC = false;
    const size_t length = text.size();
    size_t i = 0;  // 0-based
    auto emit = [&](int value) {
        values.push_back(value);
        weight = (weight + 1) % kCode128Modulus;
        sum = (sum + value * weight) % kCode128Modulus;
    };
    while (i < length) {
        const size_t remaining = length - i;
        if (!setC) {
            // Four digits switch at the start and at the end, six in the middle.
            const size_t n = (i == 0 || remaining == 4) ? 4 : 6;
            // At the start four digits are enough: "1234AB" gives Start C, 12, 34, Code B, A, B.
            // In the middle six digits are needed, unless exactly four remain: "AB123456" switches
            // to C at place 3.
            if (remaining >= n && allDigits(text.substr(i, n))) {
                setC = true;
                if (i == 0) {
                    values.push_back(kCode128StartC);
                    sum = kCode128StartC % kCode128Modulus;
                } else {
                    emit(kCode128CodeC);
                }
            } else if (i == 0) {
                values.push_back(kCode128StartB);
                sum = kCode128StartB % kCode128Modulus;
            }
            // After a switch to set C nothing is consumed here; the next pass encodes the digit
            // pairs.
            if (!setC) {
                emit(static_cast<unsigned char>(text[i]) - 32);
                ++i;
            }
        } else if (remaining >= 2 && isDigit(text[i]) && isDigit(text[i + 1])) {
            emit((text[i] - '0') * 10 + (text[i + 1] - '0'));
            i += 2;
        } else {
            emit(kCode128CodeB);
            setC = false;
            emit(static_cast<unsigned char>(text[i]) - 32);
            ++i;
        }
    }
    // The check value is the weighted sum modulo 103, already reduced as it grew.
    values.push_back(sum);
    values.push_back(kCode128Stop);
    return values;
}

std::string Code128Modules(const std::vector<int>& values) {
    std::string modules;
    // at() checks the index. Values from Code128Values lie within 0..106: data 0..99, codes 99 and
    // 100, starts 104 and 105, check value 0..102, and stop 106.
    for (int v : values) modules += kCode128Patterns.at(static_cast<size_t>(v));
    return modules;
}

std::string Code39SymbolText(unsigned char c) {
    if (c > 127) return "";
    if (c == '*') return "/J";  // the full-ASCII form: a "*" of its own would be a stop
    // Upper-case letters, digits and the symbols "-. $/+%" stand for themselves.
    if ((c >= 'A' && c <= 'Z') || kCode39Characters.find(static_cast<char>(c)) != std::string_view::npos)
        return std::string(1, static_cast<char>(c));
    auto pair = [](char escape, int letter) { return std::string{escape, static_cast<char>(letter)}; };
    if (c == 0) return "%U";
    // Control bytes 1..26 become "$A" to "$Z"; for example, byte 9 gives "$I".
    if (c <= 26) return pair('$', 'A' + c - 1);
    // Bytes 27..31 become "%A" to "%E".
    if (c <= 31) return pair('%', 'A' + c - 27);
    // Bytes 33..44 that are not in the table become "/A" to "/L"; for example, '!' (33) gives
    // "/A".
    if (c <= 44) return pair('/', c + 32);
    if (c == ':') return "/Z";
    // ';' to '?' (59..63) become "%F" to "%J".
    if (c <= 63) return pair('%', 'F' + c - 59);
    if (c == '@') return "%V";
    // '[' to '_' (91..95) become "%K" to "%O".
    if (c >= 91 && c <= 95) return pair('%', 'K' + c - 91);
    if (c == '`') return "%W";
    // A lower-case letter becomes '+' followed by its upper-case letter.
    if (c >= 'a' && c <= 'z') return pair('+', c - 32);
    // Only 123..127 reach here, giving "%P" to "%T".
    return pair('%', 'P' + c - 123);
}

std::optional<std::vector<std::string>> Code39Symbols(std::string_view text, bool addCheck) {
    std::string symbols;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string s = Code39SymbolText(static_cast<unsigned char>(text[i]));
        if (s.empty()) return std::nullopt;
        // The start '*' goes in front of the first character's symbols. An empty text adds no
        // start, so the result is an empty vector rather than none.
        if (i == 0) symbols += '*';
        symbols += s;
    }
    std::vector<std::string> patterns;
    size_t sum = 0;
    for (size_t k = 0; k < symbols.size(); ++k) {
        const size_t index = kCode39Characters.find(symbols[k]);
        // The check adds up the table positions of all symbol characters except the start, escape
        // characters included; the check character is that sum modulo 43.
        if (index != kCode39Star) sum += index;
        std::string pattern(kCode39Patterns[index]);
        // Only the last pattern carries the gap, the optional check pattern with its own gap, and
        // the stop star.
        if (k + 1 == symbols.size()) {
            pattern += "ww";
            if (addCheck) pattern += std::string(kCode39Patterns[sum % 43]) + "ww";
            pattern += kCode39Patterns[kCode39Star];
        }
        patterns.push_back(std::move(pattern));
    }
    return patterns;
}

std::string Interleaved2of5Elements(std::string_view text, bool addCheck) {
    std::string digits(text);
    if (addCheck) {
        int sum = 0;
        // Weights run 3, 1, 3, ... from the rightmost digit. For example, "12" gives 2*3 + 1*1 =
        // 7, check digit 3, digits "123", and then "0123" after padding.
        for (size_t k = 0; k < digits.size(); ++k) sum += digitAt(digits, digits.size() - k) * (k % 2 == 0 ? 3 : 1);
        digits += static_cast<char>('0' + checkDigit(sum));
    }
    // Digits are encoded in pairs, one as bars and one as spaces, so an odd count gets a leading
    // 0.
    if (digits.size() % 2 != 0) digits.insert(digits.begin(), '0');
    std::string elements = "nnnn";
    for (size_t i = 1; i <= digits.size(); i += 2) {
        const std::string_view bars = kInterleaved2of5Patterns[static_cast<size_t>(digitAt(digits, i))];
        const std::string_view spaces = kInterleaved2of5Patterns[static_cast<size_t>(digitAt(digits, i + 1))];
        // The five bar widths of the first digit and the five space widths of the second
        // alternate, starting with a bar.
        for (size_t e = 0; e < 5; ++e) {
            elements += bars[e];
            elements += spaces[e];
        }
    }
    return elements + "wnnn";
}

std::string PostnetBars(std::string_view text) {
    std::vector<int> digits;
    // The first five places always count, so a short or empty text is padded with 0 digits.
    for (size_t i = 1; i <= 5; ++i) digits.push_back(digitAt(text, i));
    if (text.size() == 10)
        for (size_t i = 7; i <= 10; ++i) digits.push_back(digitAt(text, i));  // character 6 separates
    int sum = 0;
    for (int d : digits) sum += d;
    // The check digit brings the digit sum to a multiple of ten; for example, "12345" sums to 15
    // and gets 5.
    digits.push_back(checkDigit(sum));
    std::string bars = "1";
    for (int d : digits) bars += kPostnetPatterns[static_cast<size_t>(d)];
    return bars + "1";
}

namespace {

// Guard bars at `guards`, left digits from their sets from module 3, right digits from set C
// (set B backwards) after the centre guard.
std::string eanModules(size_t width, std::initializer_list<size_t> guards, std::string_view leftDigits,
                       std::string_view leftSets, std::string_view rightDigits, size_t rightStart) {
    std::string modules(width, '0');
    for (size_t g : guards) modules[g] = 'g';
    for (size_t i = 0; i < leftDigits.size(); ++i) {
        const size_t d = static_cast<size_t>(leftDigits[i] - '0');
        const std::string_view pattern = leftSets[i] == 'A' ? kEanSetA[d] : kEanSetB[d];
        for (size_t j = 0; j < 7; ++j)
            if (pattern[j] == '1') modules[7 * i + j + 3] = '1';
    }
    for (size_t i = 0; i < rightDigits.size(); ++i) {
        const std::string_view pattern = kEanSetB[static_cast<size_t>(rightDigits[i] - '0')];
        for (size_t j = 0; j < 7; ++j)
            if (pattern[6 - j] == '1') modules[7 * i + j + rightStart] = '1';
    }
    return modules;
}

}  // namespace

std::string Ean13Modules(std::string_view text, std::string& digits) {
    digits.clear();
    int sum = 0;
    for (size_t i = 1; i <= 12; ++i) {
        const int d = digitAt(text, i);
        // EAN-13 weights places 2, 4, ..., 12 by 3. The first digit is not drawn as bars; it
        // chooses the parity sets of digits 2 to 7.
        sum += i % 2 == 0 ? 3 * d : d;
        digits += static_cast<char>('0' + d);
    }
    digits += static_cast<char>('0' + checkDigit(sum));
    const std::string_view all = digits;
    // The right six digits start at module 50, after the centre guard bars at 46 and 48; the end
    // guard is at 92 and 94.
    return eanModules(95, {0, 2, 46, 48, 92, 94}, all.substr(1, 6), kEan13Parity[static_cast<size_t>(all[0] - '0')],
                      all.substr(7, 6), 50);
}

std::string Ean8Modules(std::string_view text, std::string& digits) {
    digits.clear();
    int sum = 0;
    for (size_t i = 1; i <= 7; ++i) {
        const int d = digitAt(text, i);
        // EAN-8 weights the odd places 1, 3, 5 and 7 by 3, unlike EAN-13.
        sum += i % 2 == 1 ? 3 * d : d;
        digits += static_cast<char>('0' + d);
    }
    digits += static_cast<char>('0' + checkDigit(sum));
    const std::string_view all = digits;
    // All four left digits use set A; the right four start at module 36, after the centre guard
    // bars at 32 and 34.
    return eanModules(67, {0, 2, 32, 34, 64, 66}, all.substr(0, 4), "AAAA", all.substr(4, 4), 36);
}

}  // namespace foliomat
