#pragma once
// Access to the package's fixed-length record files: record n of a file is simply the n-th
// run of `lunrecord` bytes. The caller fills the fields, calls a procedure, and cuts the
// buffer into fields itself. One `Archivi` per program.
#include <array>
#include <cstdint>
#include <string>

#include "platform/BinaryFile.h"
#include "platform/Services.h"
#include "platform/Waiter.h"

namespace recordfile {

class Archivi {
public:
    static constexpr int kSlots = 11;  // slots 0..10

    explicit Archivi(platform::Services services);

    // Shared state, filled by the callers.
    int numfile = 0;                              ///< current slot, also its file number
    std::array<int16_t, kSlots> lunrecord{};      ///< record length of each slot
    std::array<std::string, kSlots> nomefile;     ///< path of each slot's file
    std::array<std::string, kSlots + 1> buflettura;  ///< last record read from each slot
    int32_t numrecord = 0;                        ///< record to read, from 1
    std::string unita;                            ///< data-drive prefix
    double importo = 0.0;                         ///< amount that arrotonda rounds
    std::array<std::string, 1001> campo;          ///< fields of the current record
    std::array<std::string, 1001> testata;        ///< fields of a header record

    /// Opens `nomefile(numfile)` for binary access under slot `numfile`, creating a missing
    /// file empty. A failure is shown in a message box and the procedure returns false. An
    /// open that the system holds up (a file server's lease) is waited for through the waiter.
    bool apriarchivio();
    /// Reads record `numrecord` of slot `numfile` into `buflettura(numfile)`. A failure is
    /// shown in a message box and returns false: the buffer then keeps its old text, which
    /// a caller must not take for the record.
    bool leggirecord();
    /// Rounds `importo` to two decimals: first to three, then to two, adding 0.499 each time.
    void arrotonda();

    /// Closes the file of a slot (no error when none is open).
    void closeFile(int slot);
    /// Closes the files of every slot.
    void closeAll();

    /// The open file of a slot, for the procedures that programs add.
    platform::BinaryFile& file(int slot);
    const platform::Services& services() const { return m_services; }

    /// What the program's waits go through: a window program's keeps its window alive. Until
    /// set, the program sleeps through them.
    void setWaiter(platform::Waiter& waiter) { m_waiter = &waiter; }
    platform::Waiter& waiter() const { return *m_waiter; }
    /// The line that says the program waits for the file at `path`, which another program uses.
    static std::string waitingLine(const std::string& path);

    /// Shows a message box with the program's title, OK only, no icon. Every lock on the
    /// slots' files is given back first: no other program waits while the box waits for the user.
    void showMessage(const std::string& text);
    /// Gives back the locks on the files of every slot; the files stay open.
    void releaseLocks();

private:
    /// Checks that a slot number indexes the slot tables (run-time error 9 otherwise).
    static size_t slotIndex(int slot);

    platform::Services m_services;
    platform::Waiter* m_waiter = &platform::blockingWaiter();
    std::array<platform::BinaryFile, kSlots> m_files;
};

}  // namespace recordfile
