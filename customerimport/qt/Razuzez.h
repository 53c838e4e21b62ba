#pragma once
// The customer importer as a program: its record set, its window's model and the Qt window
// over it. main() builds one over the real desktop; the Qt tests over a scripted one.
#include <filesystem>

#include "customerimport/Form1.h"
#include "customerimport/SqlDataControl.h"
#include "customerimport/qt/Form1Window.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"

namespace customerimport {

class Razuzez {
public:
    /// A program whose boxes, dialogs and waits go through `desktop`, which remembers its paths in
    /// `configFile` and opens Access files through `routes`.
    Razuzez(platform::Desktop& desktop, const platform::Clock& clock, const platform::DriveMap& drives,
            std::filesystem::path configFile, std::vector<OdbcRoute> routes = accessRoutes());

    /// Start-up: runs the window's load handler and shows it, centred on the screen.
    void Main();

    Form1& form1() { return m_form1; }
    Form1Window& window() { return m_window; }
    SqlDataControl& data1() { return m_data1; }

private:
    SqlDataControl m_data1;
    Form1Window m_window;
    Form1 m_form1;
};

}  // namespace customerimport
