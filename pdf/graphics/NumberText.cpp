// Conversion of number texts to whole numbers.
#include "pdf/graphics/NumberText.h"

#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

namespace foliomat {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
[[noreturn]] void mismatch() {
    throw platform::RuntimeError(platform::kTypeMismatch);
}
}  // namespace

int32_t ConvertToWholeNumber(std::string_view text) {
    // Only spaces are trimmed. Tabs and other blanks make the text fail below.
    size_t start = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    // An empty or all-space text is a mismatch.
    if (start == std::string_view::npos) mismatch();
    const std::string_view number = text.substr(start, end - start + 1);

    size_t i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    bool digits = false;
    bool point = false;
    // The scan stops at the first character that is not a digit or a first ".". In "1.2.3" it
    // stops at the second ".".
    for (; i < number.size(); ++i) {
        if (isDigit(number[i]))
            digits = true;
        else if (number[i] == '.' && !point)
            point = true;
        else
            break;
    }
    // A sign or point alone, such as "+." or ".", has no digits.
    if (!digits) mismatch();
    if (i < number.size()) {
        // Only an exponent may follow: E, an optional sign and at least one digit.
        if (number[i] != 'E' && number[i] != 'e') mismatch();
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
        // "1E" and "1E+" lack exponent digits.
        if (i == number.size()) mismatch();
        for (; i < number.size(); ++i)
            if (!isDigit(number[i])) mismatch();
    }
    // Conversion to 32 bits, with its rounding and range check, is left to toInt32.
    return platform::toInt32(platform::val(number));
}

}  // namespace foliomat
