#pragma once
// The record set of the customer importer over Qt's SQL module. A destination path ending
// in an extension of an ODBC route (".mdb", ".accdb") opens through ODBC with the route's
// driver, which must be installed; any other path is an SQLite database file. The database
// must exist: it is never created. Qt stays behind this header.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "customerimport/DataControl.h"
#include "platform/DriveMap.h"
#include "platform/Waiter.h"

namespace customerimport {

/// The ODBC driver that opens database files with some extensions.
struct OdbcRoute {
    std::vector<std::string> extensions;  ///< lower case, with the dot (".mdb")
    std::vector<std::string> drivers;     ///< driver names, the first installed one is used
    std::string pathKey;                  ///< connection-string key that names the file ("DBQ")
};

/// Access files: ".mdb" and ".accdb" through the Microsoft Access ODBC driver.
std::vector<OdbcRoute> accessRoutes();

/// The ODBC drivers that the driver manager lists as installed.
std::vector<std::string> installedOdbcDrivers();

class SqlDataControl : public DataControl {
public:
    /// A record set whose database paths are resolved through `drives`; `routes` say which
    /// files open through ODBC.
    explicit SqlDataControl(const platform::DriveMap& drives, std::vector<OdbcRoute> routes = accessRoutes());
    ~SqlDataControl() override;
    SqlDataControl(const SqlDataControl&) = delete;
    SqlDataControl& operator=(const SqlDataControl&) = delete;

    void setDatabaseName(const std::string& path) override;
    const std::string& databaseName() const override;
    void setRecordSource(RecordSource source) override;
    void refresh() override;
    bool atEnd() const override;
    bool atBeginning() const override;
    void addNew() override;
    void edit() override;
    void setField(const std::string& name, FieldValue value) override;
    void update() override;
    void beginTrans() override;
    void commitTrans() override;
    void rollback() noexcept override;

    /// How long a transaction waits, at its start and at its end, for an SQLite database that
    /// another program holds, before it fails.
    static constexpr std::chrono::seconds kBusyPatience{10};
    /// What those waits go through (a window program's keeps its window alive); until set, the
    /// thread sleeps through them.
    void setWaiter(platform::Waiter& waiter);
    void setBusyPatience(std::chrono::milliseconds patience);

    /// The Qt driver of the open database ("QSQLITE" or "QODBC"); empty when none is open.
    std::string driverName() const;
    /// Closes the database, undoing an open transaction.
    void close() noexcept;

private:
    struct State;
    std::unique_ptr<State> m;
};

}  // namespace customerimport
