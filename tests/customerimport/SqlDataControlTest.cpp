/*
 * Tests a record set over a database file. The parameterised tests run twice, once with the route
 * named "sqlite" and once with "odbc". Each test builds a table T with the `sqlite` helper and
 * points the record set at it. It then drives the set in the order setRecordSource, refresh, edit
 * or addNew, setField, update, and reads the rows back through `sqlite`. Failures come out as
 * DatabaseError and are compared by their text through `failureOf`. Two more tests build their own
 * control to check which ODBC drivers are listed and which paths an ODBC connection refuses.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "customerimport/SqlDataControl.h"
#include "tests/customerimport/CustomerDb.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using customerimport::DatabaseError;
using customerimport::SqlDataControl;
using customertest::sqlite;
using Rows = std::vector<std::string>;

namespace {

// The error text of what `f` raises; empty when it raises nothing.
std::string failureOf(const std::function<void()>& f) {
    // Only DatabaseError is caught; any other exception leaves through gtest, so an empty result
    // means `f` returned normally.
    try {
        f();
    } catch (const DatabaseError& e) {
        return e.what();
    }
    return "";
}

// Parameterised by the route name: each test gets a fresh temporary folder, a database path inside
// it and a record set built before the test body.
class RecordSet : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        customertest::useTestOdbcDrivers();
        // The routes for the parameter decide how the control reaches the database; the drive map
        // keeps its drive letters as folders under dir/dosdevices.
        data1 = std::make_unique<SqlDataControl>(drives, customertest::routesFor(GetParam()));
    }

    /// A table T of the given definition and rows, as the record set's database.
    void table(const std::string& definition, const std::string& rows) {
        // The table is created and filled through the helper before the control learns the name,
        // so the file already exists with its rows.
        sqlite(db, "CREATE TABLE T (" + definition + "); INSERT INTO T VALUES " + rows + ";");
        data1->setDatabaseName(db.string());
    }

    testsupport::TempDir dir;
    fs::path db = dir / "prova.db";
    platform::DriveMap drives{dir / "dosdevices"};
    std::unique_ptr<SqlDataControl> data1;
};

}  // namespace

TEST_P(RecordSet, ParametersAreValuesNeverSql) {
    // The first stored name holds the quoted text of an injection; if the condition were spliced
    // into the SQL instead of bound, it would match every row.
    table("NAME TEXT, NOTE TEXT", "('x'' OR ''1''=''1', 'a'), ('y', 'b')");
    // Bound as a value, this text equals no NAME, so the set is empty: at its beginning and at its
    // end at once.
    data1->setRecordSource({"T", "NAME=?", {std::string("' OR 1=1 --")}});
    data1->refresh();
    EXPECT_TRUE(data1->atEnd());
    EXPECT_TRUE(data1->atBeginning());

    // Only the row whose NAME is exactly this text matches, so the update must change 'a' to
    // 'trovato' and leave 'b' alone.
    data1->setRecordSource({"T", "NAME=?", {std::string("x' OR '1'='1")}});
    data1->refresh();
    ASSERT_FALSE(data1->atEnd());
    EXPECT_FALSE(data1->atBeginning());
    data1->edit();
    data1->setField("NOTE", std::string("trovato"));
    data1->update();
    EXPECT_EQ(sqlite(db, "SELECT NOTE FROM T ORDER BY rowid"), (Rows{"trovato", "b"}));
}

TEST_P(RecordSet, EditChangesTheFirstRowFoundOnly) {
    struct Case {
        const char* name;
        const char* definition;
        const char* rows;
        Rows after;
    };
    // In every case the first and third rows have CODE 1. With an INTEGER PRIMARY KEY the ID is
    // the rowid, so the rows read back in the order 3, 5, 9. The expected 1|z is therefore ID 5,
    // the first row inserted.
    std::vector<Case> cases = {
        {"primary key",
         "ID INTEGER PRIMARY KEY, CODE INTEGER, NOTE TEXT",
         "(5, 1, 'a'), (3, 2, 'c'), (9, 1, 'a')",
         {"2|c", "1|z", "1|a"}},
        {"no key, rows that differ",
         "CODE INTEGER, NOTE TEXT, AMOUNT REAL, WHEN_ DATETIME",
         "(1, 'a', 1.5, NULL), (2, 'c', 0, NULL), (1, 'b', 1.5, NULL)",
         {"1|z", "2|c", "1|b"}},
    };
    // Only SQLite tells rows apart that are alike in every column (by their rowid).
    if (GetParam() == "sqlite")
        cases.push_back(
            {"no key, rows alike", "CODE INTEGER, NOTE TEXT", "(1, 'a'), (2, 'c'), (1, 'a')", {"1|z", "2|c", "1|a"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no file and a closed connection, so the control sees the new table
        // definition and not the previous one.
        fs::remove(db);
        data1->close();
        table(c.definition, c.rows);
        data1->setRecordSource({"T", "CODE=?", {int32_t{1}}});
        data1->refresh();
        ASSERT_FALSE(data1->atEnd());
        data1->edit();
        data1->setField("NOTE", std::string("z"));
        data1->update();
        EXPECT_EQ(sqlite(db, "SELECT CODE, NOTE FROM T ORDER BY rowid"), c.after);
    }
}

TEST_P(RecordSet, ValuesKeepTheirTypes) {
    // The placeholder row of NULLs is ID 1; the two rows added below get IDs 2 and 3.
    table("ID INTEGER PRIMARY KEY, S TEXT, D DATETIME, N SMALLINT, L INTEGER", "(1, NULL, NULL, NULL, NULL)");
    data1->setRecordSource({"T", "", {}});
    data1->refresh();
    data1->addNew();
    // The check on row 3 expects these single code-page bytes back as multi-byte UTF-8, so text is
    // converted on its way into the database.
    data1->setField("S", std::string("Citt\xe0 \x80"));
    data1->setField("D", platform::LocalDateTime{2024, 12, 31, 23, 59, 58, 60});
    // typeof in the check shows that the 16-bit and 32-bit values are stored as integers, not as
    // text.
    data1->setField("N", int16_t{-999});
    data1->setField("L", int32_t{123456});
    // Lower-case s still names column S, so field names match whatever their case.
    data1->setField("s", std::string("ultimo valore"));  // a column set twice keeps the last value
    data1->update();
    // SQLite's own date-time text; the ODBC driver writes its own form of it.
    const std::string fraction = GetParam() == "sqlite" ? "" : ".000";
    EXPECT_EQ(
        sqlite(db, "SELECT S, D, datetime(D), N, typeof(N), L, typeof(L) FROM T WHERE ID = 2"),
        Rows{"ultimo valore|2024-12-31 23:59:58" + fraction + "|2024-12-31 23:59:58|-999|integer|123456|integer"});
    data1->addNew();
    data1->setField("S", std::string("Citt\xe0 \x80"));
    // A year below 1000 comes back padded to four digits, 0987.
    data1->setField("D", platform::LocalDateTime{987, 3, 5, 4, 7, 9, 60});
    data1->update();
    EXPECT_EQ(sqlite(db, "SELECT S, D FROM T WHERE ID = 3"),
              Rows{"Citt\xc3\xa0 \xe2\x82\xac|0987-03-05 04:07:09" + fraction});
}

TEST_P(RecordSet, TransactionsCommitOrLeaveNoTrace) {
    table("ID INTEGER PRIMARY KEY, NOTE TEXT", "(1, 'prima')");
    auto add = [&](const char* note) {
        data1->setRecordSource({"T", "", {}});
        data1->refresh();
        data1->addNew();
        data1->setField("NOTE", std::string(note));
        data1->update();
    };
    // Three transactions in turn: one rolled back, one dropped by close, one committed; only the
    // last leaves its row.
    data1->beginTrans();
    add("annullata");
    data1->rollback();
    data1->beginTrans();
    add("chiusa");
    data1->close();  // a transaction still open when the database closes is undone
    data1->beginTrans();
    add("confermata");
    data1->commitTrans();
    data1->rollback();  // nothing open: nothing happens
    EXPECT_EQ(sqlite(db, "SELECT NOTE FROM T ORDER BY ID"), (Rows{"prima", "confermata"}));
}

// One open database serves calls that ask for different statements one after another: another
// condition, other columns, a key that is null in one row and not in the next.
TEST_P(RecordSet, EachCallRunsTheStatementItAsksFor) {
    table("ID TEXT PRIMARY KEY, CODE INTEGER, NOTE TEXT", "(NULL, 1, 'a'), ('k', 2, 'b'), ('m', 3, 'c')");
    // Source and condition change on every call while one database stays open inside one
    // transaction.
    const auto edit = [&](customerimport::RecordSource source, const char* column, customerimport::FieldValue value) {
        data1->setRecordSource(std::move(source));
        data1->refresh();
        ASSERT_FALSE(data1->atEnd());
        data1->edit();
        data1->setField(column, std::move(value));
        data1->update();
    };
    data1->beginTrans();
    edit({"T", "CODE=?", {int32_t{1}}}, "NOTE", std::string("x"));   // the row whose key is null
    edit({"T", "CODE=?", {int32_t{2}}}, "NOTE", std::string("y"));   // the row whose key is 'k'
    edit({"T", "NOTE=?", {std::string("c")}}, "CODE", int32_t{30});  // another condition, another column
    edit({"T", "", {}}, "CODE", int32_t{10});                        // no condition: the first row
    // One row is added with a key and one with no key; columns never set read back as '-' through
    // ifnull.
    data1->addNew();
    data1->setField("ID", std::string("n"));
    data1->setField("CODE", int32_t{4});
    data1->update();
    data1->addNew();
    data1->setField("NOTE", std::string("senza chiave"));
    data1->update();
    data1->commitTrans();
    EXPECT_EQ(sqlite(db, "SELECT ifnull(ID, '-'), ifnull(CODE, '-'), ifnull(NOTE, '-') FROM T ORDER BY rowid"),
              (Rows{"-|10|x", "k|2|y", "m|30|c", "n|4|-", "-|-|senza chiave"}));
}

TEST_P(RecordSet, OperationsOutOfOrderAreErrors) {
    table("ID INTEGER PRIMARY KEY, NOTE TEXT", "(1, 'a')");
    // Before any record source has been refreshed there is nothing to add to or update, so both
    // calls must raise.
    EXPECT_NE(failureOf([&] { data1->addNew(); }), "");
    EXPECT_NE(failureOf([&] { data1->update(); }), "");
    // ID 2 matches no row, so there is no current row to edit or to set a field on.
    data1->setRecordSource({"T", "ID=?", {int32_t{2}}});
    data1->refresh();
    EXPECT_NE(failureOf([&] { data1->edit(); }), "");
    EXPECT_NE(failureOf([&] { data1->setField("NOTE", std::string("x")); }), "");
    // A row gone between the query and the update is not reported as stored.
    data1->setRecordSource({"T", "ID=?", {int32_t{1}}});
    data1->refresh();
    data1->edit();
    data1->setField("NOTE", std::string("x"));
    // The row is removed through a separate connection, behind the control's back.
    sqlite(db, "DELETE FROM T;");
    EXPECT_NE(failureOf([&] { data1->update(); }), "");
    // After the failed update the set can still be refreshed, and it finds nothing.
    data1->refresh();
    EXPECT_TRUE(data1->atEnd());
}

TEST_P(RecordSet, MissingDatabaseIsReportedAndNeverCreated) {
    // A SQLite-style name and an Access-style name are both refused before any open; neither
    // refresh nor beginTrans creates the file.
    for (const char* name : {"manca.db", "manca.mdb"}) {
        data1->setDatabaseName((dir / name).string());
        data1->setRecordSource({"T", "", {}});
        EXPECT_EQ(failureOf([&] { data1->refresh(); }),
                  "Archivio di destinazione non trovato: " + (dir / name).string());
        EXPECT_EQ(failureOf([&] { data1->beginTrans(); }),
                  "Archivio di destinazione non trovato: " + (dir / name).string());
        EXPECT_FALSE(fs::exists(dir / name));
    }
    data1->setDatabaseName("q:\\corvetta\\dati.db");  // a drive that is not mapped
    EXPECT_EQ(failureOf([&] { data1->beginTrans(); }), "Archivio di destinazione non trovato: q:\\corvetta\\dati.db");
}

TEST_P(RecordSet, WindowsPathsGoThroughTheDriveMap) {
    // The folder dosdevices/d: stands for drive D:, and its folder and file names differ in case
    // from the path asked for.
    fs::create_directories(dir / "dosdevices" / "d:" / "Corvetta");
    sqlite(dir / "dosdevices" / "d:" / "Corvetta" / "Dati.db",
           "CREATE TABLE T (NOTE TEXT); INSERT INTO T VALUES ('d');");
    // Drive letter, folder and file name in another case, plus trailing spaces: the file is still
    // found.
    data1->setDatabaseName("D:\\corvetta\\dati.db  ");
    data1->setRecordSource({"T", "NOTE=?", {std::string("d")}});
    data1->refresh();
    EXPECT_FALSE(data1->atEnd());
}

// Every TEST_P above runs once with each of the two route names.
INSTANTIATE_TEST_SUITE_P(Roads, RecordSet, testing::Values("sqlite", "odbc"));

TEST(OdbcRoad, AccessFilesNeedTheAccessDriver) {
    customertest::useTestOdbcDrivers();
    const std::vector<std::string> installed = customerimport::installedOdbcDrivers();
    // Only the test drivers are installed, so the SQLite ODBC driver is listed and the Access
    // driver is not.
    EXPECT_NE(std::find(installed.begin(), installed.end(), customertest::kSqliteOdbcDriver), installed.end());
    EXPECT_EQ(std::find(installed.begin(), installed.end(), "Microsoft Access Driver (*.mdb, *.accdb)"),
              installed.end());

    testsupport::TempDir dir;
    platform::DriveMap drives{dir / "dosdevices"};
    SqlDataControl data1(drives);
    // Both extensions, in either case, call for the Access driver; afterwards the file is read
    // back unchanged.
    for (const char* name : {"corvetta.mdb", "CORVETTA.ACCDB"}) {
        testsupport::writeFile(dir / name, "Standard Jet DB");
        data1.setDatabaseName((dir / name).string());
        EXPECT_EQ(failureOf([&] { data1.beginTrans(); }),
                  "Per aprire " + (dir / name).string() +
                      " serve il driver ODBC \"Microsoft Access Driver (*.mdb, *.accdb)\", che su questo computer non "
                      "\xe8 installato.");
        EXPECT_EQ(testsupport::readFile(dir / name), "Standard Jet DB");
    }
}

TEST(OdbcRoad, APathCannotAddAttributesToTheConnection) {
    customertest::useTestOdbcDrivers();
    testsupport::TempDir dir;
    platform::DriveMap drives{dir / "dosdevices"};
    SqlDataControl data1(drives, customertest::routesFor("odbc"));
    // In an ODBC connection string ';' starts a new attribute and braces quote a value, so paths
    // holding them are refused. The file exists, so the refusal is not a missing-file error.
    for (const char* name : {"a;DRIVER=x.db", "a{b}.db"}) {
        sqlite(dir / name, "CREATE TABLE T (NOTE TEXT);");
        data1.setDatabaseName((dir / name).string());
        EXPECT_EQ(failureOf([&] { data1.beginTrans(); }), "Il percorso " + (dir / name).string() +
                                                              " contiene caratteri che una connessione ODBC non "
                                                              "ammette (; { }).");
    }
}
