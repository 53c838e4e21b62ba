#pragma once
// The desktop of the Qt programs: real message boxes, file and printer dialogs, the printing
// of a window's image, and waits that keep the window alive; and the scripted desktop of the
// Qt tests, which prints for real into a PDF file instead of asking for a printer, and waits
// as the programs do.
#include <QWidget>
#include <filesystem>

#include "platform/Desktop.h"
#include "platform/qt/QtWaiting.h"

class QPrinter;

namespace qtui {

/// Renders `window` with everything on it onto `printer`, scaled to fit the page and centred.
void printWidget(QWidget& window, QPrinter& printer);

/// The window given with setWindow is the one that dialogs belong to, that printWindow prints
/// and that stays alive during a wait.
class QtDesktop : public AliveWaits<platform::Desktop> {
public:
    platform::MessageAnswer show(const std::string& text, const std::string& caption, platform::MessageButtons buttons,
                                 platform::MessageIcon icon) override;
    platform::MessageAnswer showWithDefault(const std::string& text, const std::string& caption,
                                            platform::MessageButtons buttons, platform::MessageIcon icon,
                                            platform::MessageAnswer defaultAnswer) override;
    std::optional<std::filesystem::path> chooseFileToOpen(const std::string& title,
                                                          const std::vector<platform::FileFilter>& filters) override;
    std::optional<std::filesystem::path> chooseFileToOpenFrom(
        const std::string& title, const std::filesystem::path& start,
        const std::vector<platform::FileFilter>& filters) override;
    bool printWindow() override;
    void startProgram(const std::string& program, const std::vector<std::string>& args) override;

private:
    /// The parent for a dialog: the active modal window, else the program's window.
    QWidget* dialogParent() const;
    platform::MessageAnswer showBox(const std::string& text, const std::string& caption,
                                    platform::MessageButtons buttons, platform::MessageIcon icon,
                                    std::optional<platform::MessageAnswer> defaultAnswer);
};

/// For the Qt tests: everything scripted as in platform::ScriptedDesktop, but a confirmed
/// printer dialog renders the window into the PDF file set with setPdfOutput, and waits keep
/// the window alive as QtDesktop's do (their lines recorded too).
class ScriptedQtDesktop : public AliveWaits<platform::ScriptedDesktop> {
public:
    void setPdfOutput(std::filesystem::path pdf) { m_pdf = std::move(pdf); }

protected:
    void printConfirmed() override;

private:
    std::filesystem::path m_pdf;
};

}  // namespace qtui
