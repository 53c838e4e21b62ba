#pragma once
// The invoice importer as a program: its record-file state, its main window's model and the
// Qt window over it. main() builds one over the real desktop; the Qt tests over a scripted one.
#include "invoiceimport/Archivi.h"
#include "invoiceimport/FrmMain.h"
#include "invoiceimport/qt/FrmMainWindow.h"
#include "platform/Desktop.h"
#include "platform/Services.h"

namespace invoiceimport {

class Pelliron {
public:
    /// The title of the program's message boxes.
    static constexpr const char* kTitle = "Pelliron";

    /// A program whose message boxes, dialogs, printing, started programs and waits go through
    /// `desktop`; the other services (drives, clock) come from `services`.
    Pelliron(platform::Services services, platform::Desktop& desktop);

    /// Start-up: creates the main window, runs its load handler and shows it, not modal.
    void Main();

    Archivi& archivi() { return m_archivi; }
    FrmMain& frmmain() { return m_frmmain; }
    FrmMainWindow& window() { return m_window; }

private:
    Archivi m_archivi;
    FrmMainWindow m_window;
    FrmMain m_frmmain;
};

}  // namespace invoiceimport
