#pragma once
// The application object of the two window programs (and of their window tests, which run
// under the same conditions).
#include <QApplication>

namespace qtui {

/// A QApplication whose own texts (the file and printer dialogs, their message boxes, the
/// standard buttons) are in Italian like the programs' texts: Qt's Italian translations are
/// loaded from where Qt keeps them (on Debian the package qt6-translations-l10n), and Italian is
/// the default locale, so that dates and numbers in those dialogs read the Italian way too.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    /// Whether Qt's Italian translations were found and loaded.
    bool italian() const { return m_italian; }

private:
    bool m_italian = false;
};

}  // namespace qtui
