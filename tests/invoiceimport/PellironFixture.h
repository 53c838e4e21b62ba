#pragma once
// A Pelliron model over a scratch drive layout and a scripted desktop, with a form host that
// records what the handlers asked of it.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "invoiceimport/Archivi.h"
#include "invoiceimport/FrmMain.h"
#include "platform/Desktop.h"
#include "tests/support/TestSupport.h"

namespace pellirontest {

class RecordingHost : public invoiceimport::FormHost {
public:
    void showModal(invoiceimport::Form form) override {
        shown.push_back(form);
        if (onShow) onShow(form);
    }
    void unload() override { ++unloads; }

    std::vector<invoiceimport::Form> shown;
    std::function<void(invoiceimport::Form)> onShow;  ///< plays the user inside a modal form
    int unloads = 0;
};

struct PellironFixture {
    testsupport::FakePlatform fake{"Pelliron"};
    platform::ScriptedDesktop desktop;
    invoiceimport::Archivi archivi{servicesWithDesktop()};
    RecordingHost host;
    invoiceimport::FrmMain frm{archivi, desktop, host};

    platform::Services servicesWithDesktop() {
        platform::Services s = fake.services();
        s.messageBox = &desktop;
        return s;
    }
    /// The texts of every message box shown so far.
    std::vector<std::string> messages() const { return desktop.messages.texts(); }
    /// A drive file naming `drive` ("E:"), padded to its 10 characters.
    void driveFile(const std::string& drive) {
        testsupport::writeFile(fake.drive('c') / "disco.ute", drive + std::string(10 - drive.size(), ' '));
    }
    /// A year file on drive `letter` holding `record`.
    void yearFile(char letter, const std::string& record) {
        testsupport::writeFile(fake.drive(letter) / "RIVUV" / "anno1.dat", record);
    }
};

}  // namespace pellirontest
