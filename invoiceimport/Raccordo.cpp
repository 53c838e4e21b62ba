#include "invoiceimport/Raccordo.h"

#include "invoiceimport/PackageFiles.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace invoiceimport {

Raccordo::Raccordo(Archivi& archivi, FormHost& host) : m_archivi(archivi), m_host(host) {}

void Raccordo::Form_Load() {
    Archivi& a = m_archivi;
    a.numfile = 1;
    a.nomefile[1] = fileraccordo(a);
    a.lunrecord[1] = kRecordLength;
    if (!a.esistefile(a.nomefile[1])) a.creaarchivio();
    a.apriarchivio();
    a.numrecord = 1;
    // A table not saved yet (a new, empty file, or a record without "$") shows empty boxes;
    // an empty file is recognised by its length, so first use shows no read failure.
    std::string record(kRecordLength, ' ');
    if (a.recordsInFile() >= 1 && a.leggirecord() && platform::left(a.buflettura[1], 1) == "$")
        record = a.buflettura[1];
    // A field of blanks only shows as an empty box, so that a code typed into it is kept whole.
    auto shown = [](std::string field) { return platform::trim(field).empty() ? std::string() : field; };
    for (int k = 1; k <= kKinds; ++k) {
        Tx[static_cast<size_t>(k)].setText(shown(platform::mid(record, codePosition(k), 3)));
        Tx[static_cast<size_t>(k + 4)].setText("");
        Tx[static_cast<size_t>(k + 8)].setText(shown(platform::mid(record, accountPosition(k), 4)));
    }
    a.closeFile(1);
}

void Raccordo::sceglicausale(int kind) {
    if (kind < 1 || kind > kKinds) return;
    elencocausali(m_archivi);
    m_host.showModal(Form::Scrol);
    if (m_archivi.esitoselezione != 0) return;
    const std::string& line = m_archivi.vocescelta;
    TextBox& code = Tx[static_cast<size_t>(kind)];
    TextBox& description = Tx[static_cast<size_t>(kind + 4)];
    description.setText(platform::mid(line, 3, 13));
    code.setText(platform::left(line, 3));
    if (platform::val(code.text()) > 9) description.setText(platform::mid(line, 4, 14));
}

void Raccordo::Command5_Click() {
    Archivi& a = m_archivi;
    a.numfile = 1;
    a.nomefile[1] = fileraccordo(a);
    a.lunrecord[1] = kRecordLength;
    a.apriarchivio();
    a.numrecord = 1;
    std::string record = "$";
    for (int k = 1; k <= kKinds; ++k) record += platform::fitRight(Tx[static_cast<size_t>(k)].text(), 3);
    for (int k = 1; k <= kKinds; ++k) record += platform::fitRight(Tx[static_cast<size_t>(k + 8)].text(), 4);
    record += " ";
    a.bufscrittura[1] = record;
    a.scrivirecord();
    a.closeAll();
}

}  // namespace invoiceimport
