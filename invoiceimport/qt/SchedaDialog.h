#pragma once
// The list of imported invoices as a Qt dialog over a Scheda: the heading and the list in a
// fixed-pitch font, the delete button and Esci. A fixed border, no minimise or maximise.
#include <QDialog>

#include "invoiceimport/Scheda.h"

class QListWidget;

namespace invoiceimport {

class SchedaDialog : public QDialog {
public:
    SchedaDialog(Archivi& archivi, QWidget* parent = nullptr);

    Scheda& model() { return m_model; }

private:
    Scheda m_model;
    QListWidget* m_list = nullptr;
};

}  // namespace invoiceimport
