#pragma once
// The list of imported invoices without its widgets: one line per record in use of the chosen
// company's import queue, with its protocol and state; a record can be deleted, after
// confirmation, by overwriting it with "$" and 599 "X" (it keeps its place and its number).
#include <cstdint>
#include <string>
#include <vector>

#include "invoiceimport/Archivi.h"

namespace invoiceimport {

class Scheda {
public:
    static constexpr const char* kCaption = "Lista abilitazioni";
    static constexpr const char* kHeading =
        "Rk.  Causale                Data doc.  Numero   Totale       Committente/Prestatore             Partita Iva  "
        "File XML                 Data import.       Elaborazione       Protocollo";

    explicit Scheda(Archivi& archivi);

    /// The list line of queue record `number`: 177 characters.
    static std::string riga(const std::string& record, int32_t number);

    /// Load: lists the records of the queue from record 1 up to the first that is not in use
    /// or the end of the file (a missing queue file is created empty).
    void Form_Load();
    /// Delete: the record of list line `selected` (from 0; -1 for none) after confirmation.
    /// Returns true when the window closes.
    bool Command19_Click(int selected);
    /// Esci: closes every open file of the program; the window closes.
    void Command2_Click();

    const std::vector<std::string>& lines() const { return m_lines; }  ///< the list box

private:
    /// Slot 1 on the company's queue file, opened.
    bool apricoda();

    Archivi& m_archivi;
    std::vector<std::string> m_lines;
};

}  // namespace invoiceimport
