#include "invoiceimport/qt/SchedaDialog.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "invoiceimport/qt/PictureButton.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ScreenFit.h"

namespace invoiceimport {

using qtui::toQString;

SchedaDialog::SchedaDialog(Archivi& archivi, QWidget* parent) : QDialog(parent), m_model(archivi) {
    setObjectName("scheda");
    setWindowTitle(toQString(Scheda::kCaption));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    // The columns are counted in characters: heading and lines share one fixed-pitch font.
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPointSizeF(9.75);
    if (!QFontInfo(fixed).fixedPitch()) {
        const qreal size = fixed.pointSizeF();
        fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(size);
    }

    auto* layout = new QVBoxLayout(this);
    // The heading stands in a strip of its own and moves sideways with the list, so that each
    // title stays over its column when the list is wider than the screen.
    auto* headingStrip = new QWidget(this);
    auto* heading = new QLabel(toQString(Scheda::kHeading), headingStrip);
    heading->setObjectName("Label1");
    heading->setFont(fixed);
    heading->setIndent(4);  // over the list's text, past its frame and margin
    heading->adjustSize();
    headingStrip->setFixedHeight(heading->height());
    layout->addWidget(headingStrip);
    m_list = new QListWidget(this);
    m_list->setObjectName("List1");
    m_list->setFont(fixed);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(m_list, 1);
    connect(m_list->horizontalScrollBar(), &QScrollBar::valueChanged, heading,
            [heading](int offset) { heading->move(-offset, 0); });

    auto* foot = new QHBoxLayout();
    foot->addStretch(1);
    QToolButton* remove = pictureButton(this, "Command19", QStyle::SP_TrashIcon, "Cancella record selezionato");
    QToolButton* exit = pictureButton(this, "Command2", QStyle::SP_DialogCloseButton, "Esci");
    foot->addWidget(remove);
    foot->addWidget(exit);
    layout->addLayout(foot);

    // The record to delete is the line the user selected; the current row alone names none
    // (giving the list the focus makes its first line current).
    connect(remove, &QToolButton::clicked, this, [this] {
        const QList<QListWidgetItem*> selected = m_list->selectedItems();
        if (m_model.Command19_Click(selected.isEmpty() ? -1 : m_list->row(selected.front()))) accept();
    });
    connect(exit, &QToolButton::clicked, this, [this] {
        m_model.Command2_Click();
        accept();
    });

    m_model.Form_Load();
    for (const std::string& line : m_model.lines()) m_list->addItem(toQString(line));

    // As wide as the lines, or as the screen allows.
    const int width = QFontMetrics(fixed).horizontalAdvance(QString(180, 'M')) + 40;
    setFixedSize(qtui::sizeOnScreen(*this, QSize(width, 420)));
}

}  // namespace invoiceimport
