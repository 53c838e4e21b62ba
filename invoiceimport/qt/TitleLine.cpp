#include "invoiceimport/qt/TitleLine.h"

#include <QPainter>
#include <QStyle>

namespace invoiceimport {

TitleLine::TitleLine(QWidget* parent) : QLabel(parent) {
    // The layout gives the line the window's width, whatever its text asks for.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void TitleLine::setCaption(const QString& caption) {
    if (caption == text()) return;
    setText(caption);
    setToolTip(caption);
}

void TitleLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

}  // namespace invoiceimport
