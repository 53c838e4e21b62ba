#include "customerimport/SqlDataControl.h"

#include <fcntl.h>
#include <sql.h>
#include <unistd.h>
// sql.h first: odbcinst.h needs its types.
#include <odbcinst.h>

#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "platform/CodePage.h"
#include "platform/ErrorCause.h"
#include "platform/RuntimeError.h"
#include "platform/Text.h"

namespace customerimport {

namespace {

QString toQ(std::string_view codePageText) {
    return QString::fromStdString(platform::toUtf8(codePageText));
}
std::string fromQ(const QString& text) {
    return platform::fromUtf8(text.toStdString());
}

// SQLite's result codes that have a cause a user can act on.
constexpr int kSqliteBusy = 5;      // another connection holds the lock
constexpr int kSqliteLocked = 6;    // a table is locked
constexpr int kSqliteReadOnly = 8;  // the file, or its folder, may not be written
constexpr int kSqliteFull = 13;     // no room left

// SQLite's result code of a failure (the primary code of an extended one); 0 when none.
int sqliteCode(const QSqlError& error) {
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    return number ? code & 0xff : 0;
}

// The cause of a failure of SQLite's in the user's words, where its result code names one.
std::string sqliteCause(const QSqlError& error) {
    switch (sqliteCode(error)) {
        case kSqliteBusy:
        case kSqliteLocked:
            return "l'archivio \xe8 in uso da un altro programma";
        case kSqliteReadOnly:
            return "l'archivio \xe8 di sola lettura";
        case kSqliteFull:
            return platform::fromUtf8(platform::errorCause(ENOSPC));
        default:
            return "";
    }
}

// A failure as the user reads it: what was being done, then what the database said; where the
// cause is known, that first and the database's own words after it.
[[noreturn]] void fail(const std::string& what, const QSqlError& error, const std::string& cause = "") {
    std::string text = what;
    if (!cause.empty()) {
        const QString said = error.databaseText().trimmed();
        text += ": " + cause;
        if (!said.isEmpty()) text += " (" + fromQ(said) + ")";
    } else if (const QString said = error.text().trimmed(); !said.isEmpty()) {
        text += ": " + fromQ(said);
    }
    throw DatabaseError(text);
}

bool sameName(std::string_view a, std::string_view b) {
    return platform::lowerCase(a) == platform::lowerCase(b);
}

}  // namespace

std::vector<OdbcRoute> accessRoutes() {
    return {{{".accdb"}, {"Microsoft Access Driver (*.mdb, *.accdb)"}, "DBQ"},
            {{".mdb"}, {"Microsoft Access Driver (*.mdb, *.accdb)", "Microsoft Access Driver (*.mdb)"}, "DBQ"}};
}

std::vector<std::string> installedOdbcDrivers() {
    std::vector<char> buffer(1 << 16);
    WORD used = 0;
    if (!SQLGetInstalledDrivers(buffer.data(), static_cast<WORD>(buffer.size() - 1), &used)) return {};
    // One name after another, each ended by NUL, the list by an empty name.
    std::vector<std::string> drivers;
    for (size_t at = 0; at < buffer.size() && buffer[at] != '\0';) {
        std::string name(buffer.data() + at);
        at += name.size() + 1;
        drivers.push_back(std::move(name));
    }
    return drivers;
}

struct SqlDataControl::State {
    enum class Mode { None, Adding, Editing };

    // How update finds the current row again: by these columns' values, or by SQLite's rowid.
    struct RowIdentity {
        QStringList columns;
        bool rowid = false;
    };

    const platform::DriveMap& drives;
    std::vector<OdbcRoute> routes;
    platform::Waiter* waiter = &platform::blockingWaiter();
    std::chrono::milliseconds patience = kBusyPatience;
    const QString connection = "customerimport-" + QUuid::createUuid().toString(QUuid::WithoutBraces);

    std::string databaseName;
    bool open = false;
    QSqlDatabase db;  // the open connection, kept rather than looked up by name
    bool sqlite = false;
    bool inTransaction = false;
    std::map<std::string, RowIdentity> identities;  // by table, while the database is open
    // Each statement is prepared once and run again with new values: an import runs the same
    // few statements for every line. Known by what they are made of (see run), kept until the
    // transaction ends or the database closes.
    std::map<std::string, QSqlQuery> statements;
    std::map<std::string, QString> columnNames;  // the names given to setField, converted once

    RecordSource source;
    bool hasRow = false;
    QSqlRecord row;  // the current row, as the query gave it
    RowIdentity identity;
    Mode mode = Mode::None;
    struct Change {
        std::string name;  // as first set
        QString column;
        QVariant value;
    };
    std::vector<Change> changes;  // in the order first set

    State(const platform::DriveMap& d, std::vector<OdbcRoute> r) : drives(d), routes(std::move(r)) {}

    // The database's path, a path of this machine, as a message shows it (code-page text).
    std::string shownName() const { return platform::fromUtf8(databaseName); }

    // A failure of this database: SQLite's causes in the user's words.
    [[noreturn]] void fail(const std::string& what, const QSqlError& error) const {
        customerimport::fail(what, error, sqlite ? sqliteCause(error) : "");
    }

    // Runs a statement that begins or ends the transaction. SQLite answers at once that
    // another program holds the database (its busy wait is off): the statement is then run
    // again through the waiter, whose line names the database, for at most the patience; the
    // window stays alive meanwhile.
    void runWaiting(const QString& sql, const std::string& what) {
        QSqlError error;
        waiter->waitFor(platform::waitingForFileLine(shownName()), patience, [&] {
            QSqlQuery query(db);
            const bool done = query.exec(sql);
            error = done ? QSqlError() : query.lastError();
            return done || sqliteCode(error) != kSqliteBusy;
        });
        if (error.isValid()) fail(what, error);
    }

    QString quoted(const QString& identifier) const {
        return db.driver()->escapeIdentifier(identifier, QSqlDriver::FieldName);
    }
    QString quotedTable() const { return db.driver()->escapeIdentifier(toQ(source.table), QSqlDriver::TableName); }

    // SQLite has no date type: the date goes in as SQLite's own date-time text, written from
    // the fields without a trip through the time zone (which reads the zone file every time).
    QVariant toVariant(const FieldValue& value) const {
        if (const auto* text = std::get_if<std::string>(&value)) return toQ(*text);
        if (const auto* n = std::get_if<int16_t>(&value)) return QVariant(static_cast<int>(*n));
        if (const auto* n = std::get_if<int32_t>(&value)) return QVariant(static_cast<int>(*n));
        const auto& t = std::get<platform::LocalDateTime>(value);
        const QDate date(t.year, t.month, t.day);
        const QTime time(t.hour, t.minute, t.second);
        if (sqlite && date.isValid() && time.isValid() && t.year >= 1 && t.year <= 9999) {
            char text[32];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                          t.second);
            return QString::fromLatin1(text);
        }
        const QDateTime when(date, time);
        if (sqlite) return when.toString("yyyy-MM-dd HH:mm:ss");  // what Qt makes of a date it cannot hold
        return when;
    }

    const OdbcRoute* routeOf(const std::filesystem::path& file) const {
        const std::string extension = platform::lowerCase(file.extension().string());
        for (const auto& route : routes)
            for (const auto& e : route.extensions)
                if (extension == e) return &route;
        return nullptr;
    }

    void openDatabase() {
        if (open) return;
        std::filesystem::path file;
        bool found = false;
        try {
            file = drives.resolveMachinePath(platform::trimRight(databaseName));  // trailing blanks name no other file
            std::error_code ec;
            found = std::filesystem::is_regular_file(file, ec);
        } catch (const platform::RuntimeError&) {
        }
        // SQLite would create a missing file: a destination is only ever opened, never made.
        if (!found) throw DatabaseError("Archivio di destinazione non trovato: " + shownName());
        const QString native = QFile::decodeName(file.c_str());
        const HeldOpen held = openAside(file);

        if (const OdbcRoute* route = routeOf(file)) {
            const std::vector<std::string> installed = installedOdbcDrivers();
            std::optional<std::string> driver;
            for (const auto& wanted : route->drivers)
                if (!driver && std::any_of(installed.begin(), installed.end(),
                                           [&](const std::string& name) { return sameName(name, wanted); }))
                    driver = wanted;
            if (!driver)
                throw DatabaseError("Per aprire " + shownName() + " serve il driver ODBC \"" + route->drivers.front() +
                                    "\", che su questo computer non \xe8 installato.");
            // A path cannot add attributes to the connection string.
            if (native.contains(';') || native.contains('{') || native.contains('}'))
                throw DatabaseError("Il percorso " + shownName() +
                                    " contiene caratteri che una connessione ODBC non ammette (; { }).");
            db = QSqlDatabase::addDatabase("QODBC", connection);
            db.setDatabaseName("DRIVER={" + toQ(*driver) + "};" + toQ(route->pathKey) + "=" + native + ";");
        } else {
            db = QSqlDatabase::addDatabase("QSQLITE", connection);
            db.setDatabaseName(native);
            // A database that another program holds is waited for by runWaiting, with the
            // window alive, not inside SQLite.
            db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        }
        if (!db.isValid()) {
            const std::string driver = db.driverName().toStdString();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            throw DatabaseError("Il driver Qt " + driver + " per i database non \xe8 installato.");
        }
        if (!db.open()) {
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connection);
            customerimport::fail("Impossibile aprire l'archivio di destinazione " + shownName(), error);
        }
        sqlite = db.driverName() == "QSQLITE";
        open = true;
    }

    // The file opened for reading and writing (for reading only where writing is refused), as
    // the database's driver opens it; closed with the object.
    struct HeldOpen {
        int fd = -1;
        HeldOpen() = default;
        HeldOpen(HeldOpen&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
        HeldOpen& operator=(HeldOpen&&) = delete;
        ~HeldOpen() {
            if (fd >= 0) ::close(fd);
        }
    };

    // An open that a file server's lease holds up waits in the system until another program
    // lets go of the file (or the system takes the lease back). The driver's open would wait
    // with the window frozen: the file is opened first through the waiter, which keeps the
    // window alive and says what it waits for, and held open until the driver has opened it,
    // so that no new lease can be taken meanwhile. The driver takes no lock while it opens
    // (SQLite reads nothing before the first statement), so this descriptor's close after it
    // lets go of none. A failure here is left to the driver's own open, which names it.
    HeldOpen openAside(const std::filesystem::path& file) const {
        HeldOpen held;
        waiter->runAside(platform::waitingForFileLine(shownName()), [&] {
            held.fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
            if (held.fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
                held.fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        });
        return held;
    }

    void close() noexcept {
        if (!open) return;
        statements.clear();  // a query still held keeps the connection in use
        if (inTransaction) db.rollback();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        open = false;
        inTransaction = false;
        identities.clear();
        hasRow = false;
        row = QSqlRecord();
        mode = Mode::None;
        changes.clear();
    }

    // The primary key when the table declares one; else SQLite's rowid; else every column.
    const RowIdentity& identityOf(const std::string& table) {
        auto found = identities.find(table);
        if (found != identities.end()) return found->second;
        RowIdentity id;
        const QSqlIndex key = db.primaryIndex(toQ(table));
        for (int i = 0; i < key.count(); ++i) id.columns << key.fieldName(i);
        if (id.columns.isEmpty()) id.rowid = sqlite;
        return identities.emplace(table, std::move(id)).first->second;
    }

    const QString& columnName(const std::string& name) {
        auto found = columnNames.find(name);
        if (found == columnNames.end()) found = columnNames.emplace(name, toQ(name)).first;
        return found->second;
    }

    // Runs a statement with its values. `key` names everything its text is made of; the first
    // time, `sql` makes the text and the statement is prepared. The caller reads what it needs
    // and then finishes the query, so no statement stays open between two calls.
    template <typename MakeSql>
    QSqlQuery& run(const std::string& key, MakeSql sql, const std::vector<QVariant>& values, const std::string& what) {
        auto found = statements.find(key);
        if (found == statements.end()) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!query.prepare(sql())) fail(what, query.lastError());
            found = statements.emplace(key, std::move(query)).first;
        }
        QSqlQuery& query = found->second;
        for (size_t i = 0; i < values.size(); ++i) query.bindValue(static_cast<int>(i), values[i]);
        if (!query.exec()) {
            const QSqlError error = query.lastError();
            query.finish();
            fail(what, error);
        }
        return query;
    }

    void refresh() {
        openDatabase();
        mode = Mode::None;
        changes.clear();
        identity = identityOf(source.table);
        const auto sql = [&] {
            QString text = "SELECT *";
            if (identity.rowid) text += ", _rowid_";
            text += " FROM " + quotedTable();
            if (!source.condition.empty()) text += " WHERE " + toQ(source.condition);
            return text;
        };
        std::vector<QVariant> values;
        for (const auto& p : source.parameters) values.push_back(toVariant(p));
        const std::string what = "Errore nella lettura della tabella " + source.table;
        // The identity is the table's: table and condition make the text.
        QSqlQuery& query = run(std::string("S") + '\0' + source.table + '\0' + source.condition, sql, values, what);
        hasRow = query.next();
        const QSqlError error = query.lastError();
        row = hasRow && !error.isValid() ? query.record() : QSqlRecord();
        query.finish();
        if (error.isValid()) {
            hasRow = false;
            fail(what, error);
        }
        if (hasRow && !identity.rowid && identity.columns.isEmpty())
            for (int i = 0; i < row.count(); ++i) identity.columns << row.fieldName(i);
    }

    // What the text of an INSERT or UPDATE is made of: the table and the columns set.
    std::string changesKey(char kind) const {
        std::string key(1, kind);
        key += '\0';
        key += source.table;
        for (const Change& change : changes) {
            key += '\0';
            key += change.name;
        }
        return key;
    }

    void insert() {
        if (changes.empty()) return;
        std::vector<QVariant> values;
        for (const Change& change : changes) values.push_back(change.value);
        const auto sql = [&] {
            QStringList columns, marks;
            for (const Change& change : changes) {
                columns << quoted(change.column);
                marks << "?";
            }
            return "INSERT INTO " + quotedTable() + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")";
        };
        run(changesKey('I'), sql, values, "Errore nell'aggiunta di un record alla tabella " + source.table).finish();
    }

    void updateCurrent() {
        if (changes.empty()) return;
        std::vector<QVariant> values;
        for (const Change& change : changes) values.push_back(change.value);
        // The row is found by its identity's values; a column without a value is matched by
        // IS NULL, so which columns are null is part of the text.
        std::string key = changesKey('U');
        key += '\1';
        if (identity.rowid) values.push_back(row.value(row.count() - 1));  // refresh selects it last
        std::vector<bool> isNull;
        for (const auto& column : identity.columns) {
            QVariant value = row.value(column);
            isNull.push_back(value.isNull());
            key += value.isNull() ? 'N' : 'V';
            if (!value.isNull()) values.push_back(std::move(value));
        }
        const auto sql = [&] {
            QStringList sets, where;
            for (const Change& change : changes) sets << quoted(change.column) + " = ?";
            if (identity.rowid) where << "_rowid_ = ?";
            for (qsizetype i = 0; i < identity.columns.size(); ++i)
                where << quoted(identity.columns[i]) + (isNull[static_cast<size_t>(i)] ? " IS NULL" : " = ?");
            return "UPDATE " + quotedTable() + " SET " + sets.join(", ") + " WHERE " + where.join(" AND ");
        };
        const std::string what = "Errore nella modifica di un record della tabella " + source.table;
        QSqlQuery& query = run(key, sql, values, what);
        const int affected = query.numRowsAffected();
        query.finish();
        if (affected == 0) throw DatabaseError(what + ": il record non \xe8 pi\xf9 presente");
    }
};

SqlDataControl::SqlDataControl(const platform::DriveMap& drives, std::vector<OdbcRoute> routes)
    : m(std::make_unique<State>(drives, std::move(routes))) {}

SqlDataControl::~SqlDataControl() {
    close();
}

void SqlDataControl::setDatabaseName(const std::string& path) {
    if (path == m->databaseName) return;
    m->close();
    m->databaseName = path;
}

const std::string& SqlDataControl::databaseName() const {
    return m->databaseName;
}

void SqlDataControl::setRecordSource(RecordSource source) {
    m->source = std::move(source);
}

void SqlDataControl::refresh() {
    m->refresh();
}

bool SqlDataControl::atEnd() const {
    return !m->hasRow;
}

bool SqlDataControl::atBeginning() const {
    return !m->hasRow;
}

void SqlDataControl::addNew() {
    if (!m->open || m->source.table.empty()) throw DatabaseError("Nessun archivio aperto per aggiungere un record");
    m->mode = State::Mode::Adding;
    m->changes.clear();
}

void SqlDataControl::edit() {
    if (!m->hasRow) throw DatabaseError("Nessun record corrente da modificare");
    m->mode = State::Mode::Editing;
    m->changes.clear();
}

void SqlDataControl::setField(const std::string& name, FieldValue value) {
    if (m->mode == State::Mode::None) throw DatabaseError("Campo " + name + " impostato fuori da aggiunta o modifica");
    const QString& column = m->columnName(name);
    QVariant v = m->toVariant(value);
    for (auto& change : m->changes)
        if (change.column.compare(column, Qt::CaseInsensitive) == 0) {
            change.value = std::move(v);
            return;
        }
    m->changes.push_back({name, column, std::move(v)});
}

void SqlDataControl::update() {
    const State::Mode mode = m->mode;
    if (mode == State::Mode::None) throw DatabaseError("Nessun record in aggiunta o in modifica");
    m->mode = State::Mode::None;
    if (mode == State::Mode::Adding)
        m->insert();
    else
        m->updateCurrent();
    m->changes.clear();
}

void SqlDataControl::setWaiter(platform::Waiter& waiter) {
    m->waiter = &waiter;
}

void SqlDataControl::setBusyPatience(std::chrono::milliseconds patience) {
    m->patience = patience;
}

void SqlDataControl::beginTrans() {
    m->openDatabase();
    if (m->inTransaction) return;
    const std::string what = "Impossibile iniziare una transazione su " + m->shownName();
    // SQLite's write lock is taken at the start: an import never finds the database taken in
    // its middle, where SQLite could only give up.
    if (m->sqlite)
        m->runWaiting("BEGIN IMMEDIATE", what);
    else if (!m->db.transaction())
        m->fail(what, m->db.lastError());
    m->inTransaction = true;
}

void SqlDataControl::commitTrans() {
    if (!m->inTransaction) return;
    m->statements.clear();  // the import's statements end with it
    const std::string what = "Impossibile confermare le modifiche su " + m->shownName();
    try {
        // A commit that finds readers of another program waits for them to finish.
        if (m->sqlite)
            m->runWaiting("COMMIT", what);
        else if (!m->db.commit())
            m->fail(what, m->db.lastError());
    } catch (const DatabaseError&) {
        rollback();
        throw;
    }
    m->inTransaction = false;
}

void SqlDataControl::rollback() noexcept {
    if (!m->inTransaction) return;
    m->statements.clear();
    m->db.rollback();
    m->inTransaction = false;
}

std::string SqlDataControl::driverName() const {
    return m->open ? m->db.driverName().toStdString() : "";
}

void SqlDataControl::close() noexcept {
    m->close();
}

}  // namespace customerimport
