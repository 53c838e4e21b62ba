#pragma once
// Windows within the screen. A window designed larger than the screen's available area (a
// 1024x768 screen, a desktop's panels, a window manager's title bar) takes what fits, with its
// frame, and its contents scroll or lay out in that room.
#include <QSize>

class QWidget;

namespace qtui {

/// The size, at most `wanted`, that `window` can take with its frame inside the available area
/// of its screen. Before the window is first shown its frame is not known, and room is kept
/// for a usual title bar and borders.
QSize sizeOnScreen(const QWidget& window, QSize wanted);

/// Centres `window`, with its frame, in the available area of its screen; a window larger than
/// that area starts at its top left corner.
void centreOnScreen(QWidget& window);

}  // namespace qtui
