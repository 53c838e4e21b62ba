// Razuzez: copies customer master data from a fixed-width text file into a database table.
#include "customerimport/qt/Razuzez.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Services.h"
#include "platform/qt/QtApplication.h"
#include "platform/qt/QtDesktop.h"

int main(int argc, char** argv) {
    platform::prepareProcess();
    qtui::Application app(argc, argv);
    const platform::Services services = platform::standardServices(customerimport::Form1::kTitle);
    qtui::QtDesktop desktop;
    customerimport::Razuzez razuzez(desktop, *services.clock, *services.drives, platform::programDir() / "CONFIG.INI");
    desktop.setWindow(&razuzez.window());
    razuzez.Main();
    return app.exec();
}
