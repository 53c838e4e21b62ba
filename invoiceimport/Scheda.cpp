#include "invoiceimport/Scheda.h"

#include <cstdio>

#include "invoiceimport/PackageFiles.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace invoiceimport {

namespace {
constexpr int16_t kRecordLength = 600;

// A number filled with "0" on the left to `width` digits (more digits stay).
std::string zeroFilled(std::string text, size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}
}  // namespace

Scheda::Scheda(Archivi& archivi) : m_archivi(archivi) {}

std::string Scheda::riga(const std::string& record, int32_t number) {
    auto field = [&](long long position, long long length) { return platform::mid(record, position, length); };
    const bool purchase = platform::val(field(264, 1)) == 1;
    const bool processed = platform::val(field(300, 1)) == 1;
    std::string line = zeroFilled(std::to_string(number), 4);
    line += " " + field(2, 3);
    line += purchase ? "Registro Acquisti" : "Fatture Emesse   ";
    line += "  " + field(56, 2) + "/" + field(58, 2) + "/" + field(60, 2);
    line += "   " + field(62, 6);
    line += "   " + field(92, 12);
    line += " " + field(332, 34);
    line += " " + field(305, 11);
    line += " " + field(265, 25);
    line += " " + field(290, 10);
    line += std::string(10, ' ') + (processed ? "Elaborata" : "In attesa");
    line += std::string(10, ' ') + zeroFilled(platform::trim(field(427, 5)), 5);
    return line;
}

bool Scheda::apricoda() {
    Archivi& a = m_archivi;
    a.percorso = filecoda(a);
    a.numfile = 1;
    a.nomefile[1] = a.percorso;
    a.lunrecord[1] = kRecordLength;
    return a.apriarchivio();
}

void Scheda::Form_Load() {
    Archivi& a = m_archivi;
    a.suffissoesercizio = "." + platform::mid(a.esercizio, 2, 3);
    m_lines.clear();
    apricoda();
    // The list ends at the first record not in use, or at the end of the file.
    const int32_t records = a.recordsInFile();
    for (int32_t n = 1; n <= records; ++n) {
        a.numrecord = n;
        if (!a.leggirecord() || a.buflettura[1][0] != '$') break;
        m_lines.push_back(riga(a.buflettura[1], n));
    }
    a.closeFile(1);
}

bool Scheda::Command19_Click(int selected) {
    // Without a selected line there is no record to delete.
    if (selected < 0 || static_cast<size_t>(selected) >= m_lines.size()) return false;
    Archivi& a = m_archivi;
    apricoda();
    const int32_t number = selected + 1;
    a.numrecord = number;
    a.showMessage("Hai selezionato il record n." + platform::str(number));
    a.confermacancella();
    if (a.risposta != 6) return false;
    a.bufscrittura[1] = "$" + std::string(kRecordLength - 1, 'X');
    // The record is overwritten while no importer scans or writes the queue.
    if (!a.bloccaarchivio()) return false;
    const bool written = a.scrivirecord();
    a.closeFile(1);
    // A record that could not be written has been reported, and is not announced as deleted.
    if (written)
        a.services().messageBox->show("Hai cancellato il Record n." + platform::str(number) + " \r\n" +
                                          "Puoi selezionare altro record da cancellare",
                                      a.services().appTitle, platform::MessageButtons::Ok,
                                      platform::MessageIcon::Critical);
    return true;
}

void Scheda::Command2_Click() {
    m_archivi.closeAll();
}

}  // namespace invoiceimport
