#include "recordfile/Archivi.h"

#include <cmath>
#include <limits>

#include "platform/Numbers.h"
#include "platform/RuntimeError.h"

using platform::RuntimeError;

namespace recordfile {

Archivi::Archivi(platform::Services services) : m_services(std::move(services)) {}

size_t Archivi::slotIndex(int slot) {
    if (slot < 0 || slot >= kSlots) throw RuntimeError(platform::kSubscriptOutOfRange);
    return static_cast<size_t>(slot);
}

platform::BinaryFile& Archivi::file(int slot) {
    return m_files[slotIndex(slot)];
}

std::string Archivi::waitingLine(const std::string& path) {
    return " " + platform::waitingForFileLine(path);  // the status bar's texts start with a blank
}

void Archivi::releaseLocks() {
    for (platform::BinaryFile& f : m_files) f.unlock();
}

void Archivi::showMessage(const std::string& text) {
    releaseLocks();
    m_services.messageBox->show(text, m_services.appTitle, platform::MessageButtons::Ok, platform::MessageIcon::None);
}

void Archivi::closeFile(int slot) {
    try {
        file(slot).close();
    } catch (const RuntimeError&) {
        // Closing reports nothing: the bytes already written stay as they are.
    }
}

void Archivi::closeAll() {
    for (int i = 0; i < kSlots; ++i) closeFile(i);
}

bool Archivi::apriarchivio() {
    const size_t slot = slotIndex(numfile);
    const std::string& path = nomefile[slot];
    auto report = [&](const RuntimeError& e) {
        showMessage("Errore tipo " + platform::str(e.number()) + " nell'apertura del  file binario" + path);
    };
    try {
        m_files[slot].close();
    } catch (const RuntimeError& e) {
        report(e);
    }
    try {
        // The open runs aside: a file server may hold it up until another client lets go.
        const std::filesystem::path resolved = m_services.drives->resolve(path);
        platform::BinaryFile opened;
        m_waiter->runAside(waitingLine(path), [&] { opened.open(resolved, platform::OpenMode::ReadWrite); });
        m_files[slot] = std::move(opened);
    } catch (const RuntimeError& e) {
        report(e);
        return false;
    }
    return true;
}

bool Archivi::leggirecord() {
    const size_t slot = slotIndex(numfile);
    const int64_t length = lunrecord[slot];
    auto report = [&](const RuntimeError& e) {
        showMessage("Errore di lettura tipo " + platform::str(e.number()) + " nel file binario " + nomefile[slot] +
                    " al record " + platform::str(numrecord));
    };
    platform::BinaryFile& f = m_files[slot];
    // A record read after a failed move comes from the wrong place: the read counts as failed.
    bool moved = true;
    try {
        // 64-bit arithmetic: a 16-bit product would overflow from the 26th record of 1300 bytes.
        int64_t position = static_cast<int64_t>(numrecord) * length - length + 1;
        if (position > std::numeric_limits<int32_t>::max() || position < std::numeric_limits<int32_t>::min())
            throw RuntimeError(platform::kOverflow);
        f.seek(position);
    } catch (const RuntimeError& e) {
        report(e);
        moved = false;
    }
    try {
        if (length < 0) throw RuntimeError(platform::kInvalidCall);
        buflettura[slot] = f.read(static_cast<size_t>(length));
    } catch (const RuntimeError& e) {
        report(e);
        return false;
    }
    return moved;
}

void Archivi::arrotonda() {
    importo = importo * 1000.0;
    importo = std::floor(importo + 0.499);
    importo = importo / 1000.0;
    importo = importo * 100.0;
    importo = std::floor(importo + 0.499);
    importo = importo / 100.0;
    if (!std::isfinite(importo)) throw RuntimeError(platform::kOverflow);
}

}  // namespace recordfile
