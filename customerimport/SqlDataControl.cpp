#include "customerimport/SqlDataControl.h"

#include <sql.h>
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
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "platform/CodePage.h"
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

// A failure as the user reads it: what was being done, then what the database said.
[[noreturn]] void fail(const std::string& what, const QSqlError& error) {
    std::string text = what;
    const QString said = error.text().trimmed();
    if (!said.isEmpty()) text += ": " + fromQ(said);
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
    const QString connection = "customerimport-" + QUuid::createUuid().toString(QUuid::WithoutBraces);

    std::string databaseName;
    bool open = false;
    bool inTransaction = false;
    std::map<std::string, RowIdentity> identities;  // by table, while the database is open

    RecordSource source;
    bool hasRow = false;
    QSqlRecord row;  // the current row, as the query gave it
    RowIdentity identity;
    Mode mode = Mode::None;
    std::vector<std::pair<QString, QVariant>> changes;  // in the order first set

    State(const platform::DriveMap& d, std::vector<OdbcRoute> r) : drives(d), routes(std::move(r)) {}

    QSqlDatabase database() const { return QSqlDatabase::database(connection, false); }

    // The database's path, a path of this machine, as a message shows it (code-page text).
    std::string shownName() const { return platform::fromUtf8(databaseName); }

    QString quoted(const QString& identifier) const {
        return database().driver()->escapeIdentifier(identifier, QSqlDriver::FieldName);
    }
    QString quotedTable() const {
        return database().driver()->escapeIdentifier(toQ(source.table), QSqlDriver::TableName);
    }

    // SQLite has no date type: the date goes in as SQLite's own date-time text.
    QVariant toVariant(const FieldValue& value) const {
        if (const auto* text = std::get_if<std::string>(&value)) return toQ(*text);
        if (const auto* n = std::get_if<int16_t>(&value)) return QVariant(static_cast<int>(*n));
        if (const auto* n = std::get_if<int32_t>(&value)) return QVariant(static_cast<int>(*n));
        const auto& t = std::get<platform::LocalDateTime>(value);
        const QDateTime when(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
        if (database().driverName() == "QSQLITE") return when.toString("yyyy-MM-dd HH:mm:ss");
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

        QSqlDatabase db;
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
            fail("Impossibile aprire l'archivio di destinazione " + shownName(), error);
        }
        open = true;
    }

    void close() noexcept {
        if (!open) return;
        {
            QSqlDatabase db = database();
            if (inTransaction) db.rollback();
            db.close();
        }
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
        QSqlDatabase db = database();
        RowIdentity id;
        const QSqlIndex key = db.primaryIndex(toQ(table));
        for (int i = 0; i < key.count(); ++i) id.columns << key.fieldName(i);
        if (id.columns.isEmpty()) id.rowid = db.driverName() == "QSQLITE";
        return identities.emplace(table, std::move(id)).first->second;
    }

    QSqlQuery run(const QString& sql, const std::vector<QVariant>& values, const std::string& what) {
        QSqlQuery query(database());
        query.setForwardOnly(true);
        if (!query.prepare(sql)) fail(what, query.lastError());
        for (const auto& v : values) query.addBindValue(v);
        if (!query.exec()) fail(what, query.lastError());
        return query;
    }

    void refresh() {
        openDatabase();
        mode = Mode::None;
        changes.clear();
        identity = identityOf(source.table);
        QString sql = "SELECT *";
        if (identity.rowid) sql += ", _rowid_";
        sql += " FROM " + quotedTable();
        if (!source.condition.empty()) sql += " WHERE " + toQ(source.condition);
        std::vector<QVariant> values;
        for (const auto& p : source.parameters) values.push_back(toVariant(p));
        const std::string what = "Errore nella lettura della tabella " + source.table;
        QSqlQuery query = run(sql, values, what);
        hasRow = query.next();
        if (query.lastError().isValid()) fail(what, query.lastError());
        row = hasRow ? query.record() : QSqlRecord();
        if (hasRow && !identity.rowid && identity.columns.isEmpty())
            for (int i = 0; i < row.count(); ++i) identity.columns << row.fieldName(i);
    }

    void insert() {
        QStringList columns, marks;
        std::vector<QVariant> values;
        for (const auto& [name, value] : changes) {
            columns << quoted(name);
            marks << "?";
            values.push_back(value);
        }
        if (columns.isEmpty()) return;
        run("INSERT INTO " + quotedTable() + " (" + columns.join(", ") + ") VALUES (" + marks.join(", ") + ")", values,
            "Errore nell'aggiunta di un record alla tabella " + source.table);
    }

    void updateCurrent() {
        if (changes.empty()) return;
        QStringList sets, where;
        std::vector<QVariant> values;
        for (const auto& [name, value] : changes) {
            sets << quoted(name) + " = ?";
            values.push_back(value);
        }
        if (identity.rowid) {
            where << "_rowid_ = ?";
            values.push_back(row.value(row.count() - 1));  // refresh selects it last
        }
        for (const auto& column : identity.columns) {
            const QVariant value = row.value(column);
            if (value.isNull()) {
                where << quoted(column) + " IS NULL";
            } else {
                where << quoted(column) + " = ?";
                values.push_back(value);
            }
        }
        const std::string what = "Errore nella modifica di un record della tabella " + source.table;
        QSqlQuery query =
            run("UPDATE " + quotedTable() + " SET " + sets.join(", ") + " WHERE " + where.join(" AND "), values, what);
        if (query.numRowsAffected() == 0) throw DatabaseError(what + ": il record non \xe8 pi\xf9 presente");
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
    const QString column = toQ(name);
    QVariant v = m->toVariant(value);
    for (auto& change : m->changes)
        if (change.first.compare(column, Qt::CaseInsensitive) == 0) {
            change.second = std::move(v);
            return;
        }
    m->changes.emplace_back(column, std::move(v));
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

void SqlDataControl::beginTrans() {
    m->openDatabase();
    if (m->inTransaction) return;
    QSqlDatabase db = m->database();
    if (!db.transaction()) fail("Impossibile iniziare una transazione su " + m->shownName(), db.lastError());
    m->inTransaction = true;
}

void SqlDataControl::commitTrans() {
    if (!m->inTransaction) return;
    QSqlDatabase db = m->database();
    if (!db.commit()) {
        const QSqlError error = db.lastError();
        rollback();
        fail("Impossibile confermare le modifiche su " + m->shownName(), error);
    }
    m->inTransaction = false;
}

void SqlDataControl::rollback() noexcept {
    if (!m->inTransaction) return;
    m->database().rollback();
    m->inTransaction = false;
}

std::string SqlDataControl::driverName() const {
    return m->open ? m->database().driverName().toStdString() : "";
}

void SqlDataControl::close() noexcept {
    m->close();
}

}  // namespace customerimport
