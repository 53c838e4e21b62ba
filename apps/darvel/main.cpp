// Darvel: prints the general journal exported by the accounting package into a PDF file.
#include "platform/Process.h"
#include "reports/journal/JournalForm.h"

int main() {
    platform::prepareProcess();
    journal::JournalForm sgio(reports::ReportEnvironment::standard("Darvel"));
    return sgio.run();
}
