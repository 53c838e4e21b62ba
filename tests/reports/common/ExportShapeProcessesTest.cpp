// The report programs run as processes of their own on exports of the wrong shape, as a user
// meets them: what they say on standard error, how they end, and what they leave in COPIEPDF
// beside the PDF of an earlier run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/Text.h"
#include "tests/reports/journal/JournalFixture.h"
#include "tests/reports/vatregister/RegisterFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/samples/JournalSample.h"

namespace fs = std::filesystem;

namespace {

enum class Program { Marsolt, Marsolt1, Darvel, Ostrel };

// Each program, the PDF it makes of the exports below and its detail export.
struct ProgramFacts {
    const char* name;
    const char* executable;
    const char* output;
    const char* detailExport;
};

const ProgramFacts& factsOf(Program p) {
    static const ProgramFacts facts[] = {
        {"marsolt", QORN_MARSOLT, "reg-iva ALFA COMME .pdf", "regi.tmp"},
        {"marsolt1", QORN_MARSOLT1, "Reg-iva ALFA COMME .pdf", "regi1.tmp"},
        {"darvel", QORN_DARVEL, "Giornale BETA SERVI .pdf", "giod.tmp"},
        {"ostrel", QORN_OSTREL, "Iva periodica ESEMPIO S. .pdf", "mliq.tmp"},
    };
    return facts[static_cast<int>(p)];
}

const char* nameOf(Program p) {
    return factsOf(p).name;
}

std::string outputOf(Program p) {
    return factsOf(p).output;
}

std::string exportOf(Program p) {
    return factsOf(p).detailExport;
}

// The name of the PDF of a run that could not read all of its input, beside the other.
std::string incompleteOf(Program p) {
    const std::string name = outputOf(p);
    return name.substr(0, name.size() - 4) + "incompleto.pdf";
}

// A record of the package's code page saved again by an editor as UTF-8: each accented
// letter takes two bytes.
std::string savedAsUtf8(const std::string& record) {
    return platform::toUtf8(record);
}

// One user's installation: the drives with the templates; the exports are put by each test.
struct Installation : reporttest::ReportFixture {
    Installation() {
        putDiskFile('D');
        putTemplate();
        putTemplate("liq1.pdf", "MODELLOLIQ1");
        putTemplate("liq2.pdf", "MODELLOLIQ2");
    }
    // The good exports of `p`: `records` documents or operations.
    void putGood(Program p, int records = 3) {
        if (p == Program::Ostrel) {
            putExport("mliq.tmp", samples::statementRecord(false));
        } else if (p == Program::Darvel) {
            std::string bytes = journaltest::JournalHeader{}.record(static_cast<size_t>(records));
            for (int i = 0; i < records; ++i) bytes += journaltest::Operation{}.record();
            putExport("giod.tmp", bytes);
        } else {
            registertest::Header header;
            header.documents = records;
            putExport("regd.tmp", header.record());
            std::string bytes;
            for (const registertest::Doc& d : registertest::plainDocs(records)) bytes += d.record();
            putExport(exportOf(p), bytes);
        }
    }
    fs::path exported(const std::string& name) { return fake.drive('c') / "qorn" / name; }
    // Runs `p` to its end; its exit status, its standard error in `errors`.
    int run(Program p, std::string& errors, bool ordinaryUser = false) {
        testsupport::ProgramRun process = reporttest::startReportProgram(
            factsOf(p).executable, fake.root / "dosdevices", programDir, fake.root / "errors.txt", {ordinaryUser});
        const int status = process.exitCode();
        errors = process.errors();
        return status;
    }
    std::vector<std::string> outputs() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(programDir / "COPIEPDF", ec))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

const std::string kEarlier = "the complete PDF of an earlier run";

// The last line of a run whose PDF went beside the earlier one.
std::string besideLine(Program p, const Installation& i) {
    return std::string(nameOf(p)) + ": PDF scritto in \"" + i.output(incompleteOf(p)).string() +
           "\" con i problemi detti sopra, accanto a \"" + i.output(outputOf(p)).string() +
           "\", che resta com'era perché questa stampa è incompleta; nessun visualizzatore avviato\n";
}

// After a run that could not read all of its input: the earlier PDF as it was, this run's
// whole PDF beside it under the incomplete name, and nothing else.
void expectKeptBeside(Program p, const Installation& i, const std::string& errors, const std::string& name) {
    EXPECT_EQ(testsupport::readFile(i.output(outputOf(p))), kEarlier) << name;
    std::string report;
    EXPECT_EQ(testsupport::qpdfCheck(i.output(incompleteOf(p)), &report), 0) << name << "\n" << report;
    EXPECT_EQ(i.outputs(), (std::vector<std::string>{outputOf(p), incompleteOf(p)})) << name;
    EXPECT_TRUE(errors.ends_with(besideLine(p, i))) << name << "\n" << errors;
}

TEST(ExportShapeProcesses, AOneRecordExportOfAnotherLengthFailsTheRunLikeADetailExport) {
    struct Row {
        Program program;
        std::string file;
        int length;
        std::string (*damage)(const std::string& record);
        std::string said;  // after "l'export C:\qorn\<file> (file "...")"
    };
    // An È after the company name, which names the PDF: in the register's column heading, in
    // the statement's town.
    const auto accented = [](const std::string& record) {
        std::string r = record;
        r[record.size() == 1300 ? 140 : 90] = '\xC8';
        return savedAsUtf8(r);
    };
    const auto copiedAsText = [](const std::string& record) { return record + "\r\n"; };
    const Row rows[] = {
        {Program::Marsolt, "regd.tmp", 1300, accented, " è lungo 1301 byte, che non fanno un numero intero di record da 1300 byte"},
        {Program::Marsolt1, "regd.tmp", 1300, copiedAsText, " ha un a capo dopo il record 1, dove comincia il record 2"},
        {Program::Ostrel, "mliq.tmp", 600, accented, " è lungo 601 byte, che non fanno un numero intero di record da 600 byte"},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(nameOf(row.program)) + " " + row.file;
        Installation i;
        i.putGood(row.program);
        const std::string record = testsupport::readFile(i.exported(row.file));
        ASSERT_EQ(record.size(), static_cast<size_t>(row.length)) << name;
        i.putExport(row.file, row.damage(record));
        testsupport::writeFile(i.output(outputOf(row.program)), kEarlier);

        std::string errors;
        EXPECT_EQ(i.run(row.program, errors), 1) << name;
        EXPECT_TRUE(errors.starts_with(std::string(nameOf(row.program)) + ": l'export C:\\qorn\\" + row.file +
                                       " (file \"" + i.exported(row.file).string() + "\")" + row.said +
                                       ": i record si leggono fuori posto. Rifare l'esportazione, senza a capo o "
                                       "altri caratteri tra i record\n"))
            << name << "\n"
            << errors;
        expectKeptBeside(row.program, i, errors, name);
    }
}

TEST(ExportShapeProcesses, AListingThatEndsBeforeItsCountIsSaidAndFailsTheRun) {
    struct Row {
        Program program;
        std::string said;  // after "<program>: il listato si è fermato "
    };
    const Row rows[] = {
        // 1,300 documents of 1,301 bytes are 1,301 records of 1,300: record 2 begins a byte
        // early, and its mark of the end reads the blanks before the real one.
        {Program::Marsolt,
         "al record 2 di C:\\qorn\\regi.tmp, che ha il campo 9 a 0, il segno della fine: stampati 1 record dei 1300 "
         "che la testata conta (C:\\qorn\\regd.tmp, campo 16). Un segno della fine prima del conteggio è di solito un "
         "record fuori posto: rifare l'esportazione\n"},
        {Program::Marsolt1,
         "al record 2 di C:\\qorn\\regi1.tmp, che ha il campo 9 a 0, il segno della fine: stampati 1 record dei 1300 "
         "che la testata conta (C:\\qorn\\regd.tmp, campo 16). Un segno della fine prima del conteggio è di solito un "
         "record fuori posto: rifare l'esportazione\n"},
        // A journal whose header counts to record 6 and whose export ends, whole, after record 4.
        {Program::Darvel,
         "al record 5 di C:\\qorn\\giod.tmp, che non si è potuto leggere: stampati 3 record dei 5 che la testata "
         "conta (C:\\qorn\\giod.tmp, campo 22). Rifare l'esportazione\n"},
    };
    for (const Row& row : rows) {
        const std::string name = nameOf(row.program);
        Installation i;
        if (row.program == Program::Darvel) {
            journaltest::JournalHeader header;
            header.lastRecord = 6;
            std::string bytes = header.record(3);
            for (int k = 0; k < 3; ++k) bytes += journaltest::Operation{}.record();
            i.putExport("giod.tmp", bytes);
        } else {
            registertest::Header header;
            header.documents = 1300;
            i.putExport("regd.tmp", header.record());
            std::vector<registertest::Doc> docs = registertest::plainDocs(1300);
            std::string bytes;
            for (registertest::Doc& d : docs) {
                d.customer = "NICOL\xD2 ROSSI";
                bytes += savedAsUtf8(d.record());
            }
            ASSERT_EQ(bytes.size(), 1300u * 1301u);
            i.putExport(exportOf(row.program), bytes);
        }

        std::string errors;
        EXPECT_EQ(i.run(row.program, errors), 1) << name;
        EXPECT_NE(errors.find(name + ": il listato si è fermato " + row.said), std::string::npos) << name << "\n"
                                                                                                  << errors;
        // No earlier PDF: this run's takes the name, as the register and its totals print.
        const fs::path pdf = i.output(outputOf(row.program));
        EXPECT_TRUE(errors.ends_with(name + ": PDF scritto in \"" + pdf.string() +
                                     "\" con i problemi detti sopra; nessun visualizzatore avviato\n"))
            << name << "\n"
            << errors;
        EXPECT_EQ(i.outputs(), std::vector<std::string>{outputOf(row.program)}) << name;
        EXPECT_EQ(testsupport::qpdfCheck(pdf), 0) << name;
        EXPECT_EQ(reporttest::pageCount(pdf), 1) << name;
    }
}

TEST(ExportShapeProcesses, AClosingMarkOnTheLastCountedRecordIsTheNormalEndOfTheRegister) {
    struct Row {
        Program program;
        int markAt;  // the record of the three counted whose field 9 reads 0
        bool normal;
    };
    // The package counts its closing record: its mark on record 3 of 3 ends the register as
    // a good run, after its total was read. A mark with counted records after it does not.
    const Row rows[] = {
        {Program::Marsolt, 3, true},
        {Program::Marsolt1, 3, true},
        {Program::Marsolt, 2, false},
        {Program::Marsolt1, 2, false},
    };
    for (const Row& row : rows) {
        const std::string p = nameOf(row.program);
        const std::string name = p + ", mark on record " + std::to_string(row.markAt) + " of 3";
        Installation i;
        registertest::Header header;
        header.documents = 3;
        i.putExport("regd.tmp", header.record());
        std::vector<registertest::Doc> docs = registertest::plainDocs(3);
        registertest::Doc& closing = docs[static_cast<size_t>(row.markAt - 1)];
        closing.field9 = " 0";
        closing.fallback = "366.00";  // the register's total, which the grand total falls back on
        std::string bytes;
        for (const registertest::Doc& d : docs) bytes += d.record();
        i.putExport(exportOf(row.program), bytes);
        testsupport::writeFile(i.output(outputOf(row.program)), kEarlier);

        std::string errors;
        const int status = i.run(row.program, errors);
        if (!row.normal) {
            EXPECT_EQ(status, 1) << name;
            EXPECT_TRUE(errors.starts_with(p + ": il listato si è fermato al record 2 di C:\\qorn\\" +
                                           exportOf(row.program) +
                                           ", che ha il campo 9 a 0, il segno della fine: stampati 1 record dei 3"))
                << name << "\n"
                << errors;
            expectKeptBeside(row.program, i, errors, name);
            continue;
        }
        EXPECT_EQ(status, 0) << name;
        EXPECT_EQ(errors, "") << name;
        // The register replaced the earlier PDF: the two documents before the mark and the
        // closing record's total, nothing beside.
        const fs::path pdf = i.output(outputOf(row.program));
        EXPECT_EQ(i.outputs(), std::vector<std::string>{outputOf(row.program)}) << name;
        EXPECT_EQ(testsupport::qpdfCheck(pdf), 0) << name;
        const std::vector<std::string> lines = reporttest::pageLines(pdf, 1);
        int printed = 0;
        for (const std::string& line : lines) printed += line.starts_with("15/01/2024") ? 1 : 0;
        EXPECT_EQ(printed, 2) << name;
        EXPECT_TRUE(reporttest::hasLine(lines, "TOTALI COMPLESSIVI 0.00 0.00 366.00")) << name;
    }
}

TEST(ExportShapeProcesses, TheJournalHasNoClosingMarkItsLastCountedOperationIsPrinted) {
    // The journal ends at its header's count alone. A last operation that looks like a closing
    // record (an account code that reads 0 on its first line, all zero amounts) is an
    // operation like the others: printed, and the run is a good one.
    Installation i;
    journaltest::Operation closing;
    closing.description = "CHIUSURA DEL PERIODO";
    closing.lines = {{"Chiusura", "00000", "", ""}};
    std::string bytes = journaltest::JournalHeader{}.record(3);
    bytes += journaltest::Operation{}.record() + journaltest::Operation{}.record() + closing.record();
    i.putExport("giod.tmp", bytes);
    testsupport::writeFile(i.output(outputOf(Program::Darvel)), kEarlier);

    std::string errors;
    EXPECT_EQ(i.run(Program::Darvel, errors), 0);
    EXPECT_EQ(errors, "");
    const fs::path pdf = i.output(outputOf(Program::Darvel));
    EXPECT_EQ(i.outputs(), std::vector<std::string>{outputOf(Program::Darvel)});
    EXPECT_EQ(testsupport::qpdfCheck(pdf), 0);
    const std::vector<std::string> lines = reporttest::pageLines(pdf, 1);
    int printed = 0;
    for (const std::string& line : lines) printed += line.starts_with("12345") ? 1 : 0;
    EXPECT_EQ(printed, 3);
    EXPECT_TRUE(reporttest::hasLine(lines, "CHIUSURA DEL PERIODO", true));
    EXPECT_TRUE(reporttest::hasLine(lines, "TOTALI GIORNALE", true));
}

TEST(ExportShapeProcesses, ARunThatCouldNotReadAllOfItsInputKeepsTheEarlierPdf) {
    struct Row {
        Program program;
        std::string broken;
        void (*arrange)(Installation&);
    };
    const Row rows[] = {
        {Program::Marsolt, "export missing", [](Installation& i) { fs::remove(i.exported("regi.tmp")); }},
        {Program::Marsolt1, "export cut in its last record",
         [](Installation& i) { fs::resize_file(i.exported("regi1.tmp"), 2 * 1300 + 650); }},
        {Program::Darvel, "export cut in its last record",
         [](Installation& i) { fs::resize_file(i.exported("giod.tmp"), 3 * 1000 + 500); }},
        {Program::Marsolt, "header count not a number",
         [](Installation& i) {
             std::string header = testsupport::readFile(i.exported("regd.tmp"));
             header.replace(443, 6, "  AB12");
             i.putExport("regd.tmp", header);
         }},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(nameOf(row.program)) + ": " + row.broken;
        Installation i;
        i.putGood(row.program);
        row.arrange(i);
        testsupport::writeFile(i.output(outputOf(row.program)), kEarlier);
        std::string errors;
        EXPECT_EQ(i.run(row.program, errors), 1) << name;
        expectKeptBeside(row.program, i, errors, name);
        // Another such run replaces the incomplete PDF, not the earlier one.
        fs::remove(i.output(incompleteOf(row.program)));
        testsupport::writeFile(i.output(incompleteOf(row.program)), "an incomplete PDF of an earlier run");
        EXPECT_EQ(i.run(row.program, errors), 1) << name;
        expectKeptBeside(row.program, i, errors, name);
    }
}

TEST(ExportShapeProcesses, AValueThatCannotBeReadStillReplacesTheEarlierPdf) {
    // Every record is read and printed, the value as stored: the register is whole, and the
    // run, though it fails, leaves no incomplete PDF.
    Installation i;
    registertest::Header header;
    i.putExport("regd.tmp", header.record());
    registertest::Doc doc;
    doc.total = "1E999";
    i.putExport("regi.tmp", doc.record());
    testsupport::writeFile(i.output(outputOf(Program::Marsolt)), kEarlier);
    std::string errors;
    EXPECT_EQ(i.run(Program::Marsolt, errors), 1);
    EXPECT_EQ(i.outputs(), std::vector<std::string>{outputOf(Program::Marsolt)});
    EXPECT_EQ(testsupport::qpdfCheck(i.output(outputOf(Program::Marsolt))), 0);
    EXPECT_TRUE(errors.ends_with("marsolt: 1 passo saltato in tutto\nmarsolt: PDF scritto in \"" +
                                 i.output(outputOf(Program::Marsolt)).string() +
                                 "\" con i problemi detti sopra; nessun visualizzatore avviato\n"))
        << errors;
}

TEST(ExportShapeProcesses, AHeaderCountThatIsNotANumberIsSaidAndCounted) {
    struct Row {
        Program program;
        std::string count;
        int field;
        std::string value;  // what the count reads as when it is said; "" for a count
        int printed;        // documents or operations printed
    };
    const Row rows[] = {
        {Program::Marsolt, "  AB12", 16, "0", 0},
        {Program::Marsolt1, "3AB   ", 16, "3", 3},
        {Program::Darvel, "  AB12", 22, "0", 0},
        // Blanks are a count of 0 as the package may write it: a good run with no records.
        {Program::Marsolt, "      ", 16, "", 0},
        {Program::Darvel, "      ", 22, "", 0},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(nameOf(row.program)) + " \"" + row.count + "\"";
        Installation i;
        i.putGood(row.program);
        const std::string header = row.program == Program::Darvel ? "giod.tmp" : "regd.tmp";
        const int position = row.program == Program::Darvel ? 424 : 444;
        std::string bytes = testsupport::readFile(i.exported(header));
        bytes.replace(static_cast<size_t>(position - 1), 6, row.count);
        i.putExport(header, bytes);

        std::string errors;
        const bool said = !row.value.empty();
        EXPECT_EQ(i.run(row.program, errors), said ? 1 : 0) << name;
        const std::string p = nameOf(row.program);
        EXPECT_EQ(errors, !said ? std::string()
                                : p + ": C:\\qorn\\" + header + ", record 1, campo " + std::to_string(row.field) +
                                      ": il valore \"" + platform::trim(row.count) +
                                      "\" non è un numero: come numero dei record vale " + row.value +
                                      ", e la stampa può non averli tutti. Correggerlo nel gestionale e rifare "
                                      "l'esportazione\n" +
                                      p + ": 1 passo saltato in tutto\n" + p + ": PDF scritto in \"" +
                                      i.output(outputOf(row.program)).string() +
                                      "\" con i problemi detti sopra; nessun visualizzatore avviato\n")
            << name;
        int printed = 0;
        for (const std::string& line : reporttest::pageLines(i.output(outputOf(row.program)), 1))
            printed += line.starts_with("15/01/2024") || line.starts_with("12345") ? 1 : 0;
        EXPECT_EQ(printed, row.printed) << name;
    }
}

TEST(ExportShapeProcesses, AnOutputFolderThatMayNotBeWrittenIsSaidAndCountedOnce) {
    for (Program p : {Program::Marsolt, Program::Marsolt1, Program::Darvel, Program::Ostrel}) {
        const std::string name = nameOf(p);
        Installation i;
        i.putGood(p, 300);  // many pages: none of their steps is counted
        const fs::path folder = i.programDir / "COPIEPDF";
        fs::create_directories(folder);
        // The run's user may read everything and write nothing in the output folder.
        fs::permissions(i.fake.root.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
        ::chmod(folder.c_str(), 0555);
        std::string errors;
        EXPECT_EQ(i.run(p, errors, true), 1) << name;
        EXPECT_EQ(errors, name + ": il PDF \"" + i.output(outputOf(p)).string() +
                              "\" non si può scrivere: nella cartella \"" + folder.string() +
                              "\" non si può creare un file (permesso negato)\n" + name +
                              ": 1 passo saltato in tutto\n" + name +
                              ": PDF non scritto; nessun visualizzatore avviato\n")
            << name;
        EXPECT_TRUE(i.outputs().empty()) << name;
        ::chmod(folder.c_str(), 0755);
    }
}

}  // namespace
