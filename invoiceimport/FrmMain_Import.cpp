// The import of the invoice shown in the window: the checks, the scan of the company's queue
// for a free place (refusing an invoice already there), and the 600-character queue record.
#include <cassert>
#include <cstdio>
#include <optional>

#include "invoiceimport/FrmMain.h"
#include "invoiceimport/PackageFiles.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

using platform::MessageIcon;
using platform::RuntimeError;

namespace invoiceimport {

namespace {

constexpr int16_t kRecordLength = 600;
constexpr size_t kKeyLength = 25;
constexpr long long kKeyPosition = 265;
constexpr size_t kUsedLength = 437;  // positions after it hold byte value 0

// A numeric field: the text's leading-number value written without a leading blank, cut or
// filled with blanks on the right to the field's width.
std::string numeric(const std::string& text, size_t width) {
    return platform::fitLeft(platform::numberText(platform::val(text)), static_cast<long long>(width));
}

std::string ordinal(int row) {
    return std::to_string(row) + "^";
}

}  // namespace

void FrmMain::Command1_Click() {
    // A refused or failed import leaves the window as the checks left it. A number too large
    // to read is an unexpected error: it is shown in the error boxes and nothing is written.
    std::optional<WindowState> checked;
    std::optional<RuntimeError> failure;
    try {
        if (!controlli()) return;
        checked = saveWindow();
        if (importa()) return;
    } catch (const RuntimeError& e) {
        failure = e;
    } catch (...) {
        m_archivi.closeFile(9);  // whoever reports it, no other importer waits meanwhile
        throw;
    }
    // The queue, and its lock, are let go before the error boxes wait for the user.
    m_archivi.closeFile(9);
    if (checked) restoreWindow(*checked);
    if (failure) mostraerrore(*failure);
}

bool FrmMain::importa() {
    Archivi& a = m_archivi;
    a.numfile = 9;
    a.nomefile[9] = filecoda(a);
    a.lunrecord[9] = kRecordLength;
    // A queue another importer creates meanwhile is not emptied.
    if (!a.esistefile(a.nomefile[9]) && !a.createIfMissing()) return false;
    if (!a.apriarchivio()) return false;
    // No other importer takes the same free place, nor writes between this scan and this write.
    if (!a.bloccaarchivio()) return false;

    if (Text5.text().size() > kKeyLength) Text5.setText(platform::left(Text5.text(), kKeyLength));
    const std::string key = platform::fitLeft(Text5.text(), kKeyLength);

    // The first record not in use, or the end of the file, is the new record's place; a
    // record in use before it that holds the same key refuses the invoice. A short last
    // record counts as beyond the end and is written over.
    const int32_t records = a.recordsInFile();
    int32_t n = 1;
    for (; n <= records; ++n) {
        a.numrecord = n;
        if (!a.leggirecord()) return false;
        const std::string& record = a.buflettura[9];
        if (record[0] != '$') break;
        if (platform::mid(record, kKeyPosition, kKeyLength) == key) {
            a.file(9).unlock();
            m_desktop.show("Il documento e' gia stato importato !! protocollo n." + platform::str(n) + " \r\n" +
                               "Selezionare altro File Fattura Elettronica",
                           m_archivi.services().appTitle, platform::MessageButtons::Ok, MessageIcon::Critical);
            return false;
        }
    }

    for (const SummaryRowBoxes& row : kSummaryRows)
        if (Tx[row.flag].text().empty()) Tx[row.flag].setText("0");
    a.bufscrittura[9] = componirecord();
    a.numrecord = n;
    if (!a.scrivirecord()) return false;
    a.file(9).unlock();
    // A program that does not lock the queue may have put a new file in its place meanwhile:
    // the record then went into a file that the package no longer reads.
    if (!a.file(9).isNamedBy(m_archivi.services().drives->resolve(a.nomefile[9]))) {
        m_desktop.show(
            "Il documento non e' stato importato: durante la scrittura un altro programma ha sostituito "
            "l'archivio " +
                a.nomefile[9] + "\r\nRiprovare l'importazione",
            m_archivi.services().appTitle, platform::MessageButtons::Ok, MessageIcon::Critical);
        return false;
    }

    m_desktop.show("Documento correttamente importato, protocollo n." + platform::str(n), m_archivi.services().appTitle,
                   platform::MessageButtons::Ok, MessageIcon::None);
    a.closeFile(9);
    for (int i = 1; i <= 89; ++i) Tx[static_cast<size_t>(i)].setText("");
    Text5.setText("");
    Label4 = std::string(kTitle) + " ";
    return true;
}

bool FrmMain::controlli() {
    auto refuse = [&](const std::string& problem, const std::string& action,
                      MessageIcon icon = MessageIcon::Exclamation) {
        avviso(problem, action, icon);
        return false;
    };
    if (platform::val(Text3.text()) < platform::val(platform::mid(Tx[19].text(), 7, 4)))
        return refuse("La fattura selezionata ha una data incompatibile con l'esercizio !",
                      "Controlla ed eventualmente cambia l'anno di gestione nel Menu' Ferravel", MessageIcon::Critical);
    if (platform::val(Text8.text()) == 0)
        return refuse("Non e' stata selezionata alcuna Azienda di contabilita'!",
                      "Premere il pulsante Seleziona Azienda");
    if (Tx[85].text().empty() && acquisto == 0)
        return refuse("Non e' stata specificata la tipologia di Operazione di Vendita!",
                      "Premere il pulsante apposito e seleziona la tipologia");
    if (Tx[87].text().empty() && acquisto == 1)
        return refuse("Non e' stata specificata la tipologia di Operazione di Acquisto!",
                      "Premere il pulsante apposito e seleziona la tipologia");
    if (platform::val(Tx[67].text()) == 0)
        return refuse("Occorre specificare la causale della registrazione contabile!",
                      "Premere il pulsante apposito e seleziona");
    for (const SummaryRowBoxes& row : kSummaryRows) Tx[row.vatCode].setText(platform::trim(Tx[row.vatCode].text()));
    for (int k = 1; k <= 5; ++k) {
        const SummaryRowBoxes& row = kSummaryRows[k - 1];
        if (platform::val(Tx[row.taxable].text()) != 0 && platform::val(Tx[row.account].text()) == 0)
            return refuse("Non e' stato specificato il sottoconto della " + ordinal(k) +
                              " contropartita contabile in presenza di operazioni imponibili!",
                          "Premere il pulsante apposito e selezionare il sottoconto");
    }
    for (int k = 1; k <= 5; ++k) {
        const SummaryRowBoxes& row = kSummaryRows[k - 1];
        if (platform::val(Tx[row.taxable].text()) != 0 && platform::val(Tx[row.vatCode].text()) == 0)
            return refuse(
                "Non e' stato specificato il " + ordinal(k) + " codice Iva in presenza di operazioni imponibili!",
                "Premere il pulsante apposito e selezionare il codice");
    }
    return true;
}

std::string FrmMain::componirecord() {
    // A text field: the box's text trimmed and brought to the field's width, which the box
    // then shows too.
    auto text = [](TextBox& box, size_t width) {
        const std::string field = platform::fitLeft(platform::trim(box.text()), static_cast<long long>(width));
        box.setText(field);
        return field;
    };
    auto number = [this](size_t box, size_t width) { return numeric(Tx[box].text(), width); };

    std::string r = "$";
    r += number(67, 3);
    r += text(Tx[71], 45);
    r += number(69, 6);
    // The document date as ddmmyy with its zeros; a box not holding dd/mm/yyyy gives what
    // its pieces hold, the field filled with blanks.
    const std::string& date = Tx[19].text();
    r += platform::fitLeft(platform::mid(date, 1, 2) + platform::mid(date, 4, 2) + platform::mid(date, 9, 2), 6);
    r += number(82, 6);
    r += text(Tx[0], 3);
    r += text(Tx[20], 14);
    r += text(Tx[89], 3);
    r += text(Tx[70], 4);
    r += number(83, 12);
    for (const SummaryRowBoxes& row : kSummaryRows) {
        r += number(row.vatCode, 3);
        r += number(row.flag, 1);
        r += number(row.taxable, 12);
        r += number(row.tax, 12);
        r += number(row.account, 4);
    }
    r += numeric(std::to_string(acquisto), 1);
    r += platform::fitLeft(Text5.text(), kKeyLength);
    const platform::LocalDateTime today = m_archivi.services().clock->now();
    char date10[16];
    std::snprintf(date10, sizeof date10, "%02d-%02d-%04d", today.month, today.day, today.year);
    r += platform::fitLeft(date10, 10);
    r += "0";
    r += number(85, 2);
    r += number(87, 2);
    // The counterparty: the buyer of a sale, the seller of a purchase.
    const bool sale = acquisto != 1;
    r += text(Tx[sale ? 9 : 1], 11);
    r += text(Tx[sale ? 16 : 2], 16);
    r += text(Tx[sale ? 11 : 3], 34);
    r += text(Tx[sale ? 12 : 4], 26);
    r += text(Tx[sale ? 13 : 5], 5);
    r += text(Tx[sale ? 14 : 6], 24);
    r += text(Tx[sale ? 15 : 7], 2);
    r += "0000";
    r += "00000";
    r += number(95, 6);
    assert(r.size() == kUsedLength);
    r.resize(kRecordLength, '\0');
    return r;
}

}  // namespace invoiceimport
