/*
 * Builds the application object with Italian as the default locale, and with Qt's own Italian
 * translations installed when they are found.
 */
#include "platform/qt/QtApplication.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qtui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italian);
    auto* translator = new QTranslator(this);
    // Stays false if the translation file cannot be loaded or installed.
    m_italian = translator->load(italian, QStringLiteral("qtbase"), QStringLiteral("_"),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                installTranslator(translator);
}

}  // namespace qtui
