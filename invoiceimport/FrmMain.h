#pragma once
// The invoice importer's main window without its widgets: every box's text, the title line,
// the status bar and the form variables, with the window's handlers as methods. The Qt view
// binds to it; tests drive it directly.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "invoiceimport/Archivi.h"
#include "invoiceimport/FormHost.h"
#include "invoiceimport/InvoiceOutline.h"
#include "invoiceimport/TextBox.h"
#include "platform/Desktop.h"
#include "platform/RuntimeError.h"

namespace invoiceimport {

/// The boxes of the group Tx that show one detail line of the invoice.
struct DetailLineBoxes {
    size_t description, price, rate, natura;
};
/// The boxes of the group Tx that show one VAT summary row; vatCode holds the rate as read.
struct SummaryRowBoxes {
    size_t vatCode, natura, taxable, tax, account, flag, description;
};
/// Detail lines 1 to 5: description, total price, VAT rate, Natura.
inline constexpr DetailLineBoxes kDetailLines[5] = {
    {30, 33, 34, 35}, {37, 40, 41, 42}, {44, 47, 48, 49}, {51, 54, 55, 56}, {58, 61, 62, 63}};
/// VAT summary rows 1 to 5: VAT code, Natura, taxable, tax, counter-account, ventilazione
/// flag, description.
inline constexpr SummaryRowBoxes kSummaryRows[5] = {
    {59, 52, 57, 53, 72, 90, 77}, {50, 43, 46, 45, 73, 91, 78}, {39, 32, 38, 36, 74, 92, 79},
    {31, 27, 29, 28, 75, 93, 80}, {25, 22, 24, 23, 76, 94, 81},
};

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

    std::filesystem::path filetemporaneo;  ///< name of the invoice's working copy, beside the invoice
    std::string sezionecercata;            ///< section tag after which leggitag looks
    std::string rigacorrente;              ///< the line of the working copy last read
    std::string valoretag;                 ///< the value last cut from a line

    /// Load handler: reads the data drive from c:\disco.ute and the accounting year from the
    /// year file, creating the year file with 2022 when it is missing, and shows the start hint.
    void Form_Load();
    /// The import: checks the window, refuses an invoice already in the company's queue and
    /// appends its record, showing the protocol number.
    void Command1_Click();
    /// Chooses an invoice file once a company has been chosen, reads it into the window and
    /// proposes the accounting values.
    void Command2_Click();
    /// Company selection.
    void Command4_Click();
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

    /// Counter-account lookups of VAT summary rows 1 to 5 (Command10, then Command5 to Command8).
    void Command10_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    /// VAT-code lookups of VAT summary rows 1 to 5 (Command9, then Command11 to Command14).
    void Command9_Click();
    void Command11_Click();
    void Command12_Click();
    void Command13_Click();
    void Command14_Click();
    /// Ventilazione lookups of VAT summary rows 1 to 5.
    void Command20_Click();
    void Command21_Click();
    void Command22_Click();
    void Command23_Click();
    void Command24_Click();
    /// Transaction-code lookup.
    void Command15_Click();
    /// Sales operation-type lookup.
    void Command17_Click();
    /// Purchase operation-type lookup.
    void Command18_Click();
    /// Customer or supplier account lookup: the kind of account follows the transaction code.
    void Command27_Click();

    /// Lists the companies in use for the accounting year and loads the chosen one into the
    /// window: number, name, VAT number, tax code and the kind of its chart of accounts.
    void selezionaazienda();
    /// Lists the general accounts of the company's chart in scrol2; false, after a warning,
    /// when no company has been chosen.
    bool elencosottoconti();
    /// Lists the two ventilazione flags in scrol.
    void elencoventilazione();
    /// Lists the VAT codes of the package's table and the fixed codes in scrol.
    void elencocodiciiva();
    /// testo := the description of the Natura code in box `valore` (N1 to N4 only).
    void descrizionenatura();
    /// After an invoice has been read: the withholding row, the document total, the zero-rate
    /// rows, number and dates, the document kind and side, the link table's proposals, the
    /// operation type and the customer or supplier account.
    void proponivalori();

    /// Focus handler of the group Tx: trims and selects boxes 1 to 95, then shows the box's help.
    void Tx_GotFocus(int index);
    /// Sets the status bar's text.
    void Messaggio(const std::string& text);
    /// Shows the help text of a box: its own for boxes 0, 69, 70, 71 and 95, else the last one shown.
    void messaggi(int index);

    /// Reads the chosen invoice into the boxes: the working copy, the parties, the document
    /// data, the detail lines and the VAT summary. A failure ends the reading with the three
    /// error boxes and returns false; the boxes filled before it keep their new texts.
    bool leggifattura();
    /// Writes the invoice's working copy, one element a line, beside the invoice: under a name
    /// of its own, renamed into place only when whole, so that a failure leaves an earlier copy
    /// as it was. A file that is no ordinary invoice gets none (its outline says why).
    void preparafile();
    /// Reads the value of `testocercato` after the line holding `sezionecercata` into campo(1).
    void leggitag();
    /// The seller's and the buyer's names.
    void leggidenominazioni();
    /// The seller's VAT number and tax code and the buyer's tax code.
    void leggicodicifiscali();
    /// The buyer's VAT number, from its own section only.
    void leggipartitaivacessionario();
    /// Up to five detail lines.
    void leggirighe();
    /// Up to five VAT summary rows; Text5 then names the working copy.
    void leggiriepilogo();

    /// After an invoice has been read: one box naming what the window cannot import of it (the
    /// other invoices of the file, the VAT summary rows past the fifth); nothing when all fits.
    void segnalaesclusi();

    /// The three boxes of an unexpected error: its number, its description and its source.
    void mostraerrore(const platform::RuntimeError& error);

    Archivi& archivi() { return m_archivi; }

private:
    /// What a reading or an import changes in the window and its form variables, kept so that
    /// one that fails can put the window back as it was.
    struct WindowState {
        std::array<TextBox, kBoxes> Tx;
        TextBox Text5;
        std::string Label4;
        std::filesystem::path filefattura, filetemporaneo;
        InvoiceOutline outline;
    };
    WindowState saveWindow() const;
    void restoreWindow(const WindowState& state);

    /// One reading procedure's pass over the working copy, from its first line.
    struct Scan {
        const std::vector<std::string_view>* lines;
        size_t next = 0;
        bool endsAtRoot = false;  // also ends at "</p:FatturaElettronica>"
    };
    /// A pass over the working copy that the reading wrote, held in memory while the reading
    /// runs: each pass reads the same lines, and none copies them.
    Scan apricopia(bool endsAtRoot);
    /// Lets go of the working copy held in memory.
    void releaseCopy();
    /// The next line of the copy into rigacorrente; false when the procedure must end
    /// (no further line, or the end of the invoice's first body).
    bool leggiriga(Scan& scan);
    /// Cuts the value after testocercato out of rigacorrente into valoretag, its character
    /// references replaced, then cut to 79 characters.
    void estraivalore();
    /// Whether rigacorrente begins with `tag`.
    bool iniziacon(std::string_view tag) const;
    /// Reads lines until one contains `tag`; false when the procedure must end.
    bool cercariga(Scan& scan, std::string_view tag);
    /// testocercato := `tag`, then the value that follows it on rigacorrente.
    std::string valoredi(std::string_view tag);

    /// A warning of two lines, the problem and what to press, under the program's title.
    void avviso(const std::string& problem, const std::string& action,
                platform::MessageIcon icon = platform::MessageIcon::Exclamation);
    /// Whether a company has been chosen (Text8 not 0); warns when none has.
    bool aziendascelta();
    /// Shows a list dialog over voci; true when the user confirmed a line (in vocescelta).
    bool mostralista(Form form);
    /// Opens the company's chart of accounts as file 7 and lists its accounts of `kind` in
    /// scrol2 (false, after a warning, when no company has been chosen).
    bool elencoconti(int kind);
    /// The chart of accounts of the chosen company.
    std::string pianodeiconti() const;
    /// The lookups of one VAT summary row (0 to 4).
    void contropartita(int row);
    void codiceiva(int row);
    void ventilazione(int row);
    /// One operation-type list into a code box and a description box.
    void tipooperazione(const std::vector<const char*>& lines, int codeBox, int descriptionBox);

    /// The fifteen checks of the import, in order; false after the message of the first that fails.
    bool controlli();
    /// The import once the checks have passed: the queue's free place, the record, the
    /// message and the emptied window. False when refused, or after a reported failure.
    bool importa();
    /// The record of the import from the boxes: text fields are written back into their boxes.
    std::string componirecord();
    /// The customer or supplier account found in the chart, by the counterparty's identifier.
    void cercacliente();
    /// The link table's transaction code and counter-account for the document kind.
    void leggiraccordo();

    Archivi& m_archivi;
    platform::Desktop& m_desktop;
    FormHost& m_host;
    InvoiceOutline m_outline;  // of the invoice file read last
    std::string m_copy;        // the working copy's text, while the reading runs
    std::vector<std::string_view> m_lines;  // its lines
};

}  // namespace invoiceimport
