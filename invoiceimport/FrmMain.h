#pragma once
// The invoice importer's main window without its widgets: every box's text, the title line,
// the status bar and the form variables, with the window's handlers as methods. The Qt view
// binds to it; tests drive it directly.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "invoiceimport/Archivi.h"
#include "invoiceimport/FormHost.h"
#include "invoiceimport/TextBox.h"
#include "platform/Desktop.h"
#include "platform/RuntimeError.h"

namespace invoiceimport {

class FrmMain {
public:
    static constexpr int kBoxes = 96;  ///< boxes of the group Tx, indices 0 to 95
    /// The window's caption.
    static constexpr const char* kCaption = "Razuzez Fatture Elettroniche";
    /// The title line's design caption (two blanks after the first word).
    static constexpr const char* kTitle = "Valmora  Razuzez Fatture Elettroniche";
    /// The status-bar hint of the start.
    static constexpr const char* kStartHint = " Seleziona l'azienda e la fattura tramite i pulsanti verdi";

    FrmMain(Archivi& archivi, platform::Desktop& desktop, FormHost& host);

    std::array<TextBox, kBoxes> Tx;  ///< the invoice's values and the proposals
    TextBox Text1;                   ///< name of the chosen company
    TextBox Text2;                   ///< VAT number of the chosen company
    TextBox Text3;                   ///< accounting year
    TextBox Text4;                   ///< tax code of the chosen company
    TextBox Text5;                   ///< name of the chosen invoice file, later of its working copy
    TextBox Text6;                   ///< data-drive prefix
    TextBox Text8;                   ///< number of the chosen company
    std::string Label4 = kTitle;     ///< title line
    std::string StatusBar1;          ///< the status bar's simple text

    int acquisto = 0;                   ///< 0 sale, 1 purchase
    std::filesystem::path filefattura;  ///< full path of the chosen invoice file, as on disk
    int16_t tipopianoconti = 0;         ///< 0: the chart file's name carries the year suffix; 1: it does not
    double valore = 0;                  ///< scratch number of the handlers
    std::string testo;                  ///< scratch text of the handlers

    /// Load handler: reads the data drive from c:\disco.ute and the accounting year from the
    /// year file, creating the year file with 2022 when it is missing, and shows the start hint.
    void Form_Load();
    /// Exit: unloads the window, which ends the program.
    void Command3_Click();
    /// Print: the printer dialog, then the image of the window on the chosen printer.
    void Command16_Click();
    /// Shows the list of imported invoices modally.
    void Command19_Click();
    /// Shows the link table of document kinds modally.
    void Command25_Click();
    /// Opens the chosen invoice file in the text editor, without waiting for it.
    void Command26_Click();

    /// Focus handler of the group Tx: trims and selects boxes 1 to 95, then shows the box's help.
    void Tx_GotFocus(int index);
    /// Sets the status bar's text.
    void Messaggio(const std::string& text);
    /// Shows the help text of a box: its own for boxes 0, 69, 70, 71 and 95, else the last one shown.
    void messaggi(int index);

    Archivi& archivi() { return m_archivi; }

private:
    /// The three boxes of an unexpected error: its number, its description and its source.
    void mostraerrore(const platform::RuntimeError& error);

    Archivi& m_archivi;
    platform::Desktop& m_desktop;
    FormHost& m_host;
};

}  // namespace invoiceimport
