#pragma once
// Windows within the screen. A window designed larger than the screen's available area (a
// 1024x768 screen, a desktop's panels, a window manager's title bar) takes what fits, with its
// frame, and its contents scroll or lay out in that room.
#include <QMargins>
#include <QSize>
#include <optional>

class QWidget;

namespace qtui {

/// The size, at most `wanted`, that `window` can take with its frame inside the available area
/// of its screen. Before the window is first shown its frame is not known, and room is kept
/// for a usual title bar and borders.
QSize sizeOnScreen(const QWidget& window, QSize wanted);

/// Centres `window`, with its frame, in the available area of its screen; a window larger than
/// that area starts at its top left corner.
void centreOnScreen(QWidget& window);

/// Takes every window to have `frame` around its contents from now on, whatever the window
/// manager gives: a display without a window manager (the tests') gives none, and the fit is
/// tried there with a frame all the same. No frame (nullopt) returns to the windows' own.
void assumeWindowFrame(std::optional<QMargins> frame);

}  // namespace qtui
