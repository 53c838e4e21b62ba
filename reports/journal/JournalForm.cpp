/*
 * Prints the general journal from its fixed-width export. load cuts record 1 into the header
 * fields and reads the first operation. stampamodulo then runs a small state machine in which each
 * step returns the next one. A page start draws the header and the totals brought forward; an
 * operation prints its first line, then one line per further account group until an account reads
 * 0, and then the next record is read. lineOf adds each printed line to totaledare and
 * totaleavere, which every page foot and the closing foot print; cambiopagina is the only link
 * between a full page and the step that resumes after its header.
 */
#include "reports/journal/JournalForm.h"

#include <cmath>

#include "platform/Text.h"
#include "reports/common/AmountFormat.h"
#include "reports/journal/JournalLayout.h"

namespace journal {

namespace {
constexpr const char* kExportPath = "C:\\qorn\\giod.tmp";
constexpr int16_t kRecordLength = 1000;
// Body row n lies at kRowTop + kRowPitch * n: row 0 at 3.1, just under the header's last rule at
// 2.9, and row 10 at 6.1.
constexpr double kRowTop = 3.1;
constexpr double kRowPitch = 0.3;

// Turns a cent count back into text with the same formatter as the line amounts, for the totals
// columns.
std::string amount(int64_t cents) {
    return reports::formattaimportomigliaia(reports::splitCents(cents));
}
}  // namespace

JournalForm::JournalForm(reports::ReportEnvironment environment)
    : session(reports::captioned(std::move(environment), "Darvel"), "darvel"),
      pages(session, kLastRow),
      campo(session.archivi.campo),
      testata(session.archivi.testata) {}

int JournalForm::run() {
    return session.run([&] { load(); }, [&] { return stampamodulo(); });
}

void JournalForm::load() {
    session.leggiunita();
    // Every rule on the page is this one 153-character string.
    separatore = std::string(153, '-');
    pages.pagina = 0;
    session.openExport(kExportPath, kRecordLength);
    session.checkRecords();
    session.readRecord(1);
    session.cut(headerLayout(), testata);
    pages.startAfter(reports::required(session.value(testata, 15)));
    // The brought-forward totals pass through the plain amount format, which rounds them to cents.
    for (int n : {18, 19}) testata[static_cast<size_t>(n)] = session.amountText(testata, n, reports::formattaimporto);
    // The totals are read back as whole cents from the reformatted text, so the running sums start
    // from the rounded brought-forward values.
    totaledare = reports::required(session.cents(testata, 18));
    totaleavere = reports::required(session.cents(testata, 19));
    // Field 22 is the number of the last record, held as a double; leggearchivio compares each
    // next record with it.
    m_lastRecord = reports::required(session.count(testata, 22));
    // The first operation is read before any printing, so the first page start can tell an empty
    // journal, which goes straight to EndOfJournal, from one with operations.
    operazione = leggearchivio();
}

bool JournalForm::leggearchivio() {
    // The record count is tested before the read: the record after the last is never read.
    const int32_t next = session.archivi.numrecord + 1;
    // Example: with a last record of 40 and numrecord at 40, next is 41, so nothing is read and
    // numrecord is left at 41.
    if (next > m_lastRecord) {
        session.archivi.numrecord = next;
        return false;
    }
    // The export is opened again before the read when slot 6 is found closed.
    if (!session.archivi.file(6).isOpen()) session.openExport(kExportPath, kRecordLength);
    if (!session.readRecord(next)) {
        // Operations are records 2 to the header's last record.
        session.listingStopped(next, 0, next - 2, std::floor(m_lastRecord) - 1);
        return false;
    }
    session.cut(operationLayout(), campo);
    // All eleven account codes are right-aligned to the 5 characters of their field, including
    // those of lines the operation does not use.
    for (int g = 0; g <= 10; ++g) {
        std::string& account = campo[static_cast<size_t>(accountFields(g).account)];
        account = reports::allineadestra(account, 5);
    }
    return true;
}

int JournalForm::stampamodulo() {
    session.openDocument("Giornale ", testata[1]);
    pages.templatePath = reports::ListingPages::templateOn(session.archivi.unita);
    // Every run begins with a page start, and the loop ends only after EndOfJournal has closed the
    // document.
    Step step = Step::PageStart;
    while (step != Step::Done) {
        switch (step) {
            case Step::PageStart:
                step = intestazionepagina();
                break;
            case Step::FirstLine:
                step = primariga();
                break;
            case Step::NextGroup:
                step = gruppoSuccessivo();
                break;
            case Step::EndOfOperation:
                step = fineoperazione();
                break;
            case Step::EndOfJournal:
                finegiornale();
                step = Step::Done;
                break;
            case Step::Done:
                break;
        }
    }
    return status;
}

void JournalForm::drawRow(float x, double y, const std::string& text) {
    session.drawText(x, static_cast<float>(y), text);
}

void JournalForm::drawTotals(double y) {
    drawRow(23.9f, y, amount(totaledare));
    drawRow(26.7f, y, amount(totaleavere));
}

// Draws the header rows from 0 to 2.9 with the carried totals at 2.6, then picks the next step:
// after a page break it resumes with the next account group; otherwise it goes to the operation's
// first line or, when there is none, straight to the journal's end.
JournalForm::Step JournalForm::intestazionepagina() {
    pages.beginPage();
    const auto& h = testata;
    drawRow(0.6f, 0, h[1]);
    drawRow(9, 0, "Attivita' " + h[2]);
    drawRow(14, 0, " Codice " + h[3] + "   Partita iva " + h[8] + "   Cod.Fiscale " + h[9] + "    ");
    drawRow(0.6f, 0.4,
            "Sede " + platform::trimRight(h[4]) + "  " + platform::trimRight(h[5]) + " Cap " + h[6] + " " + h[7]);
    drawRow(0.6f, 0.8, "Periodo " + platform::trimRight(h[10]) + " " + platform::trimRight(h[13]));
    session.setFont(10);
    drawRow(10, 1.4, h[11]);
    session.setFont(7);
    drawRow(24, 1.4, pages.pageNumberText(h[13]));
    session.setFont(9);
    drawRow(0.6f, 1.7, separatore);
    drawRow(0.6f, 2.0, columnHeading(h[14]));
    drawRow(0.6f, 2.3, separatore);
    drawRow(19.5f, 2.6, "RIPORTO TOTALI");
    drawTotals(2.6);
    drawRow(0.6f, 2.9, separatore);
    pages.riga = 0;
    session.setFont(9);
    // Only rigasuccessiva sets this flag, when a page fills, and it is cleared here so that a
    // later page start does not inherit it.
    if (cambiopagina) {
        cambiopagina = false;
        return Step::NextGroup;
    }
    return operazione ? Step::FirstLine : Step::EndOfJournal;
}

std::string JournalForm::lineOf(int group) {
    const AccountFields f = accountFields(group);
    // The amount texts are taken before the totals grow, so each line shows only its own amounts.
    const std::string debitText = session.amountText(campo, f.debit, reports::formattaimportomigliaia);
    const std::string creditText = session.amountText(campo, f.credit, reports::formattaimportomigliaia);
    std::string line =
        group == 0 ? firstLine(campo, debitText, creditText) : accountLine(campo, group, debitText, creditText);
    // An amount that cannot be read stays out of the totals.
    session.addToTotal(totaledare, "totale dare", campo, f.debit);
    session.addToTotal(totaleavere, "totale avere", campo, f.credit);
    return line;
}

JournalForm::Step JournalForm::primariga() {
    testoriga = lineOf(0);
    // The first line starts at the left margin, while further account lines are drawn from 14.5.
    drawRow(0.6f, kRowTop + kRowPitch * pages.riga, testoriga);
    return rigasuccessiva() ? Step::PageStart : Step::NextGroup;
}

JournalForm::Step JournalForm::gruppoSuccessivo() {
    // The group is advanced before its line is built, so after a page break the NextGroup step
    // picks up the line after the one that filled the page.
    gruppo += 1;
    testoriga = lineOf(gruppo);
    drawRow(14.5f, kRowTop + kRowPitch * pages.riga, testoriga);
    if (rigasuccessiva()) return Step::PageStart;
    // The line whose account reads as 0 is printed, and ends the operation; an account that
    // cannot be read is no 0.
    const std::optional<double> account = session.value(campo, accountFields(gruppo).account);
    if ((account && *account == 0) || gruppo >= 12) return Step::EndOfOperation;
    return Step::NextGroup;
}

JournalForm::Step JournalForm::fineoperazione() {
    // The rule lies over the row drawn last.
    drawRow(0.6f, 2.8 + kRowPitch * pages.riga, separatore);
    operazione = leggearchivio();
    if (!operazione) return Step::EndOfJournal;
    // Each new operation starts again from its first account line.
    gruppo = 0;
    return Step::FirstLine;
}

void JournalForm::closePage(const std::string& label) {
    drawRow(0.6f, kRowTop + kRowPitch * pages.riga, separatore);
    // The label and totals sit one pitch below the rule: with riga 10 the rule lies at 6.1 and the
    // label at 6.4.
    const double y = 3.4 + kRowPitch * pages.riga;
    drawRow(19.5f, y, label);
    drawTotals(y);
    pages.endPage();
}

void JournalForm::finegiornale() {
    closePage("TOTALI GIORNALE");
    status = session.closeDocument();
}

bool JournalForm::rigasuccessiva() {
    if (!pages.advance()) return false;
    // A full page: its foot carries the totals to the next one.
    closePage("RIPORTO TOTALI");
    cambiopagina = true;
    return true;
}

}  // namespace journal
