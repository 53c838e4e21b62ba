#include "platform/qt/QtWaiting.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <future>
#include <system_error>

#include "platform/qt/QtText.h"

namespace qtui {

namespace {

// Work that ends within this time is no wait a user would notice.
constexpr std::chrono::milliseconds kUnnoticed{50};
// How often the end of work run aside is looked for.
constexpr std::chrono::milliseconds kLookAgain{20};

// Drops the user's input to every window of the program, and keeps the windows open.
class InputBlocker : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::InputMethod:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            case QEvent::Close:
                if (!watched->isWidgetType() && !watched->isWindowType()) return false;
                event->ignore();
                return true;
            default:
                return false;
        }
    }
};

// For the length of a wait: the busy cursor, the window's waiting line, no input.
class WaitScope {
public:
    WaitScope(QWidget* window, const std::string& line) : m_window(window) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qApp->installEventFilter(&m_blocker);
        if (auto* view = dynamic_cast<WaitingLineView*>(m_window.data())) view->showWaitingLine(toQString(line));
    }
    ~WaitScope() {
        if (auto* view = dynamic_cast<WaitingLineView*>(m_window.data())) view->showWaitingLine(QString());
        qApp->removeEventFilter(&m_blocker);
        QApplication::restoreOverrideCursor();
    }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    QPointer<QWidget> m_window;
    InputBlocker m_blocker;
};

// Runs the event loop, calling `tick` every `interval` until it returns true.
void runLoopUntil(std::chrono::milliseconds interval, const std::function<bool()>& tick) {
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(interval);
    bool ended = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (ended || !tick()) return;
        ended = true;
        timer.stop();
        loop.quit();
    });
    timer.start();
    loop.exec();
}

}  // namespace

bool keepTryingAlive(QWidget* window, const std::string& line, std::chrono::steady_clock::time_point giveUp,
                     std::chrono::milliseconds retry, const std::function<bool()>& attempt) {
    WaitScope scope(window, line);
    bool succeeded = false;
    std::exception_ptr failure;
    // Nothing may be thrown through the event loop: a failure is kept and raised after it.
    runLoopUntil(retry, [&] {
        try {
            succeeded = attempt();
        } catch (...) {
            failure = std::current_exception();
            return true;
        }
        return succeeded || std::chrono::steady_clock::now() >= giveUp;
    });
    if (failure) std::rethrow_exception(failure);
    return succeeded;
}

void runAsideAlive(QWidget* window, const std::string& line, const std::function<void()>& work) {
    std::future<void> done;
    try {
        done = std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        // No thread to be had: the work runs here, as a program without a window runs it.
        work();
        return;
    }
    if (done.wait_for(kUnnoticed) != std::future_status::ready) {
        WaitScope scope(window, line);
        runLoopUntil(kLookAgain, [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    }
    done.get();
}

}  // namespace qtui
