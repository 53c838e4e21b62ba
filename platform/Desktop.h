#pragma once
// What an interactive window asks of the desktop: message boxes, the open-file dialog, the
// printer dialog with the printing of the window, starting another program on a file, and
// waiting with the window alive.
// The Qt programs use the Qt implementation (platform/qt); tests script it, so that no test
// ever waits on a modal dialog. Texts are code-page text, as everywhere inside the system.
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Waiter.h"

namespace platform {

/// One entry of an open-file dialog's type list: "Fatture (*.xml)" is {"Fatture", {"*.xml"}}.
struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};

class Desktop : public MessageBox, public Waiter {
public:
    /// Shows the open-file dialog titled `title`; the chosen file, or nothing after Cancel.
    virtual std::optional<std::filesystem::path> chooseFileToOpen(const std::string& title,
                                                                  const std::vector<FileFilter>& filters = {}) = 0;
    /// As chooseFileToOpen, the dialog opening on `start` (its folder, its name preselected);
    /// an empty `start` leaves the dialog where it would open anyway.
    virtual std::optional<std::filesystem::path> chooseFileToOpenFrom(const std::string& title,
                                                                      const std::filesystem::path& start,
                                                                      const std::vector<FileFilter>& filters = {}) {
        (void)start;
        return chooseFileToOpen(title, filters);
    }
    /// Shows the printer dialog; when the user confirms, prints the image of the program's
    /// window on the chosen printer and returns true. Cancel prints nothing and returns false.
    virtual bool printWindow() = 0;
    /// Starts `program` with `args` (an argument vector, never a shell command line) and
    /// returns at once. Raises run-time error 53 when the program cannot be started.
    virtual void startProgram(const std::string& program, const std::vector<std::string>& args) = 0;
};

/// The argument vector that opens `file` in a text editor: $QORN_EDITOR when set, else the
/// desktop's default opener (xdg-open), followed by the file as one argument; an empty path
/// gives the editor alone.
std::vector<std::string> editorCommand(const std::filesystem::path& file);

/// For tests: message boxes recorded and answered from a script, file choices and printer
/// answers taken from queues (Cancel once a queue is used up), programs recorded, not started,
/// and the lines of the waits recorded while the thread sleeps through them.
class ScriptedDesktop : public Desktop {
public:
    struct Started {
        std::string program;
        std::vector<std::string> args;
    };

    MessageAnswer show(const std::string& text, const std::string& caption, MessageButtons buttons,
                       MessageIcon icon) override;
    MessageAnswer showWithDefault(const std::string& text, const std::string& caption, MessageButtons buttons,
                                  MessageIcon icon, MessageAnswer defaultAnswer) override;
    std::optional<std::filesystem::path> chooseFileToOpen(const std::string& title,
                                                          const std::vector<FileFilter>& filters) override;
    std::optional<std::filesystem::path> chooseFileToOpenFrom(const std::string& title,
                                                              const std::filesystem::path& start,
                                                              const std::vector<FileFilter>& filters) override;
    bool printWindow() override;
    void startProgram(const std::string& program, const std::vector<std::string>& args) override;

    RecordingMessageBox messages;                                  ///< every box shown, with scripted answers
    std::deque<std::optional<std::filesystem::path>> fileChoices;  ///< answers of the open-file dialog
    std::vector<std::string> fileDialogTitles;                     ///< titles of the open-file dialogs shown
    std::vector<std::filesystem::path> fileDialogStarts;           ///< where chooseFileToOpenFrom opened them
    std::deque<bool> printerAnswers;                               ///< true confirms a printer dialog
    int printerDialogs = 0;                                        ///< printer dialogs shown
    int printed = 0;                                               ///< windows printed
    std::vector<Started> started;                                  ///< programs asked for, in order
    std::vector<std::string> waits;  ///< the lines of the waits that went past a first attempt, in order

protected:
    void waitBegins(const std::string& line) override { waits.push_back(line); }
    /// What a confirmed printer dialog prints; nothing here (the Qt test desktop prints for real).
    virtual void printConfirmed() {}
};

}  // namespace platform
