#pragma once
// The link table of document kinds as a Qt dialog over a Raccordo: four rows, each with its
// causale picker, code, description and counter-account boxes, and the Esci button that
// stores the table. The window's close box stores nothing.
#include <QDialog>
#include <array>

#include "invoiceimport/FormHost.h"
#include "invoiceimport/Raccordo.h"

class QLineEdit;

namespace invoiceimport {

class RaccordoDialog : public QDialog, public FormHost {
public:
    RaccordoDialog(Archivi& archivi, QWidget* parent = nullptr);

    Raccordo& model() { return m_model; }

    /// The pickers' list dialog, modal over this one.
    void showModal(Form form) override;
    void unload() override;

private:
    void refresh();

    Archivi& m_archivi;
    Raccordo m_model;
    std::array<QLineEdit*, 13> m_tx{};
};

}  // namespace invoiceimport
