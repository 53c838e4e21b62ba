#pragma once
// Helpers of the Qt tests: the test program's main starts a QApplication (offscreen unless
// QT_QPA_PLATFORM says otherwise); screenshots of windows are kept for review; a modal
// window opened by a click is handled by a step queued before the click.
#include <QWidget>
#include <functional>
#include <string>

namespace testsupport {

/// Saves a picture of `widget` as <build>/screenshots/<name>.png; returns the file's path.
std::string saveScreenshot(QWidget& widget, const std::string& name);

/// Runs `step` on the next modal window that opens (after `trigger` has been called),
/// then returns once `trigger` has returned. Fails the test when no modal window opens.
void withNextModal(const std::function<void(QWidget&)>& step, const std::function<void()>& trigger);

}  // namespace testsupport
