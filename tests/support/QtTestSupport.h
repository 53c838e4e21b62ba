#pragma once
// Helpers of the Qt tests: the test program's main starts a QApplication on the X display
// that the test command gives it (a virtual one, see on-virtual-display.sh); screenshots of
// windows are kept for review; a modal window opened by a click is handled by a step queued
// before the click, once the window is active, as a user would meet it.
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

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

/// Fails the test unless `window`'s screen is the 1024x768 one a small-screen test asks for.
void expectSmallScreen(const QWidget& window);
/// Fails the test unless `window` lies, with its frame, within its screen's available area.
void expectWithinScreen(const QWidget& window);
/// Fails the test unless `widget` shows whole (no parent, such as a scroll area, hides a part
/// of it) and within its screen's available area, where a user can click it.
void expectInReach(const QWidget& widget);

/// A piece of text that a widget hands to the painter: what, and where it stands in the widget.
struct PaintedText {
    QRectF place;
    QString text;
};
/// The texts that `widget` and its children paint, in the order painted: what a user reads of
/// them, whatever the widgets hold.
std::vector<PaintedText> paintedTexts(QWidget& widget);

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
