// Waits that keep a window alive, on the test's virtual display, as the programs' desktop makes
// them: the window paints and shows the wait's line, the cursor is busy, and nothing the user
// does reaches the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <chrono>
#include <vector>

#include "platform/RuntimeError.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtWaiting.h"
#include "tests/support/QtTestSupport.h"

namespace {

using namespace std::chrono_literals;

// A window with a button, a box and a line for the waits, that counts the paintings of that line.
class Window : public QWidget, public qtui::WaitingLineView {
public:
    Window() {
        auto* layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("Importa"), this);
        edit = new QLineEdit(this);
        line = new QLabel(this);
        line->hide();
        line->installEventFilter(this);
        layout->addWidget(button);
        layout->addWidget(edit);
        layout->addWidget(line);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    void showWaitingLine(const QString& text) override {
        shown.push_back(text);
        line->setText(text);
        line->setVisible(!text.isEmpty());
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == line && event->type() == QEvent::Paint) ++linePaintings;
        return false;
    }
    bool busyCursor() const {
        return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }

    QPushButton* button;
    QLineEdit* edit;
    QLabel* line;
    int clicks = 0;
    int linePaintings = 0;
    std::vector<QString> shown;
};

// What a user meets during a wait: the line painted, a busy cursor, and a click, typing and the
// close box that do nothing.
void expectAliveAndDeaf(Window& w) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.linePaintings > 0; }, 5000)) << "the line was never painted";
    EXPECT_TRUE(w.busyCursor());
    QTest::mouseClick(w.button, Qt::LeftButton);
    QTest::keyClicks(w.edit, "abc");
    w.close();
    EXPECT_EQ(w.clicks, 0);
    EXPECT_EQ(w.edit->text(), "");
    EXPECT_TRUE(w.isVisible());
}

// After the wait everything is as before it.
void expectBackToNormal(Window& w) {
    EXPECT_EQ(w.shown.back(), "");
    EXPECT_FALSE(w.line->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QTest::mouseClick(w.button, Qt::LeftButton);
    QTest::keyClicks(w.edit, "abc");
    EXPECT_EQ(w.clicks, 1);
    EXPECT_EQ(w.edit->text(), "abc");
}

}  // namespace

TEST(QtWaiting, AWaitForALockKeepsTheWindowAliveAndDeafUntilAnAttemptSucceeds) {
    Window w;
    testsupport::showActive(w);
    qtui::QtDesktop desktop;
    desktop.setWindow(&w);
    bool letGo = false;
    int attempts = 0;
    testsupport::StepWhen user([&] { return w.line->isVisible(); },
                               [&] {
                                   EXPECT_EQ(w.line->text(), "In attesa dell'archivio");
                                   expectAliveAndDeaf(w);
                                   letGo = true;
                               });
    const bool done = desktop.waitFor("In attesa dell'archivio", 60s, [&] { return ++attempts > 1 && letGo; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(user.ran());
    EXPECT_GE(attempts, 2);
    expectBackToNormal(w);
}

TEST(QtWaiting, AWaitEndsWithThePatienceOrWithWhatAnAttemptRaises) {
    Window w;
    testsupport::showActive(w);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(qtui::keepTryingAlive(&w, "In attesa", start + 300ms, 20ms, [] { return false; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    expectBackToNormal(w);

    int attempts = 0;
    try {
        qtui::keepTryingAlive(&w, "In attesa", std::chrono::steady_clock::now() + 60s, 20ms, [&]() -> bool {
            if (++attempts == 3) throw platform::RuntimeError(platform::kPermissionDenied);
            return false;
        });
        ADD_FAILURE() << "nothing raised";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), platform::kPermissionDenied);
    }
    EXPECT_EQ(attempts, 3);
    EXPECT_FALSE(w.line->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Work that the system holds up (here a read of a pipe that the test writes into only once it
// has seen the window alive) runs on a thread of its own; work that ends at once shows nothing.
TEST(QtWaiting, WorkRunAsideKeepsTheWindowAliveUntilItEnds) {
    Window w;
    testsupport::showActive(w);
    qtui::QtDesktop desktop;
    desktop.setWindow(&w);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    testsupport::StepWhen user([&] { return w.line->isVisible(); },
                               [&] {
                                   expectAliveAndDeaf(w);
                                   EXPECT_EQ(::write(pipe[1], "x", 1), 1);
                               });
    char got = 0;
    try {
        desktop.runAside("In attesa del file", [&] {
            if (::read(pipe[0], &got, 1) != 1) return;
            throw platform::RuntimeError(platform::kPathNotFound);
        });
        ADD_FAILURE() << "nothing raised";
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), platform::kPathNotFound);  // raised on the window's thread
    }
    EXPECT_TRUE(user.ran());
    EXPECT_EQ(got, 'x');
    EXPECT_EQ(w.shown, (std::vector<QString>{"In attesa del file", ""}));
    expectBackToNormal(w);
    ::close(pipe[0]);
    ::close(pipe[1]);

    w.shown.clear();
    int runs = 0;
    desktop.runAside("In attesa del file", [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(w.shown.empty());
}
