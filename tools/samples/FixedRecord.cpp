/*
 * Implements FixedRecord's field placement: both length-taking puts cut or pad the text to that
 * length and pass it to the exact put, which alone checks bounds and writes; amountText formats
 * whole cents.
 */
#include "tools/samples/FixedRecord.h"

#include <stdexcept>

namespace samples {

FixedRecord& FixedRecord::put(int position, std::string_view text) {
    // A field may end exactly at the record's end: in 12 bytes, position 10 with 3 characters
    // gives 9 + 3 = 12 and passes; position 0, or a fourth character, throws.
    if (position < 1 || static_cast<size_t>(position - 1) + text.size() > m_text.size())
        throw std::out_of_range("field beyond the record");
    m_text.replace(static_cast<size_t>(position - 1), text.size(), text);
    return *this;
}

FixedRecord& FixedRecord::put(int position, std::string_view text, int length) {
    std::string field(text.substr(0, static_cast<size_t>(length)));
    field.resize(static_cast<size_t>(length), ' ');
    return put(position, field);
}

FixedRecord& FixedRecord::putRight(int position, std::string_view text, int length) {
    std::string field(text.substr(0, static_cast<size_t>(length)));
    field.insert(0, static_cast<size_t>(length) - field.size(), ' ');
    return put(position, field);
}

std::string amountText(long long cents) {
    const bool negative = cents < 0;
    // Negating in unsigned arithmetic keeps the most negative value from overflowing; -1205 gives
    // m = 1205, then "12", "." and the padded "05".
    const unsigned long long m = negative ? 0ULL - static_cast<unsigned long long>(cents) : cents;
    std::string decimals = std::to_string(m % 100);
    if (decimals.size() < 2) decimals.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(m / 100) + "." + decimals;
}

}  // namespace samples
