/*
 * Builds a named tool button that shows the parent style's standard icon at 32 by 32 pixels.
 */
#include "invoiceimport/qt/PictureButton.h"

#include <QToolButton>

namespace invoiceimport {

QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const char* tooltip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // The icon comes from the parent's style, so parent must not be null.
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(32, 32));
    if (tooltip) button->setToolTip(QString::fromUtf8(tooltip));
    return button;
}

}  // namespace invoiceimport
