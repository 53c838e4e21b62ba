/*
 * Tests of the Archivi file slots: creating a slot's file either by emptying it or only when it is
 * missing, writing one record at a position worked out from numrecord and the slot's record
 * length, and the yes/no deletion prompt. Each test builds a fresh Additions fixture and fills one
 * slot with a DOS-style path and a record length. It then calls one method and checks the files on
 * the fixture's fake drives and the message boxes the fake desktop recorded. Write tests open the
 * slot with apriarchivio and close it with closeFile before reading the file back.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "invoiceimport/Archivi.h"
#include "tests/invoiceimport/PellironFixture.h"

namespace fs = std::filesystem;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Adds one helper to the shared fixture. slot fills the three tables of archivi for slot n and
// makes n the current file number, which the create and write methods act on.
struct Additions : pellirontest::PellironFixture {
    void slot(int n, const std::string& path, int16_t length) {
        // numfile selects the slot. nomefile and lunrecord are indexed by n unchecked, so n has to
        // lie within both tables.
        archivi.numfile = n;
        archivi.nomefile[static_cast<size_t>(n)] = path;
        archivi.lunrecord[static_cast<size_t>(n)] = length;
    }
};

}  // namespace

// Exactly one box is expected: caption Pelliron, an Ok button and no icon. The path gets no cause
// in parentheses, unlike the createIfMissing box below. No part of the missing path may be made.
TEST(Creaarchivio, MissingFolderShowsError76OnceAndCreatesNothing) {
    Additions f;
    f.slot(9, "c:\\qorn\\coge\\7\\imfe7.023", 600);
    EXPECT_FALSE(f.archivi.creaarchivio());
    ASSERT_EQ(f.desktop.messages.shown().size(), 1u);
    const auto& box = f.desktop.messages.shown()[0];
    EXPECT_EQ(box.text, "Errore tipo  76 nella creazione del file c:\\qorn\\coge\\7\\imfe7.023");
    EXPECT_EQ(box.caption, "Pelliron");
    EXPECT_EQ(box.buttons, MessageButtons::Ok);
    EXPECT_EQ(box.icon, MessageIcon::None);
    EXPECT_FALSE(fs::exists(f.fake.drive('c') / "qorn"));
}

// Drive q has no mapping on the fake drives, so its path gives the same code 76 line as a missing
// folder.
TEST(Creaarchivio, UnmappedDriveIsAMissingPath) {
    Additions f;
    f.slot(10, "q:\\RIVUV\\anno1.dat", 10);
    EXPECT_FALSE(f.archivi.creaarchivio());
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Errore tipo  76 nella creazione del file q:\\RIVUV\\anno1.dat"});
}

// The same slot is used twice. First a new file is created at zero bytes. Then a 60-byte file is
// cut to zero even though the slot was opened just before. The slot ends closed and no box is
// shown.
TEST(Creaarchivio, CreatesAnEmptyFileOrEmptiesAnExistingOneAndLeavesTheSlotClosed) {
    Additions f;
    const fs::path fresh = f.fake.drive('c') / "nuovo.dat";
    f.slot(1, "c:\\nuovo.dat", 30);
    EXPECT_TRUE(f.archivi.creaarchivio());
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_EQ(fs::file_size(fresh), 0u);

    const fs::path full = f.fake.drive('c') / "pieno.dat";
    testsupport::writeFile(full, std::string(60, 'A'));
    f.slot(1, "c:\\pieno.dat", 30);
    f.archivi.apriarchivio();  // the slot is open before: creaarchivio closes it first
    EXPECT_TRUE(f.archivi.creaarchivio());
    EXPECT_EQ(fs::file_size(full), 0u);
    EXPECT_FALSE(f.archivi.file(1).isOpen());
    EXPECT_TRUE(f.messages().empty());
}

// A file that cannot be created is named in its box with the system's cause, whichever of the
// two creations meets it: on a disk with no free inode (a small disk of the test's own) the
// queue and the year file cannot be created; a file that stands where a folder should is a
// missing path with a cause of its own.
TEST(Creaarchivio, AFileThatCannotBeCreatedIsNamedWithTheSystemsCause) {
    Additions f;
    const fs::path full = f.fake.drive('c') / "pieno";
    // pieno is a real folder handed to onSmallDisk. coge is a plain file, so c:\coge\imfe7.023
    // runs into a file where a folder should be.
    fs::create_directories(full);
    testsupport::writeFile(f.fake.drive('c') / "coge", "a file, not a folder");
    // boxes clears earlier boxes, points slot 9 at path, and runs createIfMissing when shared,
    // otherwise creaarchivio. It returns the box texts as lines, so each call yields only its own
    // boxes.
    auto boxes = [&](const std::string& path, bool shared) {
        f.desktop.messages.clear();
        f.slot(9, path, 600);
        if (shared)
            f.archivi.createIfMissing();
        else
            f.archivi.creaarchivio();
        return f.messageLines();
    };
    // Both creations are tried on the small disk. Their lines are joined, so the expected text
    // holds the same code 61 line twice, one per method.
    const std::string onFullDisk = testsupport::onSmallDisk(full, "size=64k,nr_inodes=1", [&] {
        return boxes("c:\\pieno\\imfe7.023", false) + boxes("c:\\pieno\\imfe7.023", true);
    });
    EXPECT_EQ(onFullDisk,
              "Errore tipo  61 nella creazione del file c:\\pieno\\imfe7.023 (il disco \xe8 pieno)\n"
              "Errore tipo  61 nella creazione del file c:\\pieno\\imfe7.023 (il disco \xe8 pieno)\n");
    // Only the shared creation is tried here. Its cause text differs from the one for a missing
    // folder further down.
    EXPECT_EQ(boxes("c:\\coge\\imfe7.023", true),
              "Errore tipo  76 nella creazione del file c:\\coge\\imfe7.023 (nel percorso c'\xe8 un file al posto di "
              "una cartella)\n");
}

// A shared file (the import queue) is created when missing, but one that another importer made
// and wrote to after the caller looked is never emptied.
TEST(CreateIfMissing, CreatesAMissingFileAndLeavesOneThatExists) {
    // On the first call the queue is created empty. On the second call the record written in
    // between must survive. Neither call may leave slot 9 open or show a box.
    Additions f;
    const fs::path queue = f.fake.drive('c') / "coda.dat";
    f.slot(9, "c:\\coda.dat", 600);
    EXPECT_TRUE(f.archivi.createIfMissing());
    EXPECT_EQ(testsupport::readFile(queue), "");
    testsupport::writeFile(queue, "$ a record of another importer");
    EXPECT_TRUE(f.archivi.createIfMissing());
    EXPECT_EQ(testsupport::readFile(queue), "$ a record of another importer");
    EXPECT_FALSE(f.archivi.file(9).isOpen());
    EXPECT_TRUE(f.messages().empty());

    // With missing folders the shared creation fails with code 76 like creaarchivio, but its line
    // adds a cause after the path.
    f.slot(9, "c:\\qorn\\coge\\7\\imfe7.023", 600);
    EXPECT_FALSE(f.archivi.createIfMissing());
    EXPECT_EQ(f.messages(), std::vector<std::string>{"Errore tipo  76 nella creazione del file "
                                                     "c:\\qorn\\coge\\7\\imfe7.023 (una cartella del percorso non esiste)"});
}

TEST(Scrivirecord, WritesExactlyTheTextAtItsRecord) {
    struct Case {
        const char* name;
        std::string before;
        int16_t length;
        // Records count from 1 and start at byte (record - 1) * length.
        int32_t record;
        std::string text;
        std::string after;
    };
    const std::string a30(30, 'a'), b30(30, 'b');
    // Worked cases: with record 2 and length 30 the write starts at byte 30, so 29 X replace bytes
    // 30 to 58 and byte 59 stays b. With record 3 and length 10 the write starts at byte 20 of a
    // 10-byte file, so bytes 10 to 19 read back as zero bytes before xyz.
    const Case cases[] = {
        {"shorter text keeps the rest of the record", a30 + b30, 30, 2, std::string(29, 'X'),
         a30 + std::string(29, 'X') + "b"},
        {"short text into an empty file", "", 30, 1, std::string(29, 'X'), std::string(29, 'X')},
        {"first record", a30 + b30, 30, 1, "$12", "$12" + a30.substr(3) + b30},
        {"longer text runs into the next record", a30 + b30, 30, 1, std::string(35, 'Y'),
         std::string(35, 'Y') + b30.substr(5)},
        {"record beyond the end extends the file", "0123456789", 10, 3, "xyz",
         "0123456789" + std::string(10, '\0') + "xyz"},
        {"bytes above 127 are written as they are", "", 10, 1, "caff\xe8", "caff\xe8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case, so no file or slot state carries over between cases.
        Additions f;
        testsupport::writeFile(f.fake.drive('c') / "r.dat", c.before);
        f.slot(9, "c:\\r.dat", c.length);
        f.archivi.apriarchivio();
        // numrecord and bufscrittura[9] are the inputs scrivirecord reads. Index 9 matches the
        // slot set just above.
        f.archivi.numrecord = c.record;
        f.archivi.bufscrittura[9] = c.text;
        f.archivi.scrivirecord();
        f.archivi.closeFile(9);
        EXPECT_EQ(testsupport::readFile(f.fake.drive('c') / "r.dat"), c.after);
        EXPECT_TRUE(f.messages().empty());
        EXPECT_EQ(f.archivi.numrecord, c.record);  // never moved
    }
}

// A write that fails part-way (here a file-size limit, as a full disk would) leaves the file as
// it was: the bytes of the record already written are taken back, those it overwrote restored.
TEST(Scrivirecord, AWriteCutShortLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        std::string before;  // two records of 30, then what follows
        int32_t record;
    };
    const std::string records = std::string(30, 'a') + std::string(30, 'b');
    const Case cases[] = {
        {"a record after the end", records, 3},
        {"a record over a short last one", records + "$short", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Additions f;
        testsupport::writeFile(f.fake.drive('c') / "r.dat", c.before);
        // Record 3 of length 30 starts at byte 60, where the two full records end. In the second
        // case the six bytes of $short lie there and get overwritten.
        f.slot(9, "c:\\r.dat", 30);
        f.archivi.apriarchivio();
        f.archivi.numrecord = c.record;
        f.archivi.bufscrittura[9] = "$" + std::string(29, 'Z');
        // written starts true, so only a false return from scrivirecord passes the check below.
        bool written = true;
        // Room for 12 bytes of the record.
        testsupport::withFileSizeLimit(60 + 12, [&] { written = f.archivi.scrivirecord(); });
        f.archivi.closeFile(9);
        EXPECT_FALSE(written);
        // The box names record 3 and code 61. The file must then equal before byte for byte:
        // nothing past byte 60 stays, and $short comes back.
        EXPECT_EQ(f.messages(), std::vector<std::string>{
                                    "Errore di lettura tipo  61 nel file binario c:\\r.dat al record  3 (il file "
                                    "\xe8 troppo grande)"});
        EXPECT_EQ(testsupport::readFile(f.fake.drive('c') / "r.dat"), c.before);
    }
}

// Reading record 2 of a one-record file is expected to report code 62 first. The single write to
// record 0 is then refused with two identical code 63 boxes, and the file is not changed.
TEST(Scrivirecord, RecordZeroIsRefusedTwiceAndWritesNothing) {
    Additions f;
    const std::string before = std::string(30, 'a');
    testsupport::writeFile(f.fake.drive('c') / "r.dat", before);
    f.slot(9, "c:\\r.dat", 30);
    f.archivi.apriarchivio();
    f.archivi.numrecord = 2;
    f.archivi.leggirecord();  // leaves the file positioned at its end
    f.archivi.numrecord = 0;
    f.archivi.bufscrittura[9] = "$zero";
    f.archivi.scrivirecord();
    f.archivi.closeFile(9);
    const std::string refused = "Errore di lettura tipo  63 nel file binario c:\\r.dat al record  0";
    EXPECT_EQ(f.messages(),
              (std::vector<std::string>{"Errore di lettura tipo  62 nel file binario c:\\r.dat al record  2", refused,
                                        refused}));
    EXPECT_EQ(testsupport::readFile(f.fake.drive('c') / "r.dat"), before);
}

// apriarchivio is never called, so slot 9 is closed. One scrivirecord call is expected to show the
// same code 52 box twice.
TEST(Scrivirecord, ClosedSlotReportsBadFileNumber) {
    Additions f;
    f.slot(9, "c:\\r.dat", 30);
    f.archivi.numrecord = 1;
    f.archivi.bufscrittura[9] = "$";
    f.archivi.scrivirecord();
    const std::string bad = "Errore di lettura tipo  52 nel file binario c:\\r.dat al record  1";
    EXPECT_EQ(f.messages(), (std::vector<std::string>{bad, bad}));
}

TEST(Confermacancella, StoresSixForYesAndSevenForNo) {
    Additions f;
    // The answers are queued and used in order, so the first prompt gets Yes and the second No.
    // risposta keeps the results as the numbers 6 and 7.
    f.desktop.messages.answerNext(MessageAnswer::Yes);
    f.desktop.messages.answerNext(MessageAnswer::No);
    f.archivi.confermacancella();
    EXPECT_EQ(f.archivi.risposta, 6);
    f.archivi.confermacancella();
    EXPECT_EQ(f.archivi.risposta, 7);
    ASSERT_EQ(f.desktop.messages.shown().size(), 2u);
    const auto& box = f.desktop.messages.shown()[0];
    EXPECT_EQ(box.text, "Conferma ");
    EXPECT_EQ(box.caption, "Cancella dati");
    EXPECT_EQ(box.buttons, MessageButtons::YesNo);
    EXPECT_EQ(box.icon, MessageIcon::Question);
}
