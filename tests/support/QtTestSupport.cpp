#include "tests/support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPaintEngine>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <climits>
#include <cstdio>
#include <memory>

#include "platform/qt/QtApplication.h"

namespace testsupport {

namespace {

constexpr int kPollMs = 10;
constexpr int kActiveWaitMs = 30000;  // bounds a wait that the window ends, however busy the machine
constexpr qint64 kExchangeLimitMs = 60000;

std::string describe(const QWidget& window) {
    return window.metaObject()->className() + std::string(" \"") + window.windowTitle().toStdString() + "\"";
}

// Activates a shown window as a desktop's window manager does with a window that opens, and
// waits until it is the active window. (QTest::qWaitForWindowActive takes a dialog for
// active while the window it belongs to is: here the dialog itself must be.)
bool activate(QWidget& window) {
    window.raise();
    window.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, kActiveWaitMs);
}

// Closes a modal window as its close box would, so that the exec() waiting for it returns.
void closeModal(QWidget& modal) {
    if (auto* dialog = qobject_cast<QDialog*>(&modal))
        dialog->reject();
    else
        modal.close();
    if (modal.isVisible()) modal.hide();
}

// Closes every modal window still open, innermost first.
void closeAllModals() {
    for (int guard = 0; guard < 100; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        closeModal(*modal);
    }
}

QRect screenArea(const QWidget& widget) {
    return widget.screen()->availableGeometry();
}

QRect globalRect(const QWidget& widget) {
    return QRect(widget.mapToGlobal(QPoint()), widget.size());
}

// The part of `widget` that shows: what the widgets it stands in, up to its window, leave of it
// (a scroll area's viewport, a frame).
QRect shownPart(const QWidget& widget) {
    QRect shown = globalRect(widget);
    for (const QWidget* inside = &widget; !inside->isWindow() && inside->parentWidget();) {
        inside = inside->parentWidget();
        shown &= globalRect(*inside);
    }
    return shown;
}

std::string nameOf(const QWidget& widget) {
    return widget.objectName().toStdString() + " (" + widget.metaObject()->className() + ")";
}

std::string describe(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + " at " + std::to_string(r.x()) + "," +
           std::to_string(r.y());
}

// A paint device that keeps the texts a widget hands to the painter, with their places.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(const QWidget& widget) : m_widget(widget), m_engine(*this) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    std::vector<PaintedText> texts;

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
            case PdmWidth:
                return m_widget.width();
            case PdmHeight:
                return m_widget.height();
            case PdmWidthMM:
                return m_widget.widthMM();
            case PdmHeightMM:
                return m_widget.heightMM();
            case PdmDpiX:
            case PdmPhysicalDpiX:
                return m_widget.logicalDpiX();
            case PdmDpiY:
            case PdmPhysicalDpiY:
                return m_widget.logicalDpiY();
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder& device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform) m_transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            const QRectF place(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            m_device.texts.push_back({m_transform.mapRect(place), item.text()});
        }
        Type type() const override { return User; }

    private:
        TextRecorder& m_device;
        QTransform m_transform;
    };
    const QWidget& m_widget;
    mutable Engine m_engine;
};

}  // namespace

std::vector<PaintedText> paintedTexts(QWidget& widget) {
    TextRecorder recorder(widget);
    widget.render(&recorder, QPoint(), QRegion(), QWidget::DrawChildren);
    return recorder.texts;
}

void expectSmallScreen(const QWidget& window) {
    EXPECT_EQ(window.screen()->geometry().size(), QSize(1024, 768)) << "the test needs a 1024x768 display";
}

void expectWithinScreen(const QWidget& window) {
    EXPECT_TRUE(screenArea(window).contains(window.frameGeometry()))
        << nameOf(window) << " is " << describe(window.frameGeometry()) << " on a screen of "
        << describe(screenArea(window));
}

void expectInReach(const QWidget& widget) {
    EXPECT_TRUE(widget.isVisible()) << nameOf(widget);
    EXPECT_EQ(shownPart(widget), globalRect(widget))
        << nameOf(widget) << " shows " << describe(shownPart(widget)) << " of " << describe(globalRect(widget));
    EXPECT_TRUE(screenArea(widget).contains(globalRect(widget)))
        << nameOf(widget) << " is " << describe(globalRect(widget)) << ", off the screen";
}

std::string saveScreenshot(QWidget& widget, const std::string& name) {
    QDir().mkpath(QStringLiteral(QORN_SCREENSHOT_DIR));
    const QString path = QStringLiteral(QORN_SCREENSHOT_DIR) + "/" + QString::fromStdString(name) + ".png";
    const bool saved = widget.grab().save(path, "PNG");
    EXPECT_TRUE(saved) << path.toStdString();
    return path.toStdString();
}

bool showActive(QWidget& window) {
    window.show();
    const bool active = QTest::qWaitForWindowExposed(&window, kActiveWaitMs) && activate(window);
    EXPECT_TRUE(active) << describe(window) << " never became active";
    return active;
}

void withNextModal(const std::function<void(QWidget&)>& step, const std::function<void()>& trigger) {
    struct Exchange {
        bool handled = false;  // the step has been run
        bool stepRunning = false;
        bool done = false;        // the trigger has returned
        QPointer<QWidget> modal;  // the window the step was given
    };
    auto exchange = std::make_shared<Exchange>();

    // Polls for the modal window; after the step, any further modal window is unexpected.
    QTimer poller;
    poller.setInterval(kPollMs);
    QObject::connect(&poller, &QTimer::timeout, [exchange, &step] {
        if (exchange->done || exchange->stepRunning) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (exchange->handled) {
            if (modal == exchange->modal) return;  // still closing
            ADD_FAILURE() << "an unexpected modal window opened after the step: " << describe(*modal);
            closeModal(*modal);
            return;
        }
        exchange->handled = true;
        exchange->modal = modal;
        exchange->stepRunning = true;
        if (QTest::qWaitForWindowExposed(modal, kActiveWaitMs) && activate(*modal))
            step(*modal);
        else
            ADD_FAILURE() << describe(*modal) << " never became active";
        exchange->stepRunning = false;
        if (exchange->modal && exchange->modal->isVisible()) {
            ADD_FAILURE() << "the step left " << describe(*exchange->modal) << " open: closed";
            closeModal(*exchange->modal);
        }
    });

    // However the step or the trigger fails, the exchange ends within its limit.
    QElapsedTimer clock;
    clock.start();
    QTimer watchdog;
    watchdog.setInterval(100);
    QObject::connect(&watchdog, &QTimer::timeout, [exchange, &clock] {
        if (exchange->done || clock.elapsed() < kExchangeLimitMs) return;
        if (QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a modal window was still open after " << kExchangeLimitMs / 1000 << " s: closed";
            closeAllModals();
        }
    });

    poller.start();
    watchdog.start();
    trigger();
    exchange->done = true;
    EXPECT_TRUE(exchange->handled) << "no modal window opened";
}

StepWhen::StepWhen(std::function<bool()> ready, std::function<void()> step)
    : m_ready(std::move(ready)), m_step(std::move(step)) {
    m_timer.setInterval(kPollMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_ran || m_running || !m_ready()) return;
        m_running = true;
        m_step();
        m_running = false;
        m_ran = true;
        m_timer.stop();
    });
    m_timer.start();
}

}  // namespace testsupport

// Faults of the system libraries that the X display brings in, never of our code, are not
// reported (see qt-asan.supp); the options given in ASAN_OPTIONS still hold.
extern "C" const char* __asan_default_options() {
    return "suppressions=" QORN_ASAN_SUPPRESSIONS;
}
// D-Bus, which Qt asks for the desktop's settings and finds absent on the virtual display,
// keeps a buffer to the end of the program.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as CTest does to find them) needs no application.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")) {
        std::fputs("The window tests need an X display: run them through ctest, or under xvfb-run -a.\n", stderr);
        return 1;
    }
    // The programs' own application object: Qt's dialogs in Italian, as a user meets them.
    qtui::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
