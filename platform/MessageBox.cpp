#include "platform/MessageBox.h"

#include <cstdio>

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
    m_shown.push_back({text, caption, buttons, icon});
    if (m_answers.empty()) return firstButton(buttons);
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
