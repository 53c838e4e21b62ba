// The accounting values proposed once an invoice has been read: every proposal lands in a box
// of the window, where the user can still change it.
#include <algorithm>
#include <cmath>

#include "invoiceimport/FrmMain.h"
#include "invoiceimport/PackageFiles.h"
#include "invoiceimport/Raccordo.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

using platform::RuntimeError;

namespace invoiceimport {

namespace {

constexpr int kChartSearchRecords = 6000;  // chart records the account search reads at most
constexpr size_t kTotalWidth = 12;         // the document total's box and queue field

}  // namespace

void FrmMain::proponivalori() {
    try {
        // Withholding: into the first row whose amounts add up to 0, as a negative taxable.
        if (platform::val(Tx[21].text()) != 0) {
            for (const SummaryRowBoxes& row : kSummaryRows) {
                if (platform::val(Tx[row.tax].text()) + platform::val(Tx[row.taxable].text()) == 0) {
                    Tx[row.taxable].setText("-" + Tx[21].text());
                    Tx[row.description].setText("Ritenuta Irpef");
                    break;
                }
            }
        }

        double total = 0;
        for (const SummaryRowBoxes& row : kSummaryRows) {
            total += platform::val(Tx[row.taxable].text());
            total += platform::val(Tx[row.tax].text());
        }
        std::string text = platform::numberText(total);
        if (std::trunc(total) == total) text += ".00";
        // Too long for its box and field, or written with an exponent: no total to propose.
        if (text.size() > kTotalWidth || text.find('E') != std::string::npos) throw RuntimeError(platform::kOverflow);
        Tx[83].setText(platform::fitLeft(text, kTotalWidth));

        for (const SummaryRowBoxes& row : kSummaryRows) {
            if (Tx[row.vatCode].text() != "0.00") continue;
            Tx[row.vatCode].setText("");
            // A Natura without a description (N5, N6, N2.1, none) leaves the row's
            // description empty rather than taking the text of another row.
            testo.clear();
            valore = static_cast<double>(row.natura);
            descrizionenatura();
            Tx[row.description].setText(testo);
        }

        Tx[82].setText(Tx[20].text());
        const std::string& date = Tx[19].text();
        Tx[69].setText(platform::mid(date, 1, 2) + platform::mid(date, 4, 2) + platform::mid(date, 9, 2));
        if (platform::val(Tx[95].text()) == 0) Tx[95].setText(Tx[69].text());

        // Document kind and side: each rule that holds overwrites what an earlier one set.
        const std::string& type = Tx[17].text();
        auto kind = [&](const char* text, const char* code, int side) {
            Tx[66].setText(text);
            Tx[67].setText(code);
            acquisto = side;
        };
        if (type == "TD01") kind("Fattura Emessa", "1", 0);
        if (type == "TD06") kind("Parcella", "1", 0);
        if (Tx[1].text() == Text2.text() || Tx[2].text() == Text4.text()) {
            kind("Fattura Emessa", "1", 0);
            if (type == "TD04") kind("Ns.Nota Credito", "2", 0);
        } else if (Tx[9].text() == Text2.text() || Tx[16].text() == Text2.text()) {
            kind("Fattura Acquisti", "3", 1);
            if (type == "TD04") kind("Vs.Nota Credito", "4", 1);
        }

        leggiraccordo();

        if (acquisto == 0) {
            Tx[85].setText("0");
            Tx[86].setText("Normale operazione di vendita");
        } else if (acquisto == 1) {
            Tx[87].setText("3");
            Tx[88].setText("Acquisti per la rivendita/prod.beni e servizi");
        }

        cercacliente();
    } catch (const RuntimeError& e) {
        mostraerrore(e);
    }
    Tx[71].setText(Tx[84].text() + std::string(11, ' '));
    m_archivi.closeFile(7);
}

void FrmMain::leggiraccordo() {
    Archivi& a = m_archivi;
    const std::string path = fileraccordo(a);
    if (!a.esistefile(path)) return;
    a.numfile = 8;
    a.nomefile[8] = path;
    a.lunrecord[8] = Raccordo::kRecordLength;
    a.apriarchivio();
    a.numrecord = 1;
    // A table never saved (an empty file, or no "$") proposes nothing, without a message.
    const bool saved = a.recordsInFile() >= 1 && a.leggirecord() && platform::left(a.buflettura[8], 1) == "$";
    const std::string record = saved ? a.buflettura[8] : std::string();
    a.closeFile(8);
    if (!saved) return;
    const std::string& kindText = Tx[67].text();
    if (kindText.size() != 1 || kindText[0] < '1' || kindText[0] > '4') return;
    const int k = kindText[0] - '0';
    const std::string code = platform::mid(record, Raccordo::codePosition(k), 3);
    const std::string account = platform::mid(record, Raccordo::accountPosition(k), 4);
    if (platform::val(code) > 0) Tx[67].setText(code);
    // The counter-account goes to every row with a taxable amount, the withholding row
    // included: the import refuses such a row without one.
    if (platform::val(account) > 0) {
        for (const SummaryRowBoxes& row : kSummaryRows)
            if (platform::val(Tx[row.taxable].text()) != 0) Tx[row.account].setText(account);
    }
}

void FrmMain::cercacliente() {
    Archivi& a = m_archivi;
    a.numfile = 7;
    a.lunrecord[7] = 500;
    a.nomefile[7] = pianodeiconti();
    a.apriarchivio();
    const bool sale = acquisto == 0;
    const std::string& key = sale ? Tx[16].text() : Tx[1].text();
    const int32_t last = std::min(kChartSearchRecords, a.recordsInFile());
    for (int32_t n = 1; n <= last; ++n) {
        a.numrecord = n;
        if (!a.leggirecord()) continue;
        const std::string& record = a.buflettura[7];
        const unsigned char kind = static_cast<unsigned char>(record[61]);
        if (record[0] != '$' || kind == 0 || (kind == 2 && sale) || (kind == 1 && !sale)) continue;
        const unsigned char identifier = static_cast<unsigned char>(record[75]);
        const bool match = (identifier == 0 && platform::mid(record, 88, 16) == key) ||
                           (identifier == 1 && platform::mid(record, 88, 11) == key);
        if (!match) continue;
        Tx[84].setText(platform::mid(record, 4, 34));
        Tx[70].setText(" " + std::to_string(n));
        return;
    }
    Tx[84].setText("Codice inesistente");
    Tx[70].setText("");
}

}  // namespace invoiceimport
