// The customer importer's import of one 100,000-line file into SQLite, run by its model alone,
// by its window on an X display (run it under xvfb-run -a), and by an SQL script that the
// sqlite3 shell runs (per line an UPDATE of the rows with that code, else an INSERT, all in
// one transaction, every statement parsed anew), side by side: the times and their ratios.
// The window tells the progress bar every line; it should cost little more than the model,
// and the model, which prepares its statements once, little more than the script. The three
// imports take turns, three rounds into fresh databases; the best time of each counts.
#include <unistd.h>

#include <QApplication>
#include <QProcess>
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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "customerimport/Form1.h"
#include "customerimport/SqlDataControl.h"
#include "customerimport/qt/Razuzez.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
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

double seconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The customers of a database, one line each in code order, without the times of the run:
// for telling that two imports agree.
std::vector<std::string> customers(const fs::path& file) {
    std::vector<std::string> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench-check");
        db.setDatabaseName(QString::fromStdString(file.string()));
        if (db.open()) {
            QSqlQuery q(
                "SELECT ID_CONTAB, RAGIONESOCIALE, PIVA, CF, INDIRIZZO, CAP, CITTA, PROV, ID_NAZIONE, ID_UTENTE, "
                "DATAINS IS NOT NULL, VARUTE IS NOT NULL FROM CLI_ANAGRAFICA ORDER BY ID_CONTAB, ID",
                db);
            while (q.next()) {
                std::string row;
                for (int i = 0; i < 12; ++i) row += q.value(i).toString().toStdString() + "|";
                rows.push_back(std::move(row));
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("bench-check");
    return rows;
}

// An SQL text literal of code-page text.
std::string literal(std::string_view codePageText) {
    std::string out = "'";
    for (char c : platform::toUtf8(codePageText)) {
        out += c;
        if (c == '\'') out += c;
    }
    return out + "'";
}

// The script that does the model's work for each line of the source: the line cut and
// trimmed as the model does, then an UPDATE of the rows with its code and, when it changed
// none, an INSERT.
std::string importScript(const std::vector<std::string>& lines) {
    using platform::trim;
    const std::string now = "'2024-03-05 14:07:09'";
    std::string script = "BEGIN;\n";
    for (const std::string& line : lines) {
        const customerimport::CustomerLine c = customerimport::CustomerLine::cut(line);
        const std::optional<int32_t> code = customerimport::customerCode(c.codice);
        if (!code) continue;
        const std::string values = "PIVA = " + literal(trim(c.partitaIva)) +
                                   ", CF = " + literal(trim(c.codiceFiscale)) +
                                   ", INDIRIZZO = " + literal(trim(c.indirizzo)) + ", CAP = " + literal(trim(c.cap)) +
                                   ", CITTA = " + literal(trim(c.citta)) + ", PROV = " + literal(trim(c.provincia)) +
                                   ", ID_NAZIONE = 'IT', VARUTE = " + now + ", ID_UTENTE = 999";
        script += "UPDATE CLI_ANAGRAFICA SET " + values + " WHERE ID_CONTAB = " + std::to_string(*code) + ";\n";
        script +=
            "INSERT INTO CLI_ANAGRAFICA (RAGIONESOCIALE, ID_CONTAB, DATAINS, PIVA, CF, INDIRIZZO, CAP, CITTA, PROV, "
            "ID_NAZIONE, VARUTE, ID_UTENTE) SELECT " +
            literal(platform::upperCase(trim(c.ragioneSociale))) + ", " + std::to_string(*code) + ", " + now + ", " +
            literal(trim(c.partitaIva)) + ", " + literal(trim(c.codiceFiscale)) + ", " + literal(trim(c.indirizzo)) +
            ", " + literal(trim(c.cap)) + ", " + literal(trim(c.citta)) + ", " + literal(trim(c.provincia)) +
            ", 'IT', " + now + ", 999 WHERE changes() = 0;\n";
    }
    return script + "COMMIT;\n";
}

// The import by the sqlite3 shell running the script; negative when it failed.
double scriptImport(const fs::path& script, const fs::path& db) {
    createDatabase(db);
    QProcess shell;
    shell.setStandardInputFile(QString::fromStdString(script.string()));
    shell.setProcessChannelMode(QProcess::ForwardedChannels);
    const double s = seconds([&] {
        shell.start("sqlite3", {"-bail", QString::fromStdString(db.string())});
        shell.waitForFinished(-1);
    });
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
        std::fprintf(stderr, "script: sqlite3 failed (%s)\n", qPrintable(shell.errorString()));
        return -1;
    }
    return s;
}

struct NoHost : customerimport::Form1Host {
    void progressChanged() override {}
    void unload() override {}
};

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
    const fs::path script = dir / "importa.sql";
    {
        std::vector<std::string> lines;
        for (int i = 1; i <= kLines; ++i) lines.push_back(sourceLine(i));
        std::ofstream out(source, std::ios::binary);
        for (const std::string& line : lines) out << line << "\r\n";
        std::ofstream(script, std::ios::binary) << importScript(lines);
    }
    double model = 1e9, window = 1e9, sql = 1e9;
    for (int round = 0; round < 3; ++round) {
        model = std::min(model, modelImport(source, dir / "modello.db", dir / "model.ini"));
        window = std::min(window, windowImport(source, dir / "finestra.db", dir / "window.ini"));
        const double s = scriptImport(script, dir / "script.db");
        if (s < 0) return 1;
        sql = std::min(sql, s);
    }
    const std::vector<std::string> byModel = customers(dir / "modello.db");
    if (customers(dir / "script.db") != byModel || customers(dir / "finestra.db") != byModel)
        std::fprintf(stderr, "the model, the window and the script left different customers\n");
    std::printf("%d lines into SQLite (%zu customers), on %s\n", kLines, byModel.size(),
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-8s %10s\n", "import", "seconds");
    std::printf("%-8s %10.3f\n", "script", sql);
    std::printf("%-8s %10.3f\n", "model", model);
    std::printf("%-8s %10.3f\n", "window", window);
    std::printf("model / script: %.2f\n", model / sql);
    std::printf("window / model: %.2f\n", window / model);
    fs::remove_all(dir);
    return 0;
}
