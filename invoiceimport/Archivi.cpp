#include "invoiceimport/Archivi.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include "platform/CodePage.h"
#include "platform/ErrorCause.h"
#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

using platform::RuntimeError;

namespace invoiceimport {

namespace {

// The system's cause of a failed file operation, to end a message: " (il disco è pieno)";
// nothing when the failure carries no system error.
std::string causa(const RuntimeError& e) {
    return e.cause() != 0 ? " (" + platform::fromUtf8(platform::errorCause(e.cause())) + ")" : "";
}

}  // namespace

void Archivi::creationFailed(const RuntimeError& e) {
    showMessage("Errore tipo " + platform::str(e.number()) + " nella creazione del file " +
                nomefile[static_cast<size_t>(numfile)] + causa(e));
}

bool Archivi::creaarchivio() {
    platform::BinaryFile& f = file(numfile);
    const std::string& path = nomefile[static_cast<size_t>(numfile)];
    bool created = false;
    // Four statements, each reporting its own failure; a missing folder ends the procedure.
    auto step = [&](auto&& statement) {
        try {
            statement();
            return true;
        } catch (const RuntimeError& e) {
            creationFailed(e);
            return e.number() != platform::kPathNotFound;
        }
    };
    if (!step([&] { f.close(); })) return false;
    if (!step([&] {
            f.open(services().drives->resolve(path), platform::OpenMode::Output);
            created = true;
        }))
        return false;
    if (!step([&] { f.close(); })) return created;
    step([&] { f.close(); });
    return created;
}

bool Archivi::createIfMissing() {
    platform::BinaryFile& f = file(numfile);
    try {
        f.close();
        f.open(services().drives->resolve(nomefile[static_cast<size_t>(numfile)]), platform::OpenMode::CreateNew);
        f.close();
    } catch (const RuntimeError& e) {
        if (e.number() == platform::kFileAlreadyExists) return true;
        creationFailed(e);
        return false;
    }
    return true;
}

bool Archivi::scrivirecord() {
    platform::BinaryFile& f = file(numfile);
    const size_t slot = static_cast<size_t>(numfile);
    // The box names the system's cause of a failed write (permission denied, a full disk).
    auto report = [&](const RuntimeError& e) {
        showMessage("Errore di lettura tipo " + platform::str(e.number()) + " nel file binario " + nomefile[slot] +
                    " al record " + platform::str(numrecord) + causa(e));
    };
    const double length = lunrecord[slot];
    int64_t position = 0;
    bool positioned = true;  // a failed move is tried again by the write, which then fails too
    try {
        const double exact = length * numrecord - length + 1;
        if (exact > std::numeric_limits<int32_t>::max() || exact < std::numeric_limits<int32_t>::min())
            throw RuntimeError(platform::kOverflow);
        position = platform::toInt32(exact);
        f.seek(position);
    } catch (const RuntimeError& e) {
        report(e);
        positioned = false;
    }
    try {
        // The write names its position itself: after a failed move it is refused as well,
        // rather than landing wherever the file was left. A write that fails part-way (a full
        // disk, a file-size limit) takes back what it wrote: no half record stays in the file.
        if (!positioned) f.seek(position);
        f.writeOrUndo(bufscrittura[slot]);
    } catch (const RuntimeError& e) {
        // The write is over: no other program waits for the file while the box is shown.
        f.unlock();
        report(e);
        return false;
    }
    return true;
}

bool Archivi::bloccaarchivio() {
    const std::string& path = nomefile[static_cast<size_t>(numfile)];
    std::string text = "L'archivio " + path + " e' in uso da un altro programma";
    try {
        const auto giveUp = std::chrono::steady_clock::now() + lockPatience;
        for (;;) {
            platform::BinaryFile& f = file(numfile);
            const auto left = std::max(
                std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now()),
                std::chrono::milliseconds(0));
            if (!waiter().waitFor(waitingLine(path), left, [&] { return f.tryLock(); })) break;
            // While this program waited, another may have put a new file in the file's place (a
            // file renamed over it) and let go: the lock then holds a file that nobody reads under
            // this name any more. The file that the name names now is opened, and locked.
            if (f.isNamedBy(services().drives->resolve(path))) return true;
            f.unlock();
            if (std::chrono::steady_clock::now() >= giveUp) break;
            if (!apriarchivio()) return false;
        }
    } catch (const RuntimeError& e) {
        text = "L'archivio " + path + " non si puo' riservare (errore " + std::to_string(e.number()) + ")";
    }
    services().messageBox->show(text + "\r\nRiprovare tra poco", services().appTitle, platform::MessageButtons::Ok,
                                platform::MessageIcon::Exclamation);
    return false;
}

void Archivi::confermacancella() {
    const platform::MessageAnswer answer = services().messageBox->show(
        "Conferma ", "Cancella dati", platform::MessageButtons::YesNo, platform::MessageIcon::Question);
    risposta = answer == platform::MessageAnswer::Yes ? 6 : 7;
}

bool Archivi::esistefile(const std::string& path) const {
    try {
        std::error_code ec;
        return std::filesystem::is_regular_file(services().drives->resolve(path), ec);
    } catch (const RuntimeError&) {
        return false;
    }
}

void Archivi::aggiungivoce(std::string line) {
    ++numvoci;
    if (voci.size() <= static_cast<size_t>(numvoci)) voci.resize(static_cast<size_t>(numvoci) + 1);
    voci[static_cast<size_t>(numvoci)] = std::move(line);
}

int32_t Archivi::recordsInFile() {
    platform::BinaryFile& f = file(numfile);
    const int64_t length = lunrecord[static_cast<size_t>(numfile)];
    if (!f.isOpen() || length <= 0) return 0;
    try {
        return static_cast<int32_t>(std::min<int64_t>(f.length() / length, std::numeric_limits<int32_t>::max()));
    } catch (const RuntimeError&) {
        return 0;
    }
}

}  // namespace invoiceimport
