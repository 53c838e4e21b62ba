#pragma once
// The picture buttons of the importer's dialogs: a tool button that shows a standard icon
// at 32 pixels.
#include <QStyle>

class QToolButton;
class QWidget;

namespace invoiceimport {

/// A picture button in `parent` named `name`, with its tooltip when one is given.
QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const char* tooltip);

}  // namespace invoiceimport
