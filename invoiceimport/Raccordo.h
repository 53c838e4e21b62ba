#pragma once
// The link table of document kinds without its widgets: for each of the four kinds of
// imported document, the transaction code and the counter-account that the main window
// proposes. The table is the one record of racfe.dat, read at load and stored by Esci.
#include <array>
#include <string>

#include "invoiceimport/Archivi.h"
#include "invoiceimport/FormHost.h"
#include "invoiceimport/TextBox.h"

namespace invoiceimport {

class Raccordo {
public:
    static constexpr const char* kCaption = "Raccordo Causali Contabilita'";
    static constexpr int kKinds = 4;
    /// The table's one record: "$", four codes of 3 characters, four accounts of 4, one blank.
    static constexpr int kRecordLength = 30;
    /// Where the transaction code of kind `kind` (1 to 4) starts in the record.
    static constexpr long long codePosition(int kind) { return 2 + 3 * (kind - 1); }
    /// Where the counter-account of kind `kind` (1 to 4) starts in the record.
    static constexpr long long accountPosition(int kind) { return 14 + 4 * (kind - 1); }

    /// A window over the program's files; its causale pickers show scrol through `host`.
    Raccordo(Archivi& archivi, FormHost& host);

    /// Boxes 1 to 4: the transaction codes of kinds 1 to 4; 5 to 8: their descriptions (shown,
    /// never stored); 9 to 12: the counter-accounts. Box 0 is not used.
    std::array<TextBox, 13> Tx;

    /// Load: shows the stored table, creating racfe.dat empty when it is missing.
    void Form_Load();
    /// The causale picker of row `kind` (1 to 4; Command1 to Command4).
    void sceglicausale(int kind);
    /// Esci: stores the table, each code right-aligned in its field, and closes every open file.
    void Command5_Click();

private:
    Archivi& m_archivi;
    FormHost& m_host;
};

}  // namespace invoiceimport
