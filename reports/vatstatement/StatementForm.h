#pragma once
// The periodic VAT statement form: its load handler reads the data drive and the statement
// record; its print procedure fills page 1 over liq1.pdf and one page of liq2.pdf for each
// block (two pages in all, or four when the record's switch is "1").
#include <string>

#include "reports/common/FieldCut.h"
#include "reports/common/ReportSession.h"
#include "reports/vatstatement/StatementLayout.h"

namespace vatstatement {

class StatementForm {
public:
    explicit StatementForm(reports::ReportEnvironment environment);

    /// The whole program; returns the exit status.
    int run();
    /// Load handler: the data drive and the statement record cut into `campo`.
    void load();
    /// Print procedure; returns the exit status.
    int stampamodulo();

    reports::ReportSession session;
    reports::FieldTable& campo;

private:
    void printPage(const std::string& templateName, const std::vector<Placed>& texts);
};

}  // namespace vatstatement
