// The customer importer on a 1024x768 screen (this test program's virtual display): its window
// and its dialogs lie within the screen, and every button can be reached and used.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "customerimport/qt/Razuzez.h"
#include "platform/qt/QtDesktop.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The buttons of the modal window that `trigger` opens are in reach; `close` then closes it.
void expectModalFits(const std::function<void(QWidget&)>& close, const std::function<void()>& trigger) {
    testsupport::withNextModal(
        [&](QWidget& modal) {
            testsupport::expectWithinScreen(modal);
            for (QAbstractButton* button : modal.findChildren<QAbstractButton*>())
                if (button->isVisibleTo(&modal)) testsupport::expectInReach(*button);
            close(modal);
        },
        trigger);
}

}  // namespace

TEST(RazuzezOnASmallScreen, TheWindowAndItsDialogsFitAndItsButtonsWork) {
    testsupport::TempDir dir;
    qtui::QtDesktop desktop;
    platform::FixedClock clock{platform::LocalDateTime{2024, 3, 5, 14, 7, 9, 60}};
    platform::DriveMap drives{dir / "dosdevices"};
    customerimport::Razuzez program(desktop, clock, drives, dir / "CONFIG.INI");
    customerimport::Form1Window& window = program.window();
    desktop.setWindow(&window);
    program.Main();
    ASSERT_TRUE(testsupport::showActive(window));
    testsupport::expectSmallScreen(window);
    testsupport::expectWithinScreen(window);
    for (const char* name : {"Command1", "Command2", "Command3", "Command4"})
        testsupport::expectInReach(*window.button(name));
    testsupport::saveScreenshot(window, "razuzez-main-1024x768");

    // The box for paths not chosen, then the file dialog of each picker.
    expectModalFits([](QWidget& box) { QTest::keyClick(&box, Qt::Key_Return); },
                    [&] { QTest::mouseClick(window.button("Command3"), Qt::LeftButton); });
    for (const char* picker : {"Command1", "Command2"})
        expectModalFits([](QWidget& dialog) { qobject_cast<QDialog*>(&dialog)->reject(); },
                        [&] { QTest::mouseClick(window.button(picker), Qt::LeftButton); });

    QTest::mouseClick(window.button("Command4"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}
