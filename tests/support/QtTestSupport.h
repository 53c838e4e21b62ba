#pragma once
// Helpers of the Qt tests: the test program's main starts a QApplication on the X display
// that the test command gives it (a virtual one, see on-virtual-display.sh); screenshots of
// windows are kept for review; a modal window opened by a click is handled by a step queued
// before the click, once the window is active, as a user would meet it.
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>

/// Qt strings in test failures as their text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace testsupport {

/// Saves a picture of `widget` as <build>/screenshots/<name>.png; returns the file's path.
std::string saveScreenshot(QWidget& widget, const std::string& name);

/// Shows `window`, activates it as a window manager would and waits until it is active.
/// Returns false (after a test failure) when it never becomes active.
bool showActive(QWidget& window);

/// Runs `step` on the next modal window that opens (after `trigger` has been called), once
/// that window is active, then returns once `trigger` has returned. Fails the test when no
/// modal window opens. A failing test never hangs on a modal window: the window is closed
/// (as its close box would) when the step fails or leaves it open, when another modal window
/// opens after the step, and when the whole exchange has not ended within a minute.
void withNextModal(const std::function<void(QWidget&)>& step, const std::function<void()>& trigger);

/// Runs `step` once, from the event loop, as soon as `ready()` holds (looked at every 10 ms),
/// for as long as this object lives: a test's look at its windows, and what it does there,
/// while the program waits inside a handler.
class StepWhen {
public:
    StepWhen(std::function<bool()> ready, std::function<void()> step);
    StepWhen(const StepWhen&) = delete;
    StepWhen& operator=(const StepWhen&) = delete;
    /// Whether the step has run.
    bool ran() const { return m_ran; }

private:
    std::function<bool()> m_ready;
    std::function<void()> m_step;
    bool m_ran = false;
    bool m_running = false;
    QTimer m_timer;
};

}  // namespace testsupport
