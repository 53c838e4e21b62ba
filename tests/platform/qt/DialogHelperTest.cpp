// The dialog helper of the Qt tests: a step that fails, or leaves its dialog open, fails the
// test and closes the dialog, so that the test ends instead of waiting for ever.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/QtTestSupport.h"

namespace {

// The failures that `statement` reports, caught so that they do not fail this test.
std::vector<std::string> failuresOf(const std::function<void()>& statement) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        statement();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i) messages.emplace_back(results.GetTestPartResult(i).message());
    return messages;
}

// Whether each failure holds the text expected of it, in order.
void expectFailures(const std::vector<std::string>& failures, const std::vector<std::string>& expected) {
    ASSERT_EQ(failures.size(), expected.size());
    for (size_t i = 0; i < failures.size(); ++i)
        EXPECT_NE(failures[i].find(expected[i]), std::string::npos) << failures[i];
}

}  // namespace

TEST(DialogHelper, AStepThatFailsOrLeavesItsDialogOpenFailsAndTheDialogIsClosed) {
    struct Case {
        const char* name;
        std::function<void(QWidget&)> step;
        std::vector<std::string> failures;  // a part of each
    };
    const std::string leftOpen = "the step left QDialog \"Selezione \" open: closed";
    const Case cases[] = {
        {"a failed assertion", [](QWidget&) { ASSERT_TRUE(false) << "planted"; }, {"planted", leftOpen}},
        {"a failed expectation", [](QWidget&) { ADD_FAILURE() << "planted"; }, {"planted", leftOpen}},
        {"nothing done", [](QWidget&) {}, {leftOpen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog modal;  // a modal dialog that nothing but its step closes
        modal.setWindowTitle("Selezione ");
        bool returned = false;
        expectFailures(failuresOf([&] {
                           testsupport::withNextModal(c.step, [&] {
                               modal.exec();
                               returned = true;
                           });
                       }),
                       c.failures);
        EXPECT_TRUE(returned);
        EXPECT_FALSE(modal.isVisible());
    }
}

TEST(DialogHelper, AModalWindowNobodyExpectedIsClosedAndFails) {
    QDialog first, second;
    second.setWindowTitle("inattesa");
    expectFailures(failuresOf([&] {
                       testsupport::withNextModal([](QWidget& modal) { static_cast<QDialog&>(modal).accept(); },
                                                  [&] {
                                                      first.exec();
                                                      second.exec();
                                                  });
                   }),
                   {"an unexpected modal window opened after the step: QDialog \"inattesa\""});
    EXPECT_FALSE(second.isVisible());
}

TEST(DialogHelper, NoModalWindowFails) {
    expectFailures(failuresOf([] { testsupport::withNextModal([](QWidget&) {}, [] {}); }), {"no modal window opened"});
}

TEST(DialogHelper, TheStepMeetsTheDialogActive) {
    QMessageBox box;
    box.setText("Conferma ");
    bool active = false;
    testsupport::withNextModal(
        [&](QWidget& modal) {
            active = modal.isActiveWindow();
            static_cast<QDialog&>(modal).accept();
        },
        [&] { box.exec(); });
    EXPECT_TRUE(active);
}
