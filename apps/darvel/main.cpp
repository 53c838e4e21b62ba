// Darvel: prints the general journal exported by the accounting package into a PDF file.
#include "reports/journal/JournalForm.h"

int main() {
    journal::JournalForm sgio(reports::ReportEnvironment::standard("Darvel"));
    return sgio.run();
}
