#pragma once
// Cuts, fits and case changes of single-byte code-page text. Cuts clamp to the text
// instead of failing: a field beyond the end of a record is simply shorter or empty.
#include <string>
#include <string_view>

namespace platform {

/// Characters from 1-based `start`, at most `length` of them (all when `length` is npos).
std::string mid(std::string_view text, long long start, long long length = -1);
/// The first `length` characters.
std::string left(std::string_view text, long long length);
/// The last `length` characters.
std::string right(std::string_view text, long long length);

/// The text right-aligned in `width` characters: blanks in front when shorter, cut to the
/// first `width` characters when longer.
std::string fitRight(std::string_view text, long long width);
/// The text left-aligned in `width` characters: blanks behind when shorter, cut when longer.
std::string fitLeft(std::string_view text, long long width);

/// Removes leading and trailing blanks (blanks only, as the run-time's trim does).
std::string trim(std::string_view text);
/// trim without a copy: the part of `text` between its leading and trailing blanks.
std::string_view trimmed(std::string_view text);
std::string trimLeft(std::string_view text);
std::string trimRight(std::string_view text);

/// Upper-case form of Windows-1252 text (ASCII letters and the accented letters).
std::string upperCase(std::string_view text);
/// Lower-case form of Windows-1252 text.
std::string lowerCase(std::string_view text);

}  // namespace platform
