#pragma once
// A Pelliron model over a scratch drive layout and a scripted desktop, with a form host that
// records what the handlers asked of it.
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "invoiceimport/Archivi.h"
#include "invoiceimport/FrmMain.h"
#include "invoiceimport/ListSelection.h"
#include "platform/Desktop.h"
#include "tests/invoiceimport/InvoiceBuilder.h"
#include "tests/invoiceimport/PackageBuilder.h"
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

/// Puts into the window a purchase of company 12 of 2024 whose working copy is `key`, with the
/// least an import needs (date, number, transaction code, operation type).
inline void putSmallPurchase(invoiceimport::Archivi& archivi, invoiceimport::FrmMain& frm, const std::string& key) {
    archivi.unita = "E:";
    archivi.suffissoesercizio = ".024";
    archivi.codazienda = "12";
    frm.Text3.setText("2024");
    frm.Text8.setText(" 12");
    frm.acquisto = 1;
    const std::pair<int, const char*> boxes[] = {{19, "05/03/2024"}, {20, "42/A"}, {67, "3"}, {87, "3"}};
    for (const auto& [box, text] : boxes) frm.Tx[static_cast<size_t>(box)].setText(text);
    frm.Text5.setText(key);
}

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
    /// The same, a line each: what a child process hands back to the test (inChildProcess).
    std::string messageLines() const {
        std::string lines;
        for (const std::string& text : messages()) lines += text + "\n";
        return lines;
    }
    /// A drive file naming `drive` ("E:"), padded to its 10 characters.
    void driveFile(const std::string& drive) {
        testsupport::writeFile(fake.drive('c') / "disco.ute", drive + std::string(10 - drive.size(), ' '));
    }
    /// A year file on drive `letter` holding `record`.
    void yearFile(char letter, const std::string& record) {
        testsupport::writeFile(fake.drive(letter) / "RIVUV" / "anno1.dat", record);
    }
    /// Starts the window with the package on drive E: and the accounting year `year`.
    void start(const std::string& year = "2024") {
        driveFile("E:");
        yearFile('e', year + "      ");
        frm.Form_Load();
    }
    /// The folder of drive E:.
    std::filesystem::path driveE() { return fake.drive('e'); }

    /// Plays the user in the next list dialog: it confirms the first line that starts with
    /// `prefix`, or cancels when `prefix` is empty or no line starts with it. Every list
    /// dialog shown records the lines it offered in `listed`.
    void pick(const std::string& prefix) {
        picks.push_back(prefix);
        host.onShow = [this](invoiceimport::Form form) {
            if (form != invoiceimport::Form::Scrol && form != invoiceimport::Form::Scrol2) return;
            invoiceimport::ListSelection dialog(archivi, form == invoiceimport::Form::Scrol2);
            dialog.Form_Load();
            listed.push_back(dialog.lines());
            const std::string wanted = picks.empty() ? "" : picks.front();
            if (!picks.empty()) picks.pop_front();
            for (size_t i = 0; i < dialog.lines().size() && !wanted.empty(); ++i) {
                if (dialog.lines()[i].rfind(wanted, 0) == 0) {
                    dialog.List1_Click(static_cast<int>(i));
                    dialog.Conferma_Click();
                    return;
                }
            }
            dialog.Annulla_Click();
        };
    }
    std::deque<std::string> picks;                 ///< lines to confirm, by their start
    std::vector<std::vector<std::string>> listed;  ///< the lines of each list dialog shown

    const std::string& tx(int index) const { return frm.Tx[static_cast<size_t>(index)].text(); }
    void setTx(int index, const std::string& text) { frm.Tx[static_cast<size_t>(index)].setText(text); }
};

/// The window started in the year 2024 with company 12 chosen, and invoices to choose in a
/// folder of their own.
struct ChosenInvoices : PellironFixture {
    testsupport::TempDir folder;
    ChosenInvoices() {
        start("2024");
        frm.Text8.setText(" 12");
        archivi.codazienda = "12";
        std::filesystem::create_directories(coge(driveE()) / "12");
    }
    /// Chooses and reads `name` in the folder.
    void read(const std::string& name) {
        desktop.fileChoices.push_back(folder / name);
        frm.Command2_Click();
    }
    /// Reads an ordinary invoice first, as a user would have; the window it leaves.
    std::vector<std::string> afterAnInvoice() {
        testsupport::writeFile(folder / "IT09876543210_00042.xml", invoiceXml({}));
        read("IT09876543210_00042.xml");
        desktop.messages.clear();
        return window();
    }
    /// The boxes, the title line, the chosen file and its working copy.
    std::vector<std::string> window() const {
        std::vector<std::string> all;
        for (const auto& box : frm.Tx) all.push_back(box.text());
        all.push_back(frm.Text5.text());
        all.push_back(frm.Label4);
        all.push_back(frm.filefattura.string());
        all.push_back(frm.filetemporaneo.string());
        return all;
    }
};

}  // namespace pellirontest
