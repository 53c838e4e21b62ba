// The company selection and the lookup buttons beside the boxes: each builds a list in voci,
// shows it in scrol or scrol2, and copies fixed character ranges of the confirmed line.
#include <algorithm>

#include "invoiceimport/FrmMain.h"
#include "invoiceimport/PackageFiles.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

namespace invoiceimport {

namespace {

// Each number from 1 up to this one is tried through fileazienda; a number whose file does not
// exist is skipped without a message.
constexpr int kCompanies = 499;      // company numbers looked for
// Records past this one are never listed, however many the chart file holds.
constexpr int kChartRecords = 8000;  // chart records the account lists read at most

// Each line's first two characters are the code that tipooperazione copies, and its text from
// position 4 is the description: "0 =Normale operazione di vendita" gives "0 " and "Normale
// operazione di vendita".
const std::vector<const char*> kSalesOperations = {
    "0 =Normale operazione di vendita",     "1 =Cessioni beni ammortizzabili/passaggi interni",
    "2 =Cessioni ad operatori Sammarinesi", "3 =Cessioni intracomunitarie",
    "4 =Cessioni con iva sospesa",          "5 =Cessioni Split Payment",
    "8 =Cessioni art.17,comma 6, lett.A",   "9 =Cessioni art.17,comma 6, lett.A/bis",
    "10=Cessioni art.17,comma 6, lett.B",   "11=Cessioni art.17,comma 6, lett.C",
};
// Same layout as the sales list; the chosen code goes to Tx[87] and the description to Tx[88].
const std::vector<const char*> kPurchaseOperations = {
    "0 =Altri acquisti ed importazioni",
    "1 =Acquisti di beni ammortizzabili",
    "2 =Acquisti di beni non ammortizzabili",
    "3 =Acquisti per la rivendita/prod.beni e servizi",
    "4 =Acq.intracomunitari Art.40 c,4bis,5,6,8, DL 331/93",
    "5 =Acquisti Art.17 c.3 Op.art.74",
    "6 =Acquisti da agricoltori esonerati",
    "7 =S.MARINO Acquisti senza pagamento IVA",
    "8 =S.MARINO Acquisti con pagamento IVA",
    "21=Acquisti servizi art.17,comma 6 lett.A",
    "22=Acquisti servizi art.17,comma 6 lett.A/bis",
    "23=Acquisti servizi art.17,comma 6 lett.B",
    "24=Acquisti servizi art.17,comma 6 lett.C",
};
// Code in the first three characters and a blank, as codiceiva expects: "22  ALIQUOTA IVA" gives
// code "22 " and the description from position 5.
constexpr const char* kFixedVatCodes[] = {
    "4   ALIQUOTA IVA",        "5   ALIQUOTA IVA",        "10  ALIQUOTA IVA",         "22  ALIQUOTA IVA",
    "304 IVA INDETRAIBILE 4%", "305 IVA INDETRAIBILE 5%", "310 IVA INDETRAIBILE 10%", "322 IVA INDETRAIBILE 22%",
};

}  // namespace

void FrmMain::Command4_Click() {
    selezionaazienda();
}

// Each listed line is the company number right-aligned in three characters, a blank, then 34
// characters of record 1 from position 3; the confirmed line's first three characters become Text8
// and codazienda.
void FrmMain::selezionaazienda() {
    Archivi& a = m_archivi;
    a.numvoci = 0;
    bool opened = false;
    for (int n = 1; n <= kCompanies; ++n) {
        a.percorso = fileazienda(a, n);
        if (!a.esistefile(a.percorso)) continue;
        a.numfile = 1;
        a.nomefile[1] = a.percorso;
        a.lunrecord[1] = 600;
        a.apriarchivio();
        opened = true;
        a.numrecord = 1;
        // A record that cannot be read is reported and lists nothing: the buffer still
        // holds the company before it.
        if (a.leggirecord() && platform::left(a.buflettura[1], 1) == "$")
            a.aggiungivoce(platform::fitRight(std::to_string(n), 3) + " " + platform::mid(a.buflettura[1], 3, 34));
    }
    // The file is closed only if at least one company file was opened.
    if (opened) a.closeFile(1);

    if (!mostralista(Form::Scrol)) return;
    const std::string line = a.vocescelta;
    Text8.setText(platform::left(line, 3));
    Text1.setText(platform::trim(platform::mid(line, 5, 30)));
    a.codazienda = platform::trim(Text8.text());

    // The chosen company's record 1 is read again for its name and identifiers.
    a.numfile = 1;
    a.nomefile[1] = fileazienda(a, static_cast<int>(platform::val(a.codazienda)));
    a.lunrecord[1] = 600;
    a.apriarchivio();
    a.numrecord = 1;
    if (a.leggirecord()) {
        const std::string& record = a.buflettura[1];
        Label4 += " " + platform::mid(record, 3, 34);
        // proponivalori compares Text2 and Text4 with the parties' identifiers read from the
        // invoice to decide whether it is a sale or a purchase.
        Text2.setText(platform::mid(record, 150, 11));
        Text4.setText(platform::mid(record, 134, 16));
    }
    a.numrecord = 10;
    // A file without a tenth record is reported; its chart is then taken for a per-year one
    // rather than reading the kind out of record 1.
    const bool kindRead = a.leggirecord();
    const std::string kind = kindRead ? platform::mid(a.buflettura[1], 178, 1) : std::string();
    // tipopianoconti keeps the byte's value, not a digit it may spell, and pianodeiconti passes it
    // to filepianoconti to pick the chart file.
    tipopianoconti = kind.empty() ? 0 : static_cast<unsigned char>(kind[0]);
    a.closeFile(1);
}

bool FrmMain::aziendascelta() {
    if (platform::val(Text8.text()) != 0) return true;
    avviso("Non e' stata selezionata alcuna Azienda di contabilita'!", "Premere il pulsante Seleziona Azienda");
    return false;
}

// True only when the modal list ended with esitoselezione 0.
bool FrmMain::mostralista(Form form) {
    m_host.showModal(form);
    return m_archivi.esitoselezione == 0;
}

std::string FrmMain::pianodeiconti() const {
    return filepianoconti(m_archivi, tipopianoconti);
}

// The lines list the chart records whose byte at index 61 equals kind: the record number
// left-aligned in four characters, a blank, then 34 characters from position 4. A record that
// cannot be read is skipped. The result is true even when the user cancels, so callers check
// esitoselezione themselves.
bool FrmMain::elencoconti(int kind) {
    if (!aziendascelta()) return false;
    Archivi& a = m_archivi;
    a.numfile = 7;
    a.lunrecord[7] = 500;
    a.nomefile[7] = pianodeiconti();
    a.apriarchivio();
    a.numvoci = 0;
    const int32_t last = std::min(kChartRecords, a.recordsInFile());
    for (int32_t n = 1; n <= last; ++n) {
        a.numrecord = n;
        if (!a.leggirecord()) continue;
        const std::string& record = a.buflettura[7];
        if (record[0] != '$' || static_cast<unsigned char>(record[61]) != kind) continue;
        a.aggiungivoce(platform::fitLeft(std::to_string(n), 4) + " " + platform::mid(record, 4, 34));
    }
    a.closeFile(7);
    m_host.showModal(Form::Scrol2);
    return true;
}

bool FrmMain::elencosottoconti() {
    return elencoconti(0);
}

void FrmMain::elencoventilazione() {
    Archivi& a = m_archivi;
    a.numvoci = 0;
    a.aggiungivoce("0 = Operazione esclusa dalla Ventilazione Corrispettivi");
    a.aggiungivoce("1 = Operazione che rientra nel Monte Acquisti per la Ventilazione dei Corrispettivi");
    m_host.showModal(Form::Scrol);
}

// Codes 201 to 215 take 14 characters from 15-character slots: code 201 reads from position 2, 202
// from 17, and 215 from 212.
void FrmMain::elencocodiciiva() {
    Archivi& a = m_archivi;
    a.numvoci = 0;
    const std::string path = cartellacoge(a) + "peivg";
    // The fifteen codes of the package's table come from its first record; without the table
    // (or with a record that cannot be read) only the fixed codes are offered.
    if (a.esistefile(path)) {
        a.numfile = 8;
        a.nomefile[8] = path;
        a.lunrecord[8] = 600;
        a.apriarchivio();
        a.numrecord = 1;
        if (a.leggirecord()) {
            const std::string record = a.buflettura[8];
            for (int i = 1; i <= 15; ++i)
                a.aggiungivoce(std::to_string(200 + i) + " " + platform::mid(record, 15 * i - 13, 14));
        }
        a.closeFile(8);
    }
    for (const char* line : kFixedVatCodes) a.aggiungivoce(line);
    m_host.showModal(Form::Scrol);
}

void FrmMain::descrizionenatura() {
    // valore selects the box; .at throws for an index outside Tx.
    const std::string& code = Tx.at(static_cast<size_t>(valore)).text();
    // Only these four whole codes set testo; any other code, "N2.1" included, leaves testo as the
    // caller left it.
    if (code == "N1") testo = "Escluse Art.15";
    if (code == "N2") testo = "Non soggette";
    if (code == "N3") testo = "Non Imponibili";
    if (code == "N4") testo = "Esesenti";
}

// row indexes kSummaryRows from 0 to 4. Record 12's line is "12  " + " " + name, so the first four
// characters are the account and the name starts at position 6.
void FrmMain::contropartita(int row) {
    if (!elencosottoconti() || m_archivi.esitoselezione != 0) return;
    const std::string& line = m_archivi.vocescelta;
    Tx[kSummaryRows[row].account].setText(platform::left(line, 4));
    Tx[kSummaryRows[row].description].setText(platform::mid(line, 6, 34));
}

void FrmMain::codiceiva(int row) {
    elencocodiciiva();
    if (m_archivi.esitoselezione != 0) return;
    const std::string& line = m_archivi.vocescelta;
    Tx[kSummaryRows[row].vatCode].setText(platform::left(line, 3));
    Tx[kSummaryRows[row].description].setText(platform::mid(line, 5, 14));
}

void FrmMain::ventilazione(int row) {
    elencoventilazione();
    if (m_archivi.esitoselezione != 0) return;
    Tx[kSummaryRows[row].flag].setText(platform::left(m_archivi.vocescelta, 1));
}

// The code box gets two characters, so a code such as "10" fits, and a one-digit code keeps its
// trailing blank.
void FrmMain::tipooperazione(const std::vector<const char*>& lines, int codeBox, int descriptionBox) {
    Archivi& a = m_archivi;
    a.numvoci = 0;
    for (const char* line : lines) a.aggiungivoce(line);
    if (!mostralista(Form::Scrol)) return;
    Tx[static_cast<size_t>(codeBox)].setText(platform::left(a.vocescelta, 2));
    Tx[static_cast<size_t>(descriptionBox)].setText(platform::mid(a.vocescelta, 4, 50));
}

// The counter-account buttons map to summary rows 0 to 4 in the order Command10, 5, 6, 7, 8.
void FrmMain::Command10_Click() {
    contropartita(0);
}
void FrmMain::Command5_Click() {
    contropartita(1);
}
void FrmMain::Command6_Click() {
    contropartita(2);
}
void FrmMain::Command7_Click() {
    contropartita(3);
}
void FrmMain::Command8_Click() {
    contropartita(4);
}

// The VAT-code buttons map to rows 0 to 4 in the order Command9, 11, 12, 13, 14.
void FrmMain::Command9_Click() {
    codiceiva(0);
}
void FrmMain::Command11_Click() {
    codiceiva(1);
}
void FrmMain::Command12_Click() {
    codiceiva(2);
}
void FrmMain::Command13_Click() {
    codiceiva(3);
}
void FrmMain::Command14_Click() {
    codiceiva(4);
}

// The exclusion-flag buttons map to rows 0 to 4 in the order Command20 to Command24; the flag box
// gets "0" or "1".
void FrmMain::Command20_Click() {
    ventilazione(0);
}
void FrmMain::Command21_Click() {
    ventilazione(1);
}
void FrmMain::Command22_Click() {
    ventilazione(2);
}
void FrmMain::Command23_Click() {
    ventilazione(3);
}
void FrmMain::Command24_Click() {
    ventilazione(4);
}

void FrmMain::Command15_Click() {
    elencocausali(m_archivi);
    if (!mostralista(Form::Scrol)) return;
    const std::string& line = m_archivi.vocescelta;
    Tx[68].setText(platform::mid(line, 3, 13));
    Tx[67].setText(platform::left(line, 3));
    // A code above 9 moves the description one position right and makes it one character longer:
    // code 12 reads 14 characters from position 4 instead of 13 from position 3.
    if (platform::val(Tx[67].text()) > 9) Tx[68].setText(platform::mid(line, 4, 14));
}

void FrmMain::Command17_Click() {
    tipooperazione(kSalesOperations, 85, 86);
}

void FrmMain::Command18_Click() {
    tipooperazione(kPurchaseOperations, 87, 88);
}

void FrmMain::Command27_Click() {
    const double code = platform::val(Tx[67].text());
    // Causali 1 and 2 list kind-1 records, and 3 and 4 list kind-2 records: the kinds cercacliente
    // accepts for a sale and for a purchase. Any other causale lists kind 0.
    const int kind = code == 1 || code == 2 ? 1 : code == 3 || code == 4 ? 2 : 0;
    if (!elencoconti(kind)) return;
    // The box follows the dialog whatever its outcome: Annulla empties it.
    Tx[70].setText(m_archivi.esitoselezione == 0 ? platform::left(m_archivi.vocescelta, 4) : std::string());
}

}  // namespace invoiceimport
