// The customer importer's import of one 100,000-line file into SQLite, run by its model alone
// and by its window on an X display (run it under xvfb-run -a), side by side: both times and
// their ratio. The window tells the progress bar every line; it should cost little more than
// the model. Each import runs twice into a fresh database; the better time of each counts.
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "customerimport/Form1.h"
#include "customerimport/SqlDataControl.h"
#include "customerimport/qt/Razuzez.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"
#include "platform/Text.h"
#include "platform/qt/QtDesktop.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 100000;

// A source line: name, four-character code (codes 1 to 9999 over and over), VAT number, tax
// code, address, postcode, town, province.
std::string sourceLine(int i) {
    using platform::fitLeft;
    using platform::fitRight;
    const std::string n = std::to_string(i);
    return fitLeft("Cliente di prova " + n, 34) + fitRight(std::to_string(i % 9999 + 1), 4) + " " +
           fitLeft(std::string(11 - std::min<size_t>(11, n.size()), '0') + n, 11) + fitLeft("RSSMRA80A01H501U", 16) +
           fitLeft("Via Roma " + n, 26) + "00100" + fitLeft("Roma", 17) + "RM" + "   ";
}

// An empty customer table, its code indexed as a customer table's would be.
void createDatabase(const fs::path& file) {
    fs::remove(file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-setup");
        db.setDatabaseName(QString::fromStdString(file.string()));
        db.open();
        QSqlQuery q(db);
        q.exec(
            "CREATE TABLE CLI_ANAGRAFICA (ID INTEGER PRIMARY KEY AUTOINCREMENT, ID_CONTAB INTEGER, "
            "RAGIONESOCIALE TEXT, DATAINS DATETIME, PIVA TEXT, CF TEXT, INDIRIZZO TEXT, CAP TEXT, CITTA TEXT, "
            "PROV TEXT, ID_NAZIONE TEXT, VARUTE DATETIME, ID_UTENTE SMALLINT)");
        q.exec("CREATE INDEX CLI_ANAGRAFICA_ID_CONTAB ON CLI_ANAGRAFICA (ID_CONTAB)");
        db.close();
    }
    QSqlDatabase::removeDatabase("bench-setup");
}

struct NoHost : customerimport::Form1Host {
    void progressChanged() override {}
    void unload() override {}
};

double seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The import by the model alone: its handler, over a scripted desktop that answers Yes.
double modelImport(const fs::path& source, const fs::path& db, const fs::path& config) {
    createDatabase(db);
    platform::ScriptedDesktop desktop;
    platform::SystemClock clock;
    const platform::DriveMap drives(fs::temp_directory_path());
    customerimport::SqlDataControl data1(drives);
    NoHost host;
    customerimport::Form1 form(desktop, data1, clock, drives, config, host);
    form.Text1 = source.string();
    form.Text2 = db.string();
    desktop.messages.answerNext(platform::MessageAnswer::Yes);
    const double s = seconds([&] { form.Command3_Click(); });
    if (desktop.messages.texts().size() != 2)
        std::fprintf(stderr, "model: %s\n", desktop.messages.texts().back().c_str());
    return s;
}

// The import by the window, shown on the display: a click on its import button.
double windowImport(const fs::path& source, const fs::path& db, const fs::path& config) {
    createDatabase(db);
    qtui::ScriptedQtDesktop desktop;
    platform::SystemClock clock;
    const platform::DriveMap drives(fs::temp_directory_path());
    customerimport::Razuzez program(desktop, clock, drives, config);
    program.Main();
    if (!QTest::qWaitForWindowExposed(&program.window())) std::fprintf(stderr, "window: never shown\n");
    program.form1().Text1 = source.string();
    program.form1().Text2 = db.string();
    program.window().refresh();
    desktop.messages.answerNext(platform::MessageAnswer::Yes);
    const double s = seconds([&] { program.window().button("Command3")->click(); });
    if (desktop.messages.texts().size() != 2)
        std::fprintf(stderr, "window: %s\n", desktop.messages.texts().back().c_str());
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        std::fputs("The window's import needs an X display: run this under xvfb-run -a.\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    const fs::path dir = fs::temp_directory_path() / ("qorn-razuzez-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path source = dir / "clienti.txt";
    {
        std::ofstream out(source, std::ios::binary);
        for (int i = 1; i <= kLines; ++i) out << sourceLine(i) << "\r\n";
    }
    double model = 1e9, window = 1e9;
    for (int round = 0; round < 2; ++round) {
        model = std::min(model, modelImport(source, dir / "modello.db", dir / "model.ini"));
        window = std::min(window, windowImport(source, dir / "finestra.db", dir / "window.ini"));
    }
    std::printf("%d lines into SQLite, on %s\n", kLines, qPrintable(QGuiApplication::platformName()));
    std::printf("%-8s %10s\n", "import", "seconds");
    std::printf("%-8s %10.3f\n", "model", model);
    std::printf("%-8s %10.3f\n", "window", window);
    std::printf("window / model: %.2f\n", window / model);
    fs::remove_all(dir);
    return 0;
}
