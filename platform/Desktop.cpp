/*
 * Builds the argument vector that opens a file in an editor, and implements the scripted test
 * desktop. That desktop answers each dialog from queues a test fills beforehand and records what
 * was asked of it. Message boxes go to the embedded RecordingMessageBox, while file choices and
 * printer answers are taken from the front of their queues.
 */
#include "platform/Desktop.h"

#include <cstdlib>

namespace platform {

std::vector<std::string> editorCommand(const std::filesystem::path& file) {
    const char* editor = std::getenv("QORN_EDITOR");
    // An empty QORN_EDITOR counts as unset. The whole value becomes a single argv entry and is
    // never split on spaces.
    std::vector<std::string> argv{editor && *editor ? editor : "xdg-open"};
    if (!file.empty()) argv.push_back(file.string());
    return argv;
}

MessageAnswer ScriptedDesktop::show(const std::string& text, const std::string& caption, MessageButtons buttons,
                                    MessageIcon icon) {
    return messages.show(text, caption, buttons, icon);
}

MessageAnswer ScriptedDesktop::showWithDefault(const std::string& text, const std::string& caption,
                                               MessageButtons buttons, MessageIcon icon, MessageAnswer defaultAnswer) {
    return messages.showWithDefault(text, caption, buttons, icon, defaultAnswer);
}

std::optional<std::filesystem::path> ScriptedDesktop::chooseFileToOpenFrom(const std::string& title,
                                                                           const std::filesystem::path& start,
                                                                           const std::vector<FileFilter>& filters) {
    // Records the start folder, then shares chooseFileToOpen's queue and its title record.
    fileDialogStarts.push_back(start);
    return chooseFileToOpen(title, filters);
}

std::optional<std::filesystem::path> ScriptedDesktop::chooseFileToOpen(const std::string& title,
                                                                       const std::vector<FileFilter>&) {
    fileDialogTitles.push_back(title);
    // An empty queue answers as Cancel. A queued nullopt also answers as Cancel, but it uses up
    // its entry.
    if (fileChoices.empty()) return std::nullopt;
    std::optional<std::filesystem::path> choice = fileChoices.front();
    fileChoices.pop_front();
    return choice;
}

bool ScriptedDesktop::printWindow() {
    ++printerDialogs;
    // An exhausted queue counts as Cancel. printed rises only after printConfirmed returns, so if
    // printConfirmed throws, printed stays as it was.
    bool confirm = !printerAnswers.empty() && printerAnswers.front();
    if (!printerAnswers.empty()) printerAnswers.pop_front();
    if (!confirm) return false;
    printConfirmed();
    ++printed;
    return true;
}

void ScriptedDesktop::startProgram(const std::string& program, const std::vector<std::string>& args) {
    started.push_back({program, args});
}

}  // namespace platform
