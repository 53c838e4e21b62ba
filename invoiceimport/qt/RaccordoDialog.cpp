/*
 * Lays out the link table of document kinds as a grid with one row per kind, and binds its line
 * edits to the Raccordo model's Tx boxes. User edits flow into the model as they are typed. At
 * load and after each picker click, refresh copies the model's texts back into the edits. The
 * dialog is also the model's FormHost: showModal opens a list dialog over it, and unload rejects
 * it without calling Command5_Click.
 */
#include "invoiceimport/qt/RaccordoDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "invoiceimport/qt/PictureButton.h"
#include "invoiceimport/qt/ScrolDialog.h"
#include "platform/qt/QtText.h"

namespace invoiceimport {

using qtui::fromQString;
using qtui::toQString;

namespace {
constexpr const char* kKinds[] = {"1 - Parcella/Fattura emessa", "2 - Nota credito emessa",
                                  "3 - Fattura di acquisto ricevuta", "4 - Nota credito da Fornitore"};
// The heading line's words, each over its column.
constexpr const char* kHeadings[] = {"Documento importato", "Cod.", "Causale", "Descrizione", "Contropartita"};
}  // namespace

RaccordoDialog::RaccordoDialog(Archivi& archivi, QWidget* parent)
    : QDialog(parent), m_archivi(archivi), m_model(archivi, *this) {
    setObjectName("raccordo");
    setWindowTitle(toQString(Raccordo::kCaption));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(6);
    for (int c = 0; c < 5; ++c) {
        auto* heading = new QLabel(QString::fromUtf8(kHeadings[c]), this);
        heading->setStyleSheet("font-weight: bold;");
        grid->addWidget(heading, 0, c);
    }
    // Makes edit Tx<index>, stores it in m_tx and binds it to the model box of the same index;
    // chars > 0 fixes the width at that many zeros plus 14 pixels, and 0 leaves the width free.
    auto box = [&](int index, int chars) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Tx%1").arg(index));
        if (chars > 0) edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(chars, '0')) + 14);
        m_tx[static_cast<size_t>(index)] = edit;
        TextBox& model = m_model.Tx[static_cast<size_t>(index)];
        connect(edit, &QLineEdit::textEdited, this,
                [&model](const QString& text) { model.setText(fromQString(text)); });
        return edit;
    };
    // Row k holds boxes k, k+4 and k+8, so k=2 uses Tx2, Tx6 and Tx10; four kinds fill slots 1 to
    // 12 of m_tx, and slot 0 stays unused.
    for (int k = 1; k <= Raccordo::kKinds; ++k) {
        grid->addWidget(new QLabel(QString::fromUtf8(kKinds[k - 1]), this), k, 0);
        grid->addWidget(box(k, 3), k, 1);
        auto* picker = new QToolButton(this);
        picker->setObjectName(QStringLiteral("Command%1").arg(k));
        picker->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
        grid->addWidget(picker, k, 2, Qt::AlignLeft);
        QLineEdit* description = box(k + 4, 0);
        description->setReadOnly(true);
        description->setMinimumWidth(description->fontMetrics().horizontalAdvance(QString(16, 'M')));
        grid->addWidget(description, k, 3);
        grid->addWidget(box(k + 8, 4), k, 4);
        connect(picker, &QToolButton::clicked, this, [this, k] {
            m_model.sceglicausale(k);
            refresh();
        });
    }
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    auto* foot = new QHBoxLayout();
    foot->addStretch(1);
    QToolButton* exit = pictureButton(this, "Command5", QStyle::SP_DialogCloseButton, "Esci");
    foot->addWidget(exit);
    layout->addLayout(foot);
    connect(exit, &QToolButton::clicked, this, [this] {
        m_model.Command5_Click();
        accept();
    });

    m_model.Form_Load();
    refresh();
}

void RaccordoDialog::refresh() {
    // Setting only the texts that changed keeps the cursor and undo history of the boxes the model
    // left alone.
    for (size_t i = 1; i < m_tx.size(); ++i) {
        const QString text = toQString(m_model.Tx[i].text());
        if (m_tx[i]->text() != text) m_tx[i]->setText(text);
    }
}

void RaccordoDialog::showModal(Form form) {
    ScrolDialog dialog(m_archivi, form == Form::Scrol2, this);
    dialog.exec();
}

void RaccordoDialog::unload() {
    reject();
}

}  // namespace invoiceimport
