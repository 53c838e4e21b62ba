#pragma once
// A fixed-length record of the package's export files, built field by field: blanks
// everywhere, each field's text put at its 1-based position, cut or padded to its length.
#include <string>
#include <string_view>

namespace samples {

class FixedRecord {
public:
    explicit FixedRecord(size_t length) : m_text(length, ' ') {}

    /// The text left-aligned in `length` characters at `position`.
    FixedRecord& put(int position, std::string_view text, int length);
    /// The text right-aligned in `length` characters at `position`.
    FixedRecord& putRight(int position, std::string_view text, int length);
    /// The text at `position` exactly as it is (it may run to the record's end).
    FixedRecord& put(int position, std::string_view text);

    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

/// A decimal amount as the package stores it: "-" when negative, digits, "." and two
/// decimals, from whole cents.
std::string amountText(long long cents);

}  // namespace samples
