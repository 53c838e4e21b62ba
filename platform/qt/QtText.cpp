/*
 * Converts between code-page strings and Qt strings by way of UTF-8, in both directions.
 */
#include "platform/qt/QtText.h"

#include "platform/CodePage.h"

namespace qtui {

QString toQString(std::string_view codePageText) {
    return QString::fromStdString(platform::toUtf8(codePageText));
}

std::string fromQString(const QString& text) {
    return platform::fromUtf8(text.toStdString());
}

}  // namespace qtui
