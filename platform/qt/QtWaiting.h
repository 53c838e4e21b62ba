#pragma once
// Waits that keep a window program alive: its windows go on painting, the cursor is busy, the
// program's window shows the line that says what it waits for, and no input reaches the
// program until the wait ends (a click on a button or a key typed meanwhile is dropped, not
// kept for later), so that nothing changes the window's model in the middle of a handler.
// The model and every Qt object stay on the window's thread; only work handed to runAside
// runs on a thread of its own.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>

namespace qtui {

/// A window that shows the line of a wait: in its status bar, or in a line of its own.
class WaitingLineView {
public:
    virtual ~WaitingLineView() = default;
    /// Shows `line`; an empty line ends the showing.
    virtual void showWaitingLine(const QString& line) = 0;
};

/// Calls `attempt` every `retry`, the event loop running in between, until it succeeds or
/// `giveUp` has come; `window` (where it is a WaitingLineView) shows `line` meanwhile. Returns
/// whether an attempt succeeded; what an attempt raises ends the wait and is raised again.
bool keepTryingAlive(QWidget* window, const std::string& line, std::chrono::steady_clock::time_point giveUp,
                     std::chrono::milliseconds retry, const std::function<bool()>& attempt);

/// Runs `work` on a thread of its own and returns when it has ended, raising again what it
/// raised. Work that ends at once changes nothing on the screen; otherwise the event loop runs
/// until it ends, with `window` showing `line`. Where no thread can be made (a limit on the
/// user's processes, memory short), `work` runs on this thread, the window waiting with it.
void runAsideAlive(QWidget* window, const std::string& line, const std::function<void()>& work);

/// The waits of a desktop `Base` (platform::Waiter) made as above, keeping its window alive:
/// the Qt programs' desktop and the Qt tests' scripted one wait the same way.
template <class Base>
class AliveWaits : public Base {
public:
    /// The program's window: it stays alive during a wait and shows its line (where it is a
    /// WaitingLineView); the desktop's dialogs belong to it.
    void setWindow(QWidget* window) { m_window = window; }
    QWidget* window() const { return m_window; }

    void runAside(const std::string& line, const std::function<void()>& work) override {
        runAsideAlive(m_window, line, work);
    }

protected:
    bool keepTrying(const std::string& line, std::chrono::steady_clock::time_point giveUp,
                    const std::function<bool()>& attempt) override {
        return keepTryingAlive(m_window, line, giveUp, Base::kRetry, attempt);
    }

private:
    QPointer<QWidget> m_window;
};

}  // namespace qtui
