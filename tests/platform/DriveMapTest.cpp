/*
 * Tests how DriveMap turns drive-letter paths into paths on this machine. A drive letter is looked
 * up as an entry of a dosdevices folder. Each name below it is matched regardless of case unless
 * an exact match exists, and code-page names become UTF-8. Native, relative and machine paths each
 * have their own handling, and pinned paths skip the lookup. FakePlatform gives each test a
 * dosdevices folder with drive entries, errorOf turns a failed resolve into its run-time error
 * number, and EnvVar sets the environment for the tests that choose the dosdevices folder.
 */
#include "platform/DriveMap.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/BinaryFile.h"
#include "platform/RuntimeError.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace platform;
using testsupport::FakePlatform;
using testsupport::TempDir;

namespace {
// Returns the run-time error number that a failed resolve throws, or 0 when resolve succeeds; the
// resolved path itself is dropped.
int errorOf(const DriveMap& map, const std::string& path) {
    try {
        map.resolve(path);
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// Sets an environment variable for the life of the object.
class EnvVar {
public:
    // Saves any earlier value before changing it, so the destructor can put back exactly what was
    // there; a null value unsets the variable.
    EnvVar(const char* name, const char* value) : m_name(name) {
        if (const char* old = getenv(name)) m_old = old, m_had = true;
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    // Puts back the saved value, or unsets the variable again when it had none before the object
    // was made.
    ~EnvVar() {
        if (m_had) setenv(m_name.c_str(), m_old.c_str(), 1); else unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_had = false;
};
}  // namespace

TEST(DriveMap, MixedCaseAndSeparators) {
    FakePlatform fake;
    fs::path c = fake.drive('c');
    testsupport::writeFile(c / "qorn" / "Coge" / "vuoto.PDF", "x");
    const fs::path expected = c / "qorn" / "Coge" / "vuoto.PDF";
    // Backslashes, forward slashes, doubled separators, any case and a drive with no separator
    // after the colon all reach the one file, whose name on disk keeps its own case.
    for (const char* p : {"c:\\qorn\\coge\\vuoto.pdf", "C:\\QORN\\COGE\\VUOTO.PDF", "c:/qorn/coge/vuoto.pdf",
                          "C:\\\\qorn\\\\coge//vuoto.pdf", "c:qorn\\coge\\vuoto.pdf"}) {
        EXPECT_EQ(fake.drives.resolve(p), expected) << p;
    }
}

TEST(DriveMap, ExactMatchWinsOverCaseInsensitive) {
    FakePlatform fake;
    fs::path c = fake.drive('c');
    testsupport::writeFile(c / "A.TXT", "upper");
    testsupport::writeFile(c / "a.txt", "lower");
    // Both names exist and differ only in case: each written name gets its own file, so a match
    // regardless of case is used only when no exact one exists.
    EXPECT_EQ(fake.drives.resolve("c:\\a.txt"), c / "a.txt");
    EXPECT_EQ(fake.drives.resolve("c:\\A.TXT"), c / "A.TXT");
}

TEST(DriveMap, UnmappedAndBlankDrivesArePathNotFound) {
    FakePlatform fake;
    fake.drive('c');
    // A drive with no entry, a blank or missing letter and a digit all give error 76; the last
    // line shows that an upper-case letter finds the entry of drive c.
    EXPECT_EQ(errorOf(fake.drives, "d:\\qorn\\x.tmp"), 76);
    EXPECT_EQ(errorOf(fake.drives, " :\\qorn\\x.tmp"), 76);
    EXPECT_EQ(errorOf(fake.drives, ":\\qorn\\coge\\vuoto.pdf"), 76);
    EXPECT_EQ(errorOf(fake.drives, "1:\\x"), 76);
    EXPECT_EQ(errorOf(fake.drives, "C:\\x"), 0);
}

TEST(DriveMap, DriveEntryMayBeASymbolicLink) {
    FakePlatform fake;
    fs::path target = fake.root / "drive_d";
    testsupport::writeFile(target / "Dati" / "f.dat", "x");
    fs::create_directory_symlink(target, fake.root / "dosdevices" / "d:");
    // The resolved path runs through the link's own name in dosdevices, not through the folder it
    // points to.
    EXPECT_EQ(fake.drives.resolve("D:\\DATI\\F.DAT"), fake.root / "dosdevices" / "d:" / "Dati" / "f.dat");
}

TEST(DriveMap, NewFileKeepsWrittenCaseInFolderFoundWithoutCase) {
    FakePlatform fake;
    fs::path c = fake.drive('c');
    fs::create_directories(c / "Qorn" / "CopiePdf");
    // The existing folders are found regardless of case and take their names on disk, while the
    // file that does not exist yet keeps the case it was written with.
    fs::path p = fake.drives.resolve("c:\\qorn\\COPIEPDF\\Reg-Iva.pdf");
    EXPECT_EQ(p, c / "Qorn" / "CopiePdf" / "Reg-Iva.pdf");
    BinaryFile f;
    f.open(p, OpenMode::Output);
    f.write("ok");
    f.close();
    EXPECT_EQ(testsupport::readFile(c / "Qorn" / "CopiePdf" / "Reg-Iva.pdf"), "ok");
}

TEST(DriveMap, MissingFolderStaysAsWritten) {
    FakePlatform fake;
    fs::path c = fake.drive('c');
    EXPECT_EQ(fake.drives.resolve("c:\\Nope\\Deeper\\f.txt"), c / "Nope" / "Deeper" / "f.txt");
}

TEST(DriveMap, NativePathsPassThrough) {
    TempDir dir;
    testsupport::writeFile(dir / "Sub" / "File.txt", "x");
    DriveMap map(dir / "dosdevices");
    // An absolute path of this machine is not read as a drive path, yet its parts are still
    // matched regardless of case.
    EXPECT_EQ(map.resolve((dir.path() / "sub" / "file.txt").string()), dir.path() / "Sub" / "File.txt");
}

TEST(DriveMap, RelativePathsStartFromTheCurrentFolderWithItsBytes) {
    TempDir dir;
    // A folder of this machine outside every code page: it is never converted.
    const fs::path current = dir / "out\xD0\x96\xFF";
    testsupport::writeFile(current / "Reg.pdf", "x");
    // The second argument is the folder that relative paths start from.
    DriveMap map(dir / "dosdevices", current);
    EXPECT_EQ(map.resolve("reg.pdf"), current / "Reg.pdf");
    EXPECT_EQ(map.resolve("caff\xC8.pdf"), current / "caff\xC3\x88.pdf");  // the name is code-page text
    EXPECT_EQ(map.resolve((dir.path() / "x").string()), dir.path() / "x");  // absolute paths are not moved
    // A drive letter with no entry still fails here, with the same number as the other unmapped
    // drives.
    EXPECT_EQ(errorOf(map, "q:\\reg.pdf"), kPathNotFound);
}

TEST(DriveMap, WindowsCodePageNamesBecomeUtf8OnDisk) {
    FakePlatform fake;
    fs::path c = fake.drive('c');
    // The code-page byte in the name is written to disk as its two UTF-8 bytes.
    EXPECT_EQ(fake.drives.resolve("c:\\citt\xe0.txt"), c / "citt\xc3\xa0.txt");
}

// A path of this machine keeps its bytes: a folder named in Cyrillic is found as it is, with
// or without a drive letter.
TEST(DriveMap, MachinePathsKeepTheirBytes) {
    FakePlatform fake;
    const std::string cyrillic = "\xd0\x9a\xd0\xbb\xd0\xb8\xd0\xb5\xd0\xbd\xd1\x82\xd1\x8b";
    testsupport::writeFile(fake.drive('c') / cyrillic / "clienti.txt", "x");
    // resolveMachinePath takes the bytes as they are: the drive letter is still mapped and the
    // parts are still matched regardless of case.
    EXPECT_EQ(fake.drives.resolveMachinePath("C:\\" + cyrillic + "\\CLIENTI.TXT"),
              fake.drive('c') / cyrillic / "clienti.txt");
    const fs::path native = fake.drive('c') / cyrillic / "clienti.txt";
    // A native absolute path comes back unchanged.
    EXPECT_EQ(fake.drives.resolveMachinePath(native.string()), native);
    // Taken as code-page text, the same bytes name another file.
    EXPECT_NE(fake.drives.resolve(native.string()), native);
}

TEST(DriveMap, EnvironmentChoosesDosdevicesFolder) {
    {
        EnvVar a("QORN_DOSDEVICES", "/srv/dos");
        EnvVar b("WINEPREFIX", "/home/u/.wine2");
        // QORN_DOSDEVICES, when set, wins over WINEPREFIX.
        EXPECT_EQ(DriveMap::dosdevicesFromEnvironment(), fs::path("/srv/dos"));
    }
    {
        EnvVar a("QORN_DOSDEVICES", nullptr);
        EnvVar b("WINEPREFIX", "/home/u/.wine2");
        // Without it, the dosdevices folder inside WINEPREFIX is used.
        EXPECT_EQ(DriveMap::dosdevicesFromEnvironment(), fs::path("/home/u/.wine2/dosdevices"));
    }
    {
        EnvVar a("QORN_DOSDEVICES", nullptr);
        EnvVar b("WINEPREFIX", nullptr);
        EnvVar h("HOME", "/home/u");
        // With neither set, the folder is .wine/dosdevices under HOME.
        EXPECT_EQ(DriveMap::dosdevicesFromEnvironment(), fs::path("/home/u/.wine/dosdevices"));
    }
}

TEST(DriveMap, APinnedPathIsNotLookedUpAgain) {
    FakePlatform fake;
    const fs::path coge = fake.drive('d') / "qorn" / "coge";
    testsupport::writeFile(coge / "vuoto.pdf", "template");
    DriveMap map(fake.root / "dosdevices");
    const std::string path = "D:\\qorn\\coge\\vuoto.pdf";
    // pin records the path found once, keyed by this exact written text.
    map.pin(path, map.resolve(path));
    // The drive goes away: the pinned path still names the file found once; others are looked up.
    fs::rename(fake.root / "dosdevices" / "d:", fake.root / "moved");
    EXPECT_EQ(map.resolve(path), coge / "vuoto.pdf");
    // The pin matches the text as written: the same path in another case is looked up again and
    // fails now that the drive entry is gone.
    EXPECT_EQ(errorOf(map, "D:\\qorn\\coge\\VUOTO.PDF"), 76);
    EXPECT_EQ(errorOf(map, "D:\\qorn\\coge\\liq1.pdf"), 76);
}
