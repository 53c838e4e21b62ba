/*
 * Builds the list dialog over a ListSelection, either plain or, with withFilter, with an added
 * description filter row. The model holds the lines and the chosen line; the widgets only show
 * them and pass clicks on. A user selection reports its row through List1_Click, and Conferma
 * closes the dialog only when the model accepts. Every cancel path runs through the reject
 * override. refresh rebuilds the whole list from the model after load, filtering and cancelling.
 */
#include "invoiceimport/qt/ScrolDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "invoiceimport/qt/PictureButton.h"
#include "platform/qt/QtText.h"

namespace invoiceimport {

using qtui::fromQString;
using qtui::toQString;

ScrolDialog::ScrolDialog(Archivi& archivi, bool withFilter, QWidget* parent)
    : QDialog(parent), m_model(archivi, withFilter) {
    setObjectName(withFilter ? "scrol2" : "scrol");
    setWindowTitle(toQString(ListSelection::kCaption));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Seleziona un elemento della lista"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName("List1");
    // Fixed pitch in scrol, so that the callers' columns line up.
    QFont listFont(withFilter ? QStringLiteral("Arial") : QStringLiteral("Courier New"), 12);
    if (!withFilter) listFont.setStyleHint(QFont::TypeWriter);
    m_list->setFont(listFont);
    m_list->setMinimumSize(560, 300);
    layout->addWidget(m_list, 1);

    layout->addWidget(new QLabel(QStringLiteral("Elemento selezionato"), this));
    m_chosen = new QLineEdit(this);
    m_chosen->setObjectName("Text1");
    m_chosen->setReadOnly(true);
    layout->addWidget(m_chosen);

    if (withFilter) {
        auto* filterRow = new QGridLayout();
        filterRow->addWidget(new QLabel(QStringLiteral("Filtra per descrizione"), this), 0, 0);
        m_filter = new QLineEdit(this);
        m_filter->setObjectName("Text2");
        filterRow->addWidget(m_filter, 0, 1);
        QToolButton* search = pictureButton(this, "Command3", QStyle::SP_FileDialogContentsView, nullptr);
        filterRow->addWidget(search, 0, 2);
        layout->addLayout(filterRow);
        connect(search, &QToolButton::clicked, this, [this] {
            // The filter text is copied into the model before Filtra_Click, which reads it, and
            // then the list is rebuilt from the filtered lines.
            m_model.filter = fromQString(m_filter->text());
            m_model.Filtra_Click();
            refresh();
        });
    }

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    QToolButton* conferma = pictureButton(this, "Command1", QStyle::SP_DialogOkButton, "Conferma e torna al men\u00f9");
    QToolButton* annulla = pictureButton(this, "Command2", QStyle::SP_DialogCancelButton, "Annulla");
    buttons->addWidget(conferma);
    buttons->addWidget(annulla);
    layout->addLayout(buttons);

    // A line is chosen when the user selects it (a click, or a key pressed in the list). The
    // current row alone is no choice: giving the list the focus makes its first line current.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = m_list->selectedItems();
        // A deselect that leaves no line selected is not passed on to the model.
        if (selected.isEmpty()) return;
        m_model.List1_Click(m_list->row(selected.front()));
        m_chosen->setText(toQString(m_model.chosen()));
    });
    connect(conferma, &QToolButton::clicked, this, [this] {
        // When Conferma_Click returns false, the dialog stays open.
        if (m_model.Conferma_Click()) accept();
    });
    connect(annulla, &QToolButton::clicked, this, [this] { reject(); });

    m_model.Form_Load();
    refresh();
}

// QDialog routes Escape and the close box through reject, so overriding it makes them run
// Annulla_Click just as the Annulla button does.
void ScrolDialog::reject() {
    m_model.Annulla_Click();
    refresh();
    QDialog::reject();
}

void ScrolDialog::refresh() {
    // Blocked signals keep the clearing and refilling from raising itemSelectionChanged, which
    // would reach List1_Click as if the user had chosen a line.
    const QSignalBlocker block(m_list);
    m_list->clear();
    for (const std::string& line : m_model.lines()) m_list->addItem(toQString(line));
    m_chosen->setText(toQString(m_model.chosen()));
}

}  // namespace invoiceimport
