#pragma once
// Code-page text to and from Qt strings: the edge where the windows meet the system's text.
#include <QString>
#include <string>
#include <string_view>

namespace qtui {

/// Windows-1252 text as a Qt string.
QString toQString(std::string_view codePageText);
/// A Qt string as Windows-1252 text; characters outside the code page become "?".
std::string fromQString(const QString& text);

}  // namespace qtui
