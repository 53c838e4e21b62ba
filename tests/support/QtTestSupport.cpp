#include "tests/support/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <memory>

namespace testsupport {

std::string saveScreenshot(QWidget& widget, const std::string& name) {
    QDir().mkpath(QStringLiteral(QORN_SCREENSHOT_DIR));
    const QString path = QStringLiteral(QORN_SCREENSHOT_DIR) + "/" + QString::fromStdString(name) + ".png";
    const bool saved = widget.grab().save(path, "PNG");
    EXPECT_TRUE(saved) << path.toStdString();
    return path.toStdString();
}

void withNextModal(const std::function<void(QWidget&)>& step, const std::function<void()>& trigger) {
    auto handled = std::make_shared<bool>(false);
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [step, handled, poll](int triesLeft) {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            *handled = true;
            step(*modal);
            return;
        }
        if (triesLeft > 0) QTimer::singleShot(10, [poll, triesLeft] { (*poll)(triesLeft - 1); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(300); });
    trigger();
    EXPECT_TRUE(*handled) << "no modal window opened";
    *poll = nullptr;  // ends the self-reference
}

}  // namespace testsupport

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as CTest does to find them) needs no application.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
