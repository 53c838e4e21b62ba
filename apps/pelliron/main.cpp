// Pelliron: imports FatturaPA invoices into the accounting package's import queue.
#include "invoiceimport/qt/Pelliron.h"
#include "platform/Process.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDesktop.h"

int main(int argc, char** argv) {
    platform::prepareProcess();
    qtui::Application app(argc, argv);
    qtui::QtDesktop desktop;
    invoiceimport::Pelliron pelliron(platform::standardServices(invoiceimport::Pelliron::kTitle), desktop);
    desktop.setWindow(&pelliron.window());
    pelliron.Main();
    return app.exec();
}
