/*
 * Implements the two message boxes that never wait for a person. The stderr box converts the
 * caption and the text from the code page to UTF-8, writes them on one line and answers at once.
 * The recording box keeps every box it is asked to show and takes its answers from a queue that
 * answerNext fills. When nobody scripted an answer, both fall back on firstButton; the recording
 * box's showWithDefault falls back on the default that was asked for.
 */
#include "platform/MessageBox.h"

#include <cstdio>
#include <utility>

#include "platform/CodePage.h"

namespace platform {

MessageAnswer firstButton(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
        case MessageButtons::RetryCancel: return MessageAnswer::Retry;
        default: return MessageAnswer::Ok;
    }
}

MessageAnswer StderrMessageBox::show(const std::string& text, const std::string& caption,
                                     MessageButtons buttons, MessageIcon) {
    std::string line = toUtf8(caption) + ": " + toUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    return firstButton(buttons);
}

MessageAnswer RecordingMessageBox::show(const std::string& text, const std::string& caption,
                                        MessageButtons buttons, MessageIcon icon) {
    return record({text, caption, buttons, icon, std::nullopt}, firstButton(buttons));
}

MessageAnswer RecordingMessageBox::showWithDefault(const std::string& text, const std::string& caption,
                                                   MessageButtons buttons, MessageIcon icon,
                                                   MessageAnswer defaultAnswer) {
    return record({text, caption, buttons, icon, defaultAnswer}, defaultAnswer);
}

MessageAnswer RecordingMessageBox::record(Shown shown, MessageAnswer unscripted) {
    m_shown.push_back(std::move(shown));
    // The box is recorded before the script is read. With two answers queued, the first two boxes
    // get them and every later box gets the fallback.
    if (m_answers.empty()) return unscripted;
    MessageAnswer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

std::vector<std::string> RecordingMessageBox::texts() const {
    std::vector<std::string> out;
    out.reserve(m_shown.size());
    for (const auto& s : m_shown) out.push_back(s.text);
    return out;
}

}  // namespace platform
