#pragma once
// The main window's title line: a label that never widens its window. The caption grows with
// each company chosen and each invoice read; the line shows as much of it as fits and cuts the
// rest with an ellipsis. The whole caption stays the label's text and its tooltip.
#include <QLabel>

namespace invoiceimport {

class TitleLine : public QLabel {
public:
    explicit TitleLine(QWidget* parent);
    /// Sets the caption, shown as far as it fits.
    void setCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace invoiceimport
