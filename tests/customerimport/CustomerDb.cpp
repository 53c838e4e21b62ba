/*
 * Builds and inspects the tests' customer database through the sqlite3 command-line program rather
 * than through the importer, so what an import wrote is checked on its own terms. It also points
 * unixODBC at the build tree's driver list and puts together the route list for each road.
 * TransactionHolder keeps a second sqlite3 process inside an open transaction until commit() is
 * called.
 */
#include "tests/customerimport/CustomerDb.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace customertest {

void useTestOdbcDrivers() {
    // The third argument 1 overwrites any value already in the environment, so a developer's own
    // ODBC setup does not reach the tests.
    setenv("ODBCSYSINI", QORN_ODBC_DIR, 1);
    setenv("ODBCINI", QORN_ODBC_DIR "/odbc.ini", 1);
}

std::vector<customerimport::OdbcRoute> routesFor(const std::string& road) {
    std::vector<customerimport::OdbcRoute> routes = customerimport::accessRoutes();
    // Any road other than "odbc" gets the Access routes unchanged.
    if (road == "odbc") routes.push_back({{".db"}, {kSqliteOdbcDriver}, "Database"});
    return routes;
}

void createCustomerTable(const std::filesystem::path& db, const std::string& extra) {
    // `extra` is appended straight after the CREATE statement, so it must be complete SQL. NOTE's
    // default 'nuovo' is what marks the rows the importer inserted.
    sqlite(db,
           "CREATE TABLE CLI_ANAGRAFICA (ID INTEGER PRIMARY KEY AUTOINCREMENT, ID_CONTAB INTEGER, "
           "RAGIONESOCIALE TEXT, DATAINS DATETIME, PIVA TEXT, CF TEXT, INDIRIZZO TEXT, CAP TEXT, CITTA TEXT, "
           "PROV TEXT, ID_NAZIONE TEXT, VARUTE DATETIME, ID_UTENTE SMALLINT, NOTE TEXT DEFAULT 'nuovo');" +
               extra);
}

std::vector<std::string> sqlite(const std::filesystem::path& db, const std::string& sql) {
    std::string out, err;
    // EXPECT_EQ does not stop the test on a nonzero exit: the failure is recorded, and whatever
    // output there was is still split and returned.
    EXPECT_EQ(testsupport::run({"sqlite3", "-batch", db.string(), sql}, &out, &err), 0) << sql << "\n" << err;
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits on line feeds and keeps a last line that has none. No empty entry follows a trailing
    // line feed: "a\nb\n" gives two lines, and empty output gives an empty vector.
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> customerRows(const std::filesystem::path& db) {
    return sqlite(db,
                  "SELECT ID, ID_CONTAB, typeof(ID_CONTAB), RAGIONESOCIALE, datetime(DATAINS), PIVA, CF, INDIRIZZO, "
                  "CAP, CITTA, PROV, ID_NAZIONE, datetime(VARUTE), ID_UTENTE, typeof(ID_UTENTE), NOTE "
                  "FROM CLI_ANAGRAFICA ORDER BY ID");
}

TransactionHolder::TransactionHolder(const std::filesystem::path& db, Kind kind)
    : m_sqlite({"sqlite3", "-batch", db.string()}) {
    m_sqlite.say(kind == Kind::Writer ? "BEGIN IMMEDIATE;\n"
                                        "UPDATE CLI_ANAGRAFICA SET NOTE = 'altro programma' WHERE ID_CONTAB = 7;\n"
                                      : "BEGIN;\nSELECT count(*) FROM CLI_ANAGRAFICA;\n");
    // What it prints once the statements before have run: the lock is held.
    m_sqlite.say("SELECT 'held';\n");
    // Skips other output, such as the reader's count, until "held" appears. If nextLine gives no
    // value first, m_held stays false, which held() reports.
    for (std::optional<std::string> line; (line = m_sqlite.nextLine());)
        if (*line == "held") {
            m_held = true;
            break;
        }
}

int TransactionHolder::commit() {
    m_sqlite.say("COMMIT;\n");
    return m_sqlite.finish();
}

}  // namespace customertest
