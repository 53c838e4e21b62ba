// Marsolt1: prints the VAT register of one sub-account exported by the accounting package.
#include "platform/Process.h"
#include "reports/vatregister/RegisterForm.h"

int main() {
    platform::prepareProcess();
    vatregister::RegisterForm sreg1(vatregister::RegisterVariant::sreg1(),
                                    reports::ReportEnvironment::standard("Marsolt1"));
    return sreg1.run();
}
