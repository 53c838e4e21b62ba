#pragma once
// The journal form: its load handler reads the data drive, the journal header and the first
// operation; its print procedure lists every operation with its account lines, carries the
// debit and credit totals from page to page and ends with the journal's totals.
#include <cstdint>
#include <optional>
#include <string>

#include "reports/common/FieldCut.h"
#include "reports/common/ListingPages.h"
#include "reports/common/ReportSession.h"

namespace journal {

class JournalForm {
public:
    explicit JournalForm(reports::ReportEnvironment environment);

    /// The whole program; returns the exit status.
    int run();

    /// Load handler: the data drive, the header, the brought-forward totals, the first operation.
    void load();
    /// Print procedure; returns the exit status.
    int stampamodulo();
    /// Reads the next operation record into `campo`; false when there is none to print (the
    /// header's last record is passed) or it cannot be read.
    bool leggearchivio();

    /// Where the listing goes next. A full page always leads to the page start, and the page
    /// start back to the line group after the one that filled the page.
    enum class Step { PageStart, FirstLine, NextGroup, EndOfOperation, EndOfJournal, Done };

    /// Page start: the page, its header and the carried totals.
    Step intestazionepagina();
    Step primariga();
    Step gruppoSuccessivo();
    Step fineoperazione();
    /// The journal's totals, the end of the page and of the document.
    void finegiornale();
    /// Next body row; true when the page was full and has been closed with its foot.
    bool rigasuccessiva();

    static constexpr int kLastRow = 54;

    reports::ReportSession session;
    reports::ListingPages pages;
    reports::FieldTable& campo;
    reports::FieldTable& testata;

    std::string separatore;
    std::string testoriga;
    int64_t totaledare = 0;   ///< running debit total, in cents
    int64_t totaleavere = 0;  ///< running credit total, in cents
    bool cambiopagina = false;
    int gruppo = 0;
    bool operazione = false;  ///< an operation is in `campo`
    int status = 0;           ///< exit status of the run

private:
    /// Formats and adds the debit and credit of account line `group`; returns the line.
    std::string lineOf(int group);
    void drawRow(float x, double y, const std::string& text);
    void drawTotals(double y);
    /// The page's foot: a rule under the row drawn last, `label` and the totals; then EndPage.
    void closePage(const std::string& label);

    double m_lastRecord = 0;
};

}  // namespace journal
