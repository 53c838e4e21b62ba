#pragma once
// The list dialogs scrol and scrol2 as Qt dialogs over a ListSelection: a fixed-pitch list
// (scrol) or a list with a description filter (scrol2), the chosen line under it, and the
// Conferma and Annulla picture buttons. The window's close box and Escape count as Annulla.
#include <QDialog>

#include "invoiceimport/ListSelection.h"

class QLineEdit;
class QListWidget;

namespace invoiceimport {

class ScrolDialog : public QDialog {
public:
    ScrolDialog(Archivi& archivi, bool withFilter, QWidget* parent = nullptr);

    ListSelection& model() { return m_model; }
    void reject() override;

private:
    void refresh();

    ListSelection m_model;
    QListWidget* m_list = nullptr;
    QLineEdit* m_chosen = nullptr;
    QLineEdit* m_filter = nullptr;
};

}  // namespace invoiceimport
