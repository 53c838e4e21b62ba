#pragma once
// A customer importer's window model over a scratch folder: a customer table in an SQLite file
// reached by the road under test, a source file, CONFIG.INI, a fixed clock and a scripted
// desktop. Source lines are built from their fields.
#include <memory>
#include <string>
#include <vector>

#include "customerimport/Form1.h"
#include "customerimport/SqlDataControl.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"
#include "platform/Text.h"
#include "tests/customerimport/CustomerDb.h"
#include "tests/support/TestSupport.h"

namespace customertest {

/// One customer line of the source file, from its fields (each fitted to its width).
struct Customer {
    std::string name;
    std::string code;
    std::string piva = {};
    std::string cf = {};
    std::string address = {};
    std::string cap = {};
    std::string town = {};
    std::string prov = {};

    std::string line() const {
        using platform::fitLeft;
        return fitLeft(name, 34) + fitLeft(code, 4) + "*" + fitLeft(piva, 11) + fitLeft(cf, 16) + fitLeft(address, 26) +
               fitLeft(cap, 5) + fitLeft(town, 17) + fitLeft(prov, 2) + "XYZ";
    }
};

/// Lines joined into a source file's text, each ended by a carriage return and a line feed.
inline std::string sourceText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

/// Records what the window's host is told: the progress bar at each change, with the number
/// of message boxes shown by then, and the unloads.
struct RecordingHost : customerimport::Form1Host {
    struct Seen {
        int value, max;
        bool visible;
        size_t boxes;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> progress;
    int unloads = 0;
    const customerimport::Form1* form = nullptr;
    const platform::ScriptedDesktop* desktop = nullptr;

    void progressChanged() override {
        const auto& bar = form->ProgressBar1;
        progress.push_back({bar.value, bar.max, bar.visible, desktop->messages.shown().size()});
    }
    void unload() override { ++unloads; }
};

/// Existing customers: code 12 twice (the first row is the one an import edits) and code 7.
inline const char* kExistingCustomers =
    "INSERT INTO CLI_ANAGRAFICA (ID_CONTAB, RAGIONESOCIALE, DATAINS, PIVA, CF, INDIRIZZO, CAP, CITTA, PROV, "
    "ID_NAZIONE, VARUTE, ID_UTENTE, NOTE) VALUES "
    "(12, 'ROSSI MARIO SRL', '2020-01-01 08:00:00', '00000000012', 'RSSMRA', 'Via Vecchia 1', '10100', 'Torino', "
    "'TO', 'IT', '2020-01-01 08:00:00', 5, 'cliente storico'),"
    "(12, 'ROSSI DOPPIO', '2020-01-01 08:00:00', '00000000012', 'RSSMRA', 'Via Vecchia 1', '10100', 'Torino', "
    "'TO', 'IT', '2020-01-01 08:00:00', 5, 'secondo'),"
    "(7, 'BIANCHI SPA', '2021-06-30 17:45:00', '00000000007', '00000000007', 'Piazza Duomo 3', '50100', "
    "'Firenze', 'FI', 'IT', '2021-06-30 17:45:00', 5, 'fornitore');";

struct Importer {
    explicit Importer(const std::string& road = "sqlite") {
        useTestOdbcDrivers();
        data1 = std::make_unique<customerimport::SqlDataControl>(drives, routesFor(road));
        form = std::make_unique<customerimport::Form1>(desktop, *data1, clock, drives, config, host);
        host.form = form.get();
        host.desktop = &desktop;
    }

    /// The customer table with the existing customers, the paths in both boxes.
    void prepare(const std::vector<std::string>& lines, const std::string& extraSql = "") {
        createCustomerTable(db, kExistingCustomers + extraSql);
        testsupport::writeFile(source, sourceText(lines));
        form->Text1 = source.string();
        form->Text2 = db.string();
    }

    /// Clicks the import button, answering `answer` to the confirmation.
    void runImport(platform::MessageAnswer answer = platform::MessageAnswer::Yes) {
        desktop.messages.answerNext(answer);
        form->Command3_Click();
    }

    std::vector<std::string> texts() const { return desktop.messages.texts(); }

    testsupport::TempDir dir;
    std::filesystem::path db = dir / "corvetta.db";
    std::filesystem::path source = dir / "clienti.txt";
    std::filesystem::path config = dir / "CONFIG.INI";
    platform::FixedClock clock{platform::LocalDateTime{2024, 3, 5, 14, 7, 9, 60}};
    platform::DriveMap drives{dir / "dosdevices"};
    platform::ScriptedDesktop desktop;
    RecordingHost host;
    std::unique_ptr<customerimport::SqlDataControl> data1;
    std::unique_ptr<customerimport::Form1> form;
};

}  // namespace customertest
