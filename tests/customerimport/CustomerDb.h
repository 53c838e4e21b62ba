#pragma once
// Helpers of the customer importer's tests: a customer table in a scratch SQLite file, read
// back through the sqlite3 program (not through the code under test), and the ODBC road over
// Debian's SQLite ODBC driver registered in the build tree.
#include <filesystem>
#include <string>
#include <vector>

#include "customerimport/SqlDataControl.h"
#include "tests/support/OtherProgram.h"

namespace customertest {

/// The name under which the build tree's driver list registers the SQLite ODBC driver.
constexpr const char* kSqliteOdbcDriver = "Qorn SQLite3";

/// Points unixODBC at the build tree's driver list (ODBCSYSINI, ODBCINI); call before any ODBC use.
void useTestOdbcDrivers();

/// The roads to a database: "sqlite" (SQLite files directly) or "odbc" (".db" files through
/// the SQLite ODBC driver); Access files take the Access routes on both.
std::vector<customerimport::OdbcRoute> routesFor(const std::string& road);

/// The customer table as the importer finds it, with an extra column NOTE that the importer
/// never writes; `extra` is SQL run after it (rows, constraints).
void createCustomerTable(const std::filesystem::path& db, const std::string& extra = "");

/// Runs SQL through the sqlite3 program; each output line is a row, columns joined by "|".
std::vector<std::string> sqlite(const std::filesystem::path& db, const std::string& sql);

/// Every row of CLI_ANAGRAFICA in ID order, dates in SQLite's canonical form, with the storage
/// type of ID_CONTAB and ID_UTENTE.
std::vector<std::string> customerRows(const std::filesystem::path& db);

/// Another program (sqlite3) in a transaction on `db` until it commits: a writer has changed
/// the note of customer 7 and holds SQLite's write lock; a reader has read the table and holds
/// its read lock, which a commit of another program waits for.
class TransactionHolder {
public:
    enum class Kind { Writer, Reader };
    TransactionHolder(const std::filesystem::path& db, Kind kind);
    /// Whether the transaction holds its lock.
    bool held() const { return m_held; }
    /// Commits the transaction and ends the program; its exit status.
    int commit();

private:
    testsupport::OtherProgram m_sqlite;
    bool m_held = false;
};

}  // namespace customertest
