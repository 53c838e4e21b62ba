#pragma once
// The one message-box interface of the programs. Texts are code-page text.
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

class MessageBox {
public:
    virtual ~MessageBox() = default;
    /// Shows `text` under `caption` and returns the button pressed.
    virtual MessageAnswer show(const std::string& text, const std::string& caption,
                               MessageButtons buttons = MessageButtons::Ok,
                               MessageIcon icon = MessageIcon::None) = 0;
    /// As show, with `defaultAnswer` as the default button (the one Enter presses); where a
    /// box has no default of its own, the plain box.
    virtual MessageAnswer showWithDefault(const std::string& text, const std::string& caption, MessageButtons buttons,
                                          MessageIcon icon, MessageAnswer defaultAnswer) {
        (void)defaultAnswer;
        return show(text, caption, buttons, icon);
    }
};

/// The first button of a button set: what a box that nobody answers returns.
MessageAnswer firstButton(MessageButtons buttons);

/// For the headless programs: writes the caption and the text to stderr as UTF-8 and
/// answers with the first button at once, never blocking.
class StderrMessageBox : public MessageBox {
public:
    MessageAnswer show(const std::string& text, const std::string& caption, MessageButtons buttons,
                       MessageIcon icon) override;
};

/// For tests: records every box and answers from a script (the first button once the
/// script is used up).
class RecordingMessageBox : public MessageBox {
public:
    struct Shown {
        std::string text;
        std::string caption;
        MessageButtons buttons;
        MessageIcon icon;
        std::optional<MessageAnswer> defaultAnswer;  ///< the default button, when one was asked for
    };

    MessageAnswer show(const std::string& text, const std::string& caption, MessageButtons buttons,
                       MessageIcon icon) override;
    /// Records the default button too; once the script is used up, answers with it.
    MessageAnswer showWithDefault(const std::string& text, const std::string& caption, MessageButtons buttons,
                                  MessageIcon icon, MessageAnswer defaultAnswer) override;

    /// Queues the answer to a later box.
    void answerNext(MessageAnswer answer) { m_answers.push_back(answer); }
    const std::vector<Shown>& shown() const { return m_shown; }
    /// The texts of all boxes shown, in order.
    std::vector<std::string> texts() const;
    void clear() { m_shown.clear(); }

private:
    MessageAnswer record(Shown shown, MessageAnswer unscripted);
    std::vector<Shown> m_shown;
    std::deque<MessageAnswer> m_answers;
};

}  // namespace platform
