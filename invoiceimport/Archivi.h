#pragma once
// The invoice importer's record-file state: the shared procedures of recordfile::Archivi,
// the importer's own fields, and its three additions: creating a file, writing a record and
// asking to confirm a deletion.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/RuntimeError.h"
#include "recordfile/Archivi.h"

namespace invoiceimport {

class Archivi : public recordfile::Archivi {
public:
    static constexpr int kMaxVoci = 2000;  ///< lines a list dialog shows at most

    using recordfile::Archivi::Archivi;

    std::array<std::string, kSlots> bufscrittura;  ///< text that scrivirecord writes, per slot
    int risposta = 0;                              ///< answer of confermacancella: 6 Yes, 7 No

    /// Lines of the list dialogs, 1 to numvoci. A list may hold more lines than a dialog
    /// shows (kMaxVoci): the filter of scrol2 reaches the rest.
    std::vector<std::string> voci = std::vector<std::string>(kMaxVoci + 1);
    int16_t numvoci = 0;     ///< how many entries of voci are filled
    std::string vocescelta;  ///< the line chosen in a list dialog
    int esitoselezione = 0;  ///< 0 after Conferma, 1 after Annulla

    std::string testoaiuto;         ///< the field help shown last in the status bar
    std::string esercizio;          ///< accounting year, four characters
    std::string suffissoesercizio;  ///< "." and the year's last three digits: ends per-year file names
    std::string codazienda;         ///< number of the chosen company, without blanks
    std::string percorso;           ///< a path under an existence test
    std::string testocercato;       ///< the tag the invoice readers look for

    /// Makes `nomefile(numfile)` an empty file (creating it, or emptying it) and leaves the
    /// slot closed. A failure shows "Errore tipo <n> nella creazione del file ", the path and
    /// the system's cause ("(il disco è pieno)"); after error 76 (no such folder) it returns at
    /// once. Returns whether the file was created.
    bool creaarchivio();
    /// As creaarchivio, for a file that other programs share: a file that exists by the time it
    /// is created (another importer may have made it, and written to it, since the caller
    /// looked) is left as it is, never emptied. Returns whether the file exists afterwards.
    bool createIfMissing();
    /// Writes `bufscrittura(numfile)` byte for byte at the start of record `numrecord` of the
    /// open slot `numfile`: only as many bytes as the text has, in one write, extending the file
    /// when the record lies beyond its end. A failure shows the read-failure box of leggirecord,
    /// followed by the system's cause when there is one ("(permesso negato)"), and returns
    /// false; a write that fails part-way takes back the bytes it wrote, and any lock on the
    /// file is given back before the box is shown.
    bool scrivirecord();
    /// Locks the open file of slot `numfile` for a scan and a write that must not meet another
    /// program's (see BinaryFile::tryLock); closing the slot gives the lock back. While another
    /// program holds the file the wait goes through the waiter, whose line names the file; when
    /// it holds the file longer than lockPatience, a box says so and it returns false. A file
    /// that no longer bears its name once locked (another program put a new one in its place)
    /// is let go: the slot opens the file that the name names now, and locks that one.
    bool bloccaarchivio();
    static constexpr std::chrono::seconds kLockPatience{10};
    std::chrono::milliseconds lockPatience = kLockPatience;  ///< how long bloccaarchivio waits
    /// Asks "Conferma " (Yes and No, question icon, caption "Cancella dati") and stores the
    /// answer in risposta: 6 Yes, 7 No.
    void confermacancella();
    /// Whether a file exists at a program path; a path that cannot be resolved names none.
    bool esistefile(const std::string& path) const;

    /// Appends a line to the list of the list dialogs (numvoci grows by one).
    void aggiungivoce(std::string line);
    /// How many whole records of `lunrecord(numfile)` bytes the open file of slot `numfile`
    /// holds; 0 when the slot is not open. Scans stop there, so that reaching the end of a
    /// file is no read failure.
    int32_t recordsInFile();

private:
    /// Shows the box of a file of slot `numfile` that could not be created.
    void creationFailed(const platform::RuntimeError& e);
};

}  // namespace invoiceimport
