#pragma once
// The desktop of the Qt programs: real message boxes, file and printer dialogs, the printing
// of a window's image, and waits that keep the window alive; and the scripted desktop of the
// Qt tests, which prints for real into a PDF file instead of asking for a printer, and waits
// as the programs do.
#include <QPointer>
#include <QWidget>
#include <filesystem>

#include "platform/Desktop.h"

class QPrinter;

namespace qtui {

/// Renders `window` with everything on it onto `printer`, scaled to fit the page and centred.
void printWidget(QWidget& window, QPrinter& printer);

class QtDesktop : public platform::Desktop {
public:
    /// The window that dialogs belong to, that printWindow prints and that shows the line of a
    /// wait (where it is a WaitingLineView).
    void setWindow(QWidget* window) { m_window = window; }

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
    void runAside(const std::string& line, const std::function<void()>& work) override;

protected:
    bool keepTrying(const std::string& line, std::chrono::steady_clock::time_point giveUp,
                    const std::function<bool()>& attempt) override;

private:
    /// The parent for a dialog: the active modal window, else the program's window.
    QWidget* dialogParent() const;
    platform::MessageAnswer showBox(const std::string& text, const std::string& caption,
                                    platform::MessageButtons buttons, platform::MessageIcon icon,
                                    std::optional<platform::MessageAnswer> defaultAnswer);
    QPointer<QWidget> m_window;
};

/// For the Qt tests: everything scripted as in platform::ScriptedDesktop, but a confirmed
/// printer dialog renders the window into the PDF file set with setPdfOutput, and waits keep
/// the window alive as QtDesktop's do (their lines recorded too).
class ScriptedQtDesktop : public platform::ScriptedDesktop {
public:
    void setWindow(QWidget* window) { m_window = window; }
    void setPdfOutput(std::filesystem::path pdf) { m_pdf = std::move(pdf); }
    void runAside(const std::string& line, const std::function<void()>& work) override;

protected:
    void printConfirmed() override;
    bool keepTrying(const std::string& line, std::chrono::steady_clock::time_point giveUp,
                    const std::function<bool()>& attempt) override;

private:
    QPointer<QWidget> m_window;
    std::filesystem::path m_pdf;
};

}  // namespace qtui
