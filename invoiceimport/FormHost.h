#pragma once
// What the main window's handlers ask of the windowing around them: show another form
// modally (returning when it closes) and unload the main window, which ends the program.
namespace invoiceimport {

enum class Form {
    Scrol,     ///< list dialog
    Scrol2,    ///< list dialog with a filter on the description
    Scheda,    ///< list of imported invoices
    Raccordo,  ///< link table of document kinds
};

class FormHost {
public:
    virtual ~FormHost() = default;
    /// Shows `form` modally and returns when it has closed.
    virtual void showModal(Form form) = 0;
    /// Unloads the main window; the program ends.
    virtual void unload() = 0;
};

}  // namespace invoiceimport
