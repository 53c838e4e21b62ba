// The importer's windows on a 1024x768 screen (this test program's virtual display): each one
// lies within the screen, and every box and button can be reached and used.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "platform/qt/QtDesktop.h"
#include "platform/qt/ScreenFit.h"
#include "tests/invoiceimport/qt/PellironWindow.h"
#include "tests/support/QtTestSupport.h"

namespace fs = std::filesystem;
using invoiceimport::Form;
using pellirontest::coge;
using pellirontest::queueRecord;
using pellirontest::Window;

namespace {

// Scrolls `scroll` as a user does to see the whole of `widget` (ensureWidgetVisible brings only
// a box's cursor into view).
void scrollTo(QScrollArea& scroll, const QWidget& widget) {
    const QPoint centre = widget.mapTo(scroll.widget(), widget.rect().center());
    scroll.ensureVisible(centre.x(), centre.y(), widget.width() / 2 + 1, widget.height() / 2 + 1);
}

}  // namespace

// The main window takes the screen's room; its panels scroll, and every box and button among
// them comes into view when the user scrolls to it. The title line, the buttons of the foot and
// the status bar stay in view: the exit button ends the program.
TEST(PellironOnASmallScreen, TheMainWindowFitsAndEveryBoxAndButtonCanBeReached) {
    Window w;
    testsupport::expectSmallScreen(w.window());
    w.fillWithInvoice();
    testsupport::expectWithinScreen(w.window());
    testsupport::saveScreenshot(w.window(), "pelliron-main-1024x768");

    for (const char* name : {"Command1", "Command25", "Command19", "Command16", "Command3"})
        testsupport::expectInReach(*w.window().button(name));
    testsupport::expectInReach(*w.window().findChild<QLabel*>("Label4"));
    testsupport::expectInReach(*w.window().findChild<QLabel*>("StatusBar1"));

    auto* scroll = w.window().findChild<QScrollArea*>("panelsScroll");
    ASSERT_NE(scroll, nullptr);
    std::vector<QWidget*> controls;
    for (QLineEdit* box : scroll->widget()->findChildren<QLineEdit*>()) controls.push_back(box);
    for (QAbstractButton* button : scroll->widget()->findChildren<QAbstractButton*>()) controls.push_back(button);
    EXPECT_GE(controls.size(), 96u + 24u);
    for (QWidget* control : controls) {
        scrollTo(*scroll, *control);
        testsupport::expectInReach(*control);
    }

    // A box reached by scrolling takes what the user types.
    QLineEdit* last = w.window().tx(81);
    scrollTo(*scroll, *last);
    QTest::mouseClick(last, Qt::LeftButton);
    QTest::keyClicks(last, "Merci");
    EXPECT_EQ(w.model().Tx[81].text(), "Merci");

    QTest::mouseClick(w.window().button("Command3"), Qt::LeftButton);
    EXPECT_FALSE(w.window().isVisible());
}

// On a desktop whose window manager puts a frame around each window (a title bar, borders), the
// main window fits the screen with its frame, centred, and the title line, the buttons of the
// foot and the status bar stay on the screen. The test's display has no window manager: the
// windows are told of a frame, and the test puts it around them.
TEST(PellironOnASmallScreen, TheMainWindowFitsWithTheFrameOfAWindowManager) {
    const QMargins frame(5, 30, 5, 5);
    struct Framed {
        explicit Framed(QMargins frame) { qtui::assumeWindowFrame(frame); }
        ~Framed() { qtui::assumeWindowFrame(std::nullopt); }
    } framed(frame);
    Window w;
    testsupport::expectSmallScreen(w.window());
    w.fillWithInvoice();
    const QRect area = w.window().screen()->availableGeometry();
    // Where the window manager puts the frame, at the window's place, and the contents in it.
    const QRect outer(w.window().pos(), w.window().size().grownBy(frame));
    EXPECT_TRUE(area.contains(outer)) << "the window with its frame: " << outer.width() << "x" << outer.height()
                                      << " at " << outer.x() << "," << outer.y();
    EXPECT_LE(std::abs((outer.left() - area.left()) - (area.right() - outer.right())), 1) << "not centred across";
    EXPECT_LE(std::abs((outer.top() - area.top()) - (area.bottom() - outer.bottom())), 1) << "not centred down";
    const QPoint contents = w.window().mapToGlobal(QPoint()) + QPoint(frame.left(), frame.top());
    std::vector<QWidget*> kept = {w.window().findChild<QLabel*>("Label4"), w.window().findChild<QLabel*>("StatusBar1")};
    for (const char* name : {"Command1", "Command25", "Command19", "Command16", "Command3"})
        kept.push_back(w.window().button(name));
    for (QWidget* widget : kept) {
        ASSERT_NE(widget, nullptr);
        const QRect shown(contents + widget->mapTo(&w.window(), QPoint()), widget->size());
        EXPECT_TRUE(area.contains(shown))
            << widget->objectName().toStdString() << " would be at " << shown.y() << " to " << shown.bottom();
    }
}

// The list of imported invoices is no wider than the screen: its lines scroll sideways under a
// heading that keeps each title over its column, and its delete and exit buttons are in reach.
TEST(PellironOnASmallScreen, TheListOfImportedInvoicesFitsAndItsButtonsWork) {
    Window w;
    testsupport::expectSmallScreen(w.window());
    w.company7();
    const fs::path queue = coge(w.driveE()) / "7" / "imfe7.023";
    // Every line of the list is 177 characters long, wider than the screen.
    const std::string sale =
        queueRecord("IT01234567890_00001.tmp", {{332, "BAR CENTRALE DI ROSSI MARIO"}, {427, "    7"}});
    testsupport::writeFile(queue, sale + sale + sale);
    w.desktop.messages.answerNext(platform::MessageAnswer::Ok);
    w.desktop.messages.answerNext(platform::MessageAnswer::Yes);
    testsupport::withNextModal(
        [&](QWidget& modal) {
            EXPECT_EQ(modal.windowTitle(), "Lista abilitazioni");
            testsupport::expectWithinScreen(modal);
            auto* list = modal.findChild<QListWidget*>("List1");
            auto* heading = modal.findChild<QLabel*>("Label1");
            ASSERT_TRUE(list && heading);
            ASSERT_EQ(list->count(), 3);
            // The lines are wider than the screen: the list scrolls them.
            QScrollBar* sideways = list->horizontalScrollBar();
            EXPECT_GT(sideways->maximum(), 0);
            testsupport::expectInReach(*sideways);

            // The heading's "Protocollo" stands over the protocol of the lines, wherever the
            // list is scrolled: both move by the same distance.
            const QFontMetrics metrics(list->font());
            const int column = heading->text().indexOf("Protocollo");
            ASSERT_GT(column, 0);
            auto headingX = [&] {
                return heading
                    ->mapToGlobal(
                        QPoint(heading->indent() + metrics.horizontalAdvance(heading->text().left(column)), 0))
                    .x();
            };
            auto lineX = [&] {
                return list->viewport()->mapToGlobal(list->visualItemRect(list->item(0)).topLeft()).x();
            };
            const int apart = headingX() - lineX();
            sideways->setValue(sideways->maximum());
            QTest::qWait(50);
            EXPECT_EQ(headingX() - lineX(), apart);
            EXPECT_LT(lineX(), list->viewport()->mapToGlobal(QPoint()).x());  // the lines did move
            testsupport::saveScreenshot(modal, "pelliron-scheda-1024x768");

            auto* remove = modal.findChild<QToolButton*>("Command19");
            auto* exit = modal.findChild<QToolButton*>("Command2");
            testsupport::expectInReach(*remove);
            testsupport::expectInReach(*exit);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
            QTest::mouseClick(remove, Qt::LeftButton);
            EXPECT_FALSE(modal.isVisible());
        },
        [&] { w.click("Command19"); });
    EXPECT_EQ(testsupport::readFile(queue), sale + pellirontest::cancelledRecord() + sale);

    testsupport::withNextModal(
        [&](QWidget& modal) {
            auto* exit = modal.findChild<QToolButton*>("Command2");
            ASSERT_NE(exit, nullptr);
            testsupport::expectInReach(*exit);
            QTest::mouseClick(exit, Qt::LeftButton);
            EXPECT_FALSE(modal.isVisible());
        },
        [&] { w.click("Command19"); });
}

// The other dialogs of the importer lie within the screen with their buttons in reach: the
// link table, both list dialogs, and the desktop's own file, printer and message boxes.
TEST(PellironOnASmallScreen, EveryOtherDialogFits) {
    Window w;
    testsupport::expectSmallScreen(w.window());
    invoiceimport::Archivi& a = w.program->archivi();
    a.numvoci = 0;
    for (int n = 1; n <= 400; ++n) a.aggiungivoce(std::to_string(1000 + n) + " " + std::string(60, 'X'));
    auto fits = [&](const char* name, const std::function<void()>& open) {
        SCOPED_TRACE(name);
        testsupport::withNextModal(
            [&](QWidget& modal) {
                testsupport::expectWithinScreen(modal);
                for (QAbstractButton* button : modal.findChildren<QAbstractButton*>())
                    if (button->isVisibleTo(&modal)) testsupport::expectInReach(*button);
                if (auto* dialog = qobject_cast<QDialog*>(&modal))
                    dialog->reject();
                else
                    modal.close();
            },
            open);
    };
    fits("raccordo", [&] { w.click("Command25"); });
    fits("scrol", [&] { w.window().showModal(Form::Scrol); });
    fits("scrol2", [&] { w.window().showModal(Form::Scrol2); });

    qtui::QtDesktop desktop;
    desktop.setWindow(&w.window());
    fits("file dialog", [&] { desktop.chooseFileToOpen("Seleziona il file da aprire", {}); });
    fits("printer dialog", [&] { desktop.printWindow(); });
    fits("message box", [&] {
        desktop.show(
            "Errore tipo  61 nella creazione del file E:\\qorn\\coge\\1234\\imfe1234.024 (il disco \xe8 "
            "pieno, o il file supera la grandezza ammessa)",
            "Pelliron", platform::MessageButtons::Ok, platform::MessageIcon::Critical);
    });
}
