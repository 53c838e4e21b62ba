// Marsolt: prints the VAT register exported by the accounting package into a PDF file.
#include "platform/Process.h"
#include "reports/vatregister/RegisterForm.h"

int main() {
    platform::prepareProcess();
    vatregister::RegisterForm sreg(vatregister::RegisterVariant::sreg(),
                                   reports::ReportEnvironment::standard("Marsolt"));
    return sreg.run();
}
