/*
 * Keeps windows inside their screen's available area: a size is capped at that area less the
 * window's frame, and centring places the framed window in it. The frame comes from
 * assumeWindowFrame, else from the shown window, else a usual allowance.
 */
#include "platform/qt/ScreenFit.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qtui {

namespace {

// A window manager's title bar and borders, kept free while the window's own are not known.
constexpr QSize kUsualFrame(16, 48);

// While this is set, it overrides every window's measured frame.
std::optional<QMargins> g_assumedFrame;

QRect availableArea(const QWidget& window) {
    const QScreen* screen = window.screen();
    // No screen gives an empty area, which both callers treat as nothing to fit.
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The room the frame takes around the window's contents.
QSize frameOf(const QWidget& window) {
    if (g_assumedFrame)
        return QSize(g_assumedFrame->left() + g_assumedFrame->right(),
                     g_assumedFrame->top() + g_assumedFrame->bottom());
    if (!window.testAttribute(Qt::WA_WState_Created) || !window.isVisible()) return kUsualFrame;
    return window.frameGeometry().size() - window.geometry().size();
}

}  // namespace

QSize sizeOnScreen(const QWidget& window, QSize wanted) {
    const QRect area = availableArea(window);
    if (area.isEmpty()) return wanted;
    return wanted.boundedTo(area.size() - frameOf(window));
}

void assumeWindowFrame(std::optional<QMargins> frame) {
    g_assumedFrame = frame;
}

void centreOnScreen(QWidget& window) {
    const QRect area = availableArea(window);
    if (area.isEmpty()) return;
    const QSize outer = window.size() + frameOf(window);
    // Example: for an area 1024 wide and a window 1000 wide plus a frame of 16, x is area.left() +
    // 4.
    window.move(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                area.top() + std::max(0, (area.height() - outer.height()) / 2));
}

}  // namespace qtui
