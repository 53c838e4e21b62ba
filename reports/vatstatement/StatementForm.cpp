/*
 * Runs the statement program through the report session, which first calls the load handler and
 * then the print procedure. Loading reads the data drive, opens the export, and cuts its first
 * record into the session's field table, which `campo` refers to. Printing opens the output
 * document, draws page 1 and one page for each block from that table, and returns the session's
 * closing status.
 */
#include "reports/vatstatement/StatementForm.h"

namespace vatstatement {

namespace {
constexpr const char* kExportPath = "C:\\qorn\\mliq.tmp";
}

// `session` is declared before `campo`, so it is built first and the reference binds to its live
// field table.
StatementForm::StatementForm(reports::ReportEnvironment environment)
    : session(reports::captioned(std::move(environment), "Ostrel"), "ostrel"), campo(session.archivi.campo) {}

int StatementForm::run() {
    return session.run([&] { load(); }, [&] { return stampamodulo(); });
}

void StatementForm::load() {
    session.leggiunita();
    session.openExport(kExportPath, 600);
    session.checkRecords();
    // Only record 1 is read; the statement is that single record.
    session.readRecord(1);
    session.cut(statementLayout(), campo);
    session.archivi.closeFile(6);
}

void StatementForm::printPage(const std::string& templateName, const std::vector<Placed>& texts) {
    // Templates are looked up under the data drive that `leggiunita` set during loading.
    session.beginPage(session.archivi.unita + "\\qorn\\coge\\" + templateName);
    session.setFont(12);
    for (const Placed& t : texts) session.drawText(t.x, t.y, t.text);
    session.endPage();
}

int StatementForm::stampamodulo() {
    session.openDocument("Iva periodica ", campo[7]);
    const std::string code = spacedCode(campo[2]);
    // The switch selects three block pages (four pages in all); anything else gives one block page
    // (two pages).
    const bool fourPages = campo[16] == "1";
    printPage("liq1.pdf", firstPage(campo, code));
    for (int block = 1; block <= (fourPages ? 3 : 1); ++block)
        printPage("liq2.pdf", blockPage(campo, code, block, fourPages));
    return session.closeDocument();
}

}  // namespace vatstatement
