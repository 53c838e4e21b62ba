/*
 * Exercises the fixed-length record files of recordfile::Archivi against a fake platform whose
 * drives are folders. A caller picks a slot through numfile, fills that slot's name and record
 * length, then calls apriarchivio. A read sets numrecord and calls leggirecord, which fills
 * buflettura for the slot. Failed opens and reads show a message box on the fake and return false,
 * while a slot outside the tables raises a RuntimeError.
 */
#include "recordfile/Archivi.h"

#include <gtest/gtest.h>

#include "platform/RuntimeError.h"
#include "tests/support/TestSupport.h"

using recordfile::Archivi;
using testsupport::FakePlatform;

namespace {
std::string recordOf(char fill, size_t length) { return std::string(length, fill); }

// Each test builds its own fake and Archivi; c is the folder for drive c:, so "c:\\x" and "C:\\x"
// both name c / "x".
struct Fixture {
    FakePlatform fake{"Marsolt"};
    Archivi archivi{fake.services()};
    std::filesystem::path c = fake.drive('c');

    // Fills the slot's three tables before apriarchivio, which reads them; the open's result is
    // dropped here, and tests that check it call apriarchivio themselves.
    void open(int slot, const std::string& path, int16_t length) {
        archivi.numfile = slot;
        archivi.nomefile[static_cast<size_t>(slot)] = path;
        archivi.lunrecord[static_cast<size_t>(slot)] = length;
        archivi.apriarchivio();
    }
    // Records are numbered from 1: record n starts at byte (n - 1) times the slot's length.
    bool read(int32_t record) {
        archivi.numrecord = record;
        return archivi.leggirecord();
    }
};
}  // namespace

// The open creates the missing file without a box; record 1 of the empty file then fails with one
// box and an empty buffer.
TEST(Archivi, MissingDriveFileIsCreatedEmptyAndItsReadFails) {
    Fixture f;
    f.open(10, "c:\\disco.ute", 10);
    EXPECT_TRUE(f.fake.messages.shown().empty());
    EXPECT_TRUE(std::filesystem::exists(f.c / "disco.ute"));
    f.read(1);
    ASSERT_EQ(f.fake.messages.shown().size(), 1u);
    const auto& box = f.fake.messages.shown()[0];
    EXPECT_EQ(box.text, "Errore di lettura tipo  62 nel file binario c:\\disco.ute al record  1");
    EXPECT_EQ(box.caption, "Marsolt");
    EXPECT_EQ(box.buttons, platform::MessageButtons::Ok);
    EXPECT_EQ(box.icon, platform::MessageIcon::None);
    EXPECT_EQ(f.archivi.buflettura[10], "");
}

// Record 2 starts at byte 1300; record 3 lies past the end, so its read fails and leaves the B
// record of the read before it.
TEST(Archivi, ReadsRecordsByPositionAndKeepsBufferOnFailure) {
    Fixture f;
    testsupport::writeFile(f.c / "qorn" / "regi.tmp", recordOf('A', 1300) + recordOf('B', 1300));
    f.open(6, "C:\\qorn\\regi.tmp", 1300);
    f.read(2);
    EXPECT_EQ(f.archivi.buflettura[6], recordOf('B', 1300));
    f.read(1);
    EXPECT_EQ(f.archivi.buflettura[6], recordOf('A', 1300));
    f.read(2);
    f.read(3);
    EXPECT_EQ(f.archivi.buflettura[6], recordOf('B', 1300));
    EXPECT_EQ(f.fake.messages.texts(),
              std::vector<std::string>{"Errore di lettura tipo  62 nel file binario C:\\qorn\\regi.tmp al record  3"});
    EXPECT_EQ(f.archivi.numrecord, 3);  // never advanced
}

// The 13 bytes hold one record of 10 and three more; record 2 would need bytes 10 to 19, so its
// read fails and record 1 stays in the buffer.
TEST(Archivi, PartialRecordAtTheEndIsAFailedRead) {
    Fixture f;
    testsupport::writeFile(f.c / "short.tmp", recordOf('A', 10) + "xyz");
    f.open(6, "c:\\short.tmp", 10);
    f.read(1);
    f.read(2);
    EXPECT_EQ(f.archivi.buflettura[6], recordOf('A', 10));
    EXPECT_EQ(f.fake.messages.shown().size(), 1u);
}

// Record 1 leaves the file at byte 10; record 0 cannot be sought, so the read takes bytes 10 to 19
// and still returns false.
TEST(Archivi, RecordZeroFailsTheSeekThenReadsAtTheCurrentPosition) {
    Fixture f;
    testsupport::writeFile(f.c / "r.tmp", "0123456789abcdefghijKLMNOPQRST");
    f.open(6, "c:\\r.tmp", 10);
    EXPECT_TRUE(f.read(1));
    // The bytes read are not record 0: the caller learns that the read failed.
    EXPECT_FALSE(f.read(0));
    EXPECT_EQ(f.fake.messages.texts(),
              std::vector<std::string>{"Errore di lettura tipo  63 nel file binario c:\\r.tmp al record  0"});
    EXPECT_EQ(f.archivi.buflettura[6], "abcdefghij");  // the record after the last one read
}

// Record 27 starts at 26 times 1300, that is 33800, beyond the 32767 of an int16_t, so a good read
// shows the product is not taken in 16 bits. The fill runs from 'a' to '{', the sign after 'z'.
TEST(Archivi, PositionsAreComputedWithoutOverflow) {
    Fixture f;
    std::string data;
    for (char ch = 'a'; ch < 'a' + 27; ++ch) data += recordOf(ch, 1300);  // 27 records of 1300
    testsupport::writeFile(f.c / "big.tmp", data);
    f.open(6, "c:\\big.tmp", 1300);
    f.read(26);
    EXPECT_EQ(f.archivi.buflettura[6], recordOf('z', 1300));
    f.read(27);
    EXPECT_EQ(f.archivi.buflettura[6], recordOf('{', 1300));
    EXPECT_TRUE(f.fake.messages.shown().empty());
}

// After the failed open a read on the slot shows its own box, three boxes in all.
TEST(Archivi, MissingFolderFailsTheOpenWithPathGluedToTheText) {
    Fixture f;
    f.open(6, "C:\\nessuna\\cartella\\regd.tmp", 1300);
    EXPECT_EQ(f.fake.messages.texts(), std::vector<std::string>{
                                           "Errore tipo  76 nell'apertura del  file binarioC:\\nessuna\\cartella\\regd.tmp"});
    f.read(1);  // the slot stays closed: the read fails with its own message
    ASSERT_EQ(f.fake.messages.shown().size(), 3u);
    EXPECT_EQ(f.fake.messages.texts()[1],
              "Errore di lettura tipo  52 nel file binario C:\\nessuna\\cartella\\regd.tmp al record  1");
}

TEST(Archivi, UnmappedDriveIsPathNotFound) {
    Fixture f;
    f.open(10, "q:\\disco.ute", 10);
    EXPECT_EQ(f.fake.messages.texts(),
              std::vector<std::string>{"Errore tipo  76 nell'apertura del  file binarioq:\\disco.ute"});
}

TEST(Archivi, ReopeningASlotClosesTheEarlierFile) {
    Fixture f;
    testsupport::writeFile(f.c / "one", "1111");
    testsupport::writeFile(f.c / "two", "2222");
    f.open(6, "c:\\one", 4);
    f.read(1);
    f.open(6, "c:\\two", 4);
    f.read(1);
    EXPECT_EQ(f.archivi.buflettura[6], "2222");
    f.archivi.closeFile(6);
    f.archivi.closeFile(6);  // closing a closed slot is no error
    EXPECT_TRUE(f.fake.messages.shown().empty());
}

// Slot 10 works in the other tests; 11 and -1 raise error 9 instead of showing a box.
TEST(Archivi, SlotOutsideTheTablesIsSubscriptError) {
    Fixture f;
    f.archivi.numfile = 11;
    try {
        f.archivi.apriarchivio();
        FAIL();
    } catch (const platform::RuntimeError& e) {
        EXPECT_EQ(e.number(), 9);
    }
    f.archivi.numfile = -1;
    EXPECT_THROW(f.archivi.leggirecord(), platform::RuntimeError);
}

// Rounds importo in place to hundredths: positive halves such as 2.345, 7.125 and even 7.12501 go
// down, while -7.125 goes to -7.13.
TEST(Archivi, ArrotondaTable) {
    struct Case {
        double in, out;
    } cases[] = {
        {0, 0},          {2.3449, 2.34}, {2.345, 2.34},  {7.125, 7.12}, {7.12501, 7.12},
        {-7.125, -7.13}, {1.005, 1},     {2.346, 2.35},  {100, 100},    {-0.004, 0},
    };
    Fixture f;
    for (const auto& c : cases) {
        f.archivi.importo = c.in;
        f.archivi.arrotonda();
        EXPECT_DOUBLE_EQ(f.archivi.importo, c.out) << c.in;
    }
}

TEST(Archivi, CallersLearnWhetherTheOpenAndTheReadSucceeded) {
    Fixture f;
    testsupport::writeFile(f.c / "r.tmp", "0123456789abcdefghijKLM");
    f.archivi.numfile = 6;
    f.archivi.nomefile[6] = "c:\\r.tmp";
    f.archivi.lunrecord[6] = 10;
    EXPECT_TRUE(f.archivi.apriarchivio());
    struct Case {
        int32_t record;
        bool read;
    };
    // Record 0 reads ten bytes from wherever the file stands (here just behind record 1):
    // not the record asked for.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, true}, Case{3, false}}) {
        f.archivi.numrecord = c.record;
        EXPECT_EQ(f.archivi.leggirecord(), c.read) << "record " << c.record;
    }
    f.archivi.nomefile[6] = "C:\\nessuna\\cartella\\r.tmp";
    EXPECT_FALSE(f.archivi.apriarchivio());
}
