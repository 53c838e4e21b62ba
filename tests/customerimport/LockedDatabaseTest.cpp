// The import into a database that it cannot write now or at all: another program's transaction
// (a process of its own, met by a handshake), a read-only file or folder, a full disk. Each box
// gives the cause in Italian, SQLite's own words after it, and the table stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

#include "tests/customerimport/CustomerImportFixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using customertest::Customer;
using customertest::customerRows;
using customertest::Importer;
using customertest::TransactionHolder;

namespace {

const char* kCancelled = "\r\nImportazione annullata: l'archivio di destinazione non \xe8 stato modificato.";
const char* kConfirm = "Saranno importati in anagrafica 2 clienti. Continuare?";

// Waits as a window program's waiter does, first doing what `atStart` says: the other program
// lets go once the wait has begun.
class WaiterThatLetsGo : public platform::Waiter {
public:
    explicit WaiterThatLetsGo(std::function<void()> atStart) : m_atStart(std::move(atStart)) {}

protected:
    bool keepTrying(const std::string& line, std::chrono::steady_clock::time_point giveUp,
                    const std::function<bool()>& attempt) override {
        lines.push_back(line);
        m_atStart();
        return Waiter::keepTrying(line, giveUp, attempt);
    }

public:
    std::vector<std::string> lines;

private:
    std::function<void()> m_atStart;
};

// Two customers to import: one new, one known (code 7).
void prepareTwo(Importer& w) {
    w.prepare({Customer{"Nuovo", "  30", "1"}.line(), Customer{"Bianchi", "   7", "2"}.line()});
}

}  // namespace

// Another program holds the database: a writer at the import's start, a reader at its commit.
// The import waits, saying for what; when the patience ends, the box says that the database is
// in use and nothing has changed. Pressed again, the import waits again, the other program
// commits meanwhile, and the customers go in beside that program's change.
TEST(LockedDatabase, TheImportWaitsForAnotherProgramThenGivesUpOrGoesThrough) {
    struct Case {
        const char* name;
        TransactionHolder::Kind kind;
        std::string failure;
    };
    const Case cases[] = {
        {"a writer", TransactionHolder::Kind::Writer, "Impossibile iniziare una transazione su "},
        {"a reader", TransactionHolder::Kind::Reader, "Impossibile confermare le modifiche su "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Importer w;
        prepareTwo(w);
        const std::vector<std::string> before = customerRows(w.db);
        TransactionHolder other(w.db, c.kind);
        ASSERT_TRUE(other.held());

        w.data1->setWaiter(w.desktop);
        w.data1->setBusyPatience(300ms);
        const auto start = std::chrono::steady_clock::now();
        w.runImport();
        EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
        EXPECT_EQ(w.texts(), (std::vector<std::string>{kConfirm, c.failure + w.db.string() +
                                                                     ": l'archivio \xe8 in uso da un altro programma "
                                                                     "(database is locked)" +
                                                                     kCancelled}));
        EXPECT_EQ(w.desktop.waits, std::vector<std::string>{"In attesa dell'archivio " + w.db.string() +
                                                            ", usato da un altro programma"});
        EXPECT_FALSE(fs::exists(w.config));
        EXPECT_FALSE(w.form->ProgressBar1.visible);

        WaiterThatLetsGo letGo([&] { EXPECT_EQ(other.commit(), 0); });
        w.data1->setWaiter(letGo);
        w.data1->setBusyPatience(60s);
        w.desktop.messages.clear();
        w.runImport();
        EXPECT_EQ(letGo.lines.size(), 1u);
        EXPECT_EQ(w.texts().back(), "Sono stati aggiunti 1 e modificati 1 clienti!");
        const std::vector<std::string> after = customerRows(w.db);
        ASSERT_EQ(after.size(), before.size() + 1);
        EXPECT_EQ(after[0], before[0]);
        EXPECT_TRUE(after[2].ends_with(c.kind == TransactionHolder::Kind::Writer ? "|altro programma" : "|fornitore"))
            << after[2];
        EXPECT_TRUE(after.back().ends_with("|nuovo")) << after.back();
    }
}

// SQLite's own wait for a database that another program holds is off on the import's
// connection: that wait goes through the program's waiter, which keeps the window alive, never
// inside SQLite, which would hold the window frozen. The connection says so itself.
TEST(LockedDatabase, SQLitesOwnBusyWaitIsOff) {
    Importer w;
    prepareTwo(w);
    w.runImport();
    ASSERT_EQ(w.texts().back(), "Sono stati aggiunti 1 e modificati 1 clienti!");
    int open = 0;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen()) continue;
        ++open;
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("PRAGMA busy_timeout") && query.next()) << query.lastError().text().toStdString();
        EXPECT_EQ(query.value(0).toInt(), 0) << "ms that SQLite waits itself";
    }
    EXPECT_EQ(open, 1);
}

// A database that this user may not write, because of the file or of its folder.
TEST(LockedDatabase, AReadOnlyDatabaseIsNamedAsSuch) {
    struct Case {
        const char* name;
        mode_t file, folder;
    };
    for (const Case c : {Case{"the file", 0444, 0755}, Case{"the folder", 0666, 0555}}) {
        SCOPED_TRACE(c.name);
        Importer w;
        prepareTwo(w);
        const std::vector<std::string> before = customerRows(w.db);
        ::chmod(w.db.c_str(), c.file);
        ::chmod(w.dir.path().c_str(), c.folder);
        const bool ran = testsupport::asOrdinaryUser([&] { w.runImport(); });
        ::chmod(w.dir.path().c_str(), 0755);
        if (!ran) GTEST_SKIP() << "root cannot act as an ordinary user here";
        ASSERT_EQ(w.texts().size(), 2u);
        EXPECT_EQ(w.texts()[1],
                  "Errore alla riga 1 del file di origine.\r\nErrore nell'aggiunta di un record alla "
                  "tabella CLI_ANAGRAFICA: l'archivio \xe8 di sola lettura (attempt to write a "
                  "readonly database)" +
                      std::string(kCancelled));
        EXPECT_EQ(customerRows(w.db), before);
    }
}

// A disk with no room left: a small memory file system of a mount namespace of its own, in a
// process of its own, filled to its last byte before the import.
TEST(LockedDatabase, AFullDiskIsNamedAsSuch) {
    Importer w;
    prepareTwo(w);
    const fs::path disk = w.dir / "disco";
    fs::create_directories(disk);
    const std::string texts = testsupport::onSmallDisk(disk, "size=64k", [&] {
        fs::copy_file(w.db, disk / "corvetta.db");
        FILE* filler = std::fopen((disk / "riempitivo").c_str(), "wb");
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        w.form->Text2 = (disk / "corvetta.db").string();
        w.runImport();
        std::string seen;
        for (const std::string& text : w.texts()) seen += text + '\n';
        return seen;
    });
    EXPECT_EQ(texts, std::string(kConfirm) +
                         "\nErrore alla riga 1 del file di origine.\r\nErrore nell'aggiunta di un "
                         "record alla tabella CLI_ANAGRAFICA: il disco \xe8 pieno (database or "
                         "disk is full)" +
                         kCancelled + "\n");
}
