// Ostrel: fills the template pages of the periodic VAT statement exported by the accounting
// package into a PDF file.
#include "platform/Process.h"
#include "reports/vatstatement/StatementForm.h"

int main() {
    platform::prepareProcess();
    vatstatement::StatementForm form(reports::ReportEnvironment::standard("Ostrel"));
    return form.run();
}
