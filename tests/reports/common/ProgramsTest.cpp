// What the programs that read the package's numbers share through their session: a value
// that cannot be read never ends a run, an export that is not a whole number of records
// fails it, and a stored last page that is not whole is rounded alike.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "platform/Text.h"
#include "reports/journal/JournalLayout.h"
#include "reports/vatregister/RegisterVariant.h"
#include "tests/reports/journal/JournalFixture.h"
#include "tests/reports/vatregister/RegisterFixture.h"
#include "tests/support/PdfTools.h"

namespace fs = std::filesystem;

namespace {

enum class Program { Marsolt, Marsolt1, Darvel };

const char* nameOf(Program p) {
    return p == Program::Marsolt ? "marsolt" : p == Program::Marsolt1 ? "marsolt1" : "darvel";
}

// The exports of one program as record texts by file name, before they are written.
struct Exports {
    std::map<std::string, std::vector<std::string>> files;

    // Replaces field `field` of record `record` of `file` by `text`, right-aligned in it.
    void put(const std::string& file, int record, const reports::FieldPlace& place, const std::string& text) {
        std::string& r = files.at(file).at(static_cast<size_t>(record - 1));
        r.replace(static_cast<size_t>(place.position - 1), static_cast<size_t>(place.length),
                  platform::fitRight(text, place.length));
    }
};

// A small export for each program: one document with two VAT lines, or one operation of
// three account lines.
Exports exportsOf(Program p) {
    Exports e;
    if (p == Program::Darvel) {
        journaltest::JournalHeader header;
        e.files["giod.tmp"] = {header.record(1), journaltest::Operation{}.record()};
        return e;
    }
    registertest::Doc doc;
    doc.vat.push_back({"10", "50.00", "5.00", "IVA 10%", ""});
    registertest::Header header;
    e.files["regd.tmp"] = {header.record()};
    e.files[p == Program::Marsolt ? "regi.tmp" : "regi1.tmp"] = {doc.record()};
    return e;
}

const reports::RecordLayout& layoutOf(Program p, const std::string& file) {
    static const vatregister::RegisterVariant sreg = vatregister::RegisterVariant::sreg(),
                                              sreg1 = vatregister::RegisterVariant::sreg1();
    const vatregister::RegisterVariant& v = p == Program::Marsolt ? sreg : sreg1;
    if (file == "regd.tmp") return v.header;
    return v.detail;
}

const reports::FieldPlace& placeOf(Program p, const std::string& file, int record, int field) {
    if (p == Program::Darvel) return (record == 1 ? journal::headerLayout() : journal::operationLayout()).field(field);
    return layoutOf(p, file).field(field);
}

struct ProgramRun : reporttest::ReportFixture {
    Program program;
    explicit ProgramRun(Program p) : program(p) {
        putDiskFile('D');
        putTemplate();
    }
    void write(const Exports& e) {
        for (const auto& [file, records] : e.files) {
            std::string bytes;
            for (const std::string& r : records) bytes += r;
            putExport(file, bytes);
        }
    }
    int run() {
        if (program == Program::Darvel) {
            journal::JournalForm form(environment());
            return form.run();
        }
        vatregister::RegisterForm form(
            program == Program::Marsolt ? vatregister::RegisterVariant::sreg() : vatregister::RegisterVariant::sreg1(),
            environment());
        return form.run();
    }
    fs::path pdf() const {
        return output(program == Program::Marsolt    ? "reg-iva ALFA COMME .pdf"
                      : program == Program::Marsolt1 ? "Reg-iva ALFA COMME .pdf"
                                                     : "Giornale BETA SERVI .pdf");
    }
};

std::string allText(const fs::path& pdf) {
    std::string text;
    for (int page = 1; page <= reporttest::pageCount(pdf); ++page)
        for (const std::string& line : reporttest::pageLines(pdf, page)) text += line + "\n";
    return text;
}

TEST(ReportPrograms, AValueBeyondTheRangeOfNumbersNeverEndsARun) {
    struct Row {
        Program program;
        std::string file;
        int record, field;
        bool printed;  // the value stands on the page, as stored
        bool load;     // the load handler reads it: the program ends there, without a PDF
    };
    using P = Program;
    const Row rows[] = {
        // A document: its total, first VAT code and amounts, a further VAT line's code and
        // amounts, the fallback total.
        {P::Marsolt, "regi.tmp", 1, 7, true, false},
        {P::Marsolt, "regi.tmp", 1, 11, true, false},
        {P::Marsolt, "regi.tmp", 1, 12, true, false},
        {P::Marsolt, "regi.tmp", 1, 13, true, false},
        {P::Marsolt, "regi.tmp", 1, 18, true, false},
        {P::Marsolt, "regi.tmp", 1, 19, true, false},
        {P::Marsolt, "regi.tmp", 1, 20, true, false},
        {P::Marsolt, "regi.tmp", 1, 64, false, false},
        // The header: the document count, tested group totals and taxes, added and tested
        // special amounts, the deferred VAT.
        {P::Marsolt, "regd.tmp", 1, 16, false, true},
        {P::Marsolt, "regd.tmp", 1, 24, true, false},
        {P::Marsolt, "regd.tmp", 1, 43, true, false},
        {P::Marsolt, "regd.tmp", 1, 54, true, false},
        {P::Marsolt, "regd.tmp", 1, 84, false, false},
        {P::Marsolt, "regd.tmp", 1, 57, true, false},
        {P::Marsolt, "regd.tmp", 1, 67, true, false},
        {P::Marsolt, "regd.tmp", 1, 71, true, false},
        {P::Marsolt, "regd.tmp", 1, 86, true, false},
        {P::Marsolt1, "regi1.tmp", 1, 12, true, false},
        {P::Marsolt1, "regi1.tmp", 1, 66, false, false},
        {P::Marsolt1, "regd.tmp", 1, 51, true, false},
        {P::Marsolt1, "regd.tmp", 1, 85, false, false},
        // The journal header: last page, brought-forward totals, last record; an operation:
        // the amounts of the first account line, the second account (tested) and its debit.
        {P::Darvel, "giod.tmp", 1, 15, false, true},
        {P::Darvel, "giod.tmp", 1, 18, false, true},
        {P::Darvel, "giod.tmp", 1, 19, false, true},
        {P::Darvel, "giod.tmp", 1, 22, false, true},
        {P::Darvel, "giod.tmp", 2, 11, true, false},
        {P::Darvel, "giod.tmp", 2, 12, true, false},
        {P::Darvel, "giod.tmp", 2, 14, true, false},
        {P::Darvel, "giod.tmp", 2, 15, true, false},
    };
    const std::string earlier = "the PDF of an earlier run";
    for (const Row& row : rows) {
        const std::string name = std::string(nameOf(row.program)) + " " + row.file + " record " +
                                 std::to_string(row.record) + " field " + std::to_string(row.field);
        Exports e = exportsOf(row.program);
        e.put(row.file, row.record, placeOf(row.program, row.file, row.record, row.field), "1E999");

        ProgramRun r(row.program);
        r.write(e);
        testsupport::writeFile(r.pdf(), earlier);
        EXPECT_EQ(r.run(), 1) << name;  // no abort: the exit status says the run was not good
        EXPECT_TRUE(r.fake.viewer.opened.empty()) << name;
        // What the message says follows from where the value is read: the load handler cannot go
        // on without it; the print procedure leaves it out of every calculation.
        const std::string said = std::string(nameOf(row.program)) + ": C:\\qorn\\" + row.file + ", record " +
                                 std::to_string(row.record) + ", campo " + std::to_string(row.field) +
                                 ": il valore \"1E999\" è fuori dall'intervallo dei numeri" +
                                 (row.load ? ", e senza questo valore il programma non può andare avanti"
                                           : ": non entra nei calcoli e, dove è stampato, compare com'è") +
                                 ". Correggerlo nel gestionale e rifare l'esportazione\n";
        EXPECT_NE(r.log.str().find(said), std::string::npos) << name << "\n" << r.log.str();
        // However often the run reads the value, it is one skipped step.
        EXPECT_EQ(r.log.str().find(" in tutto\n") == std::string::npos, row.load) << name;
        if (!row.load) {
            EXPECT_NE(r.log.str().find(std::string(nameOf(row.program)) + ": 1 passo saltato in tutto\n"),
                      std::string::npos)
                << name << "\n"
                << r.log.str();
        }
        if (row.load) {
            EXPECT_EQ(r.fake.messages.texts(), std::vector<std::string>{"Errore di run-time '6': Overflow"}) << name;
            EXPECT_EQ(testsupport::readFile(r.pdf()), earlier) << name;
            continue;
        }
        EXPECT_TRUE(r.fake.messages.shown().empty()) << name;
        std::string report;
        ASSERT_EQ(testsupport::qpdfCheck(r.pdf(), &report), 0) << name << report;
        EXPECT_EQ(allText(r.pdf()).find("1E999") != std::string::npos, row.printed) << name;
        EXPECT_EQ(r.onlyOutput(), r.pdf()) << name;

        // The same run when its document cannot reach the disk leaves the earlier PDF as it was.
        ProgramRun blocked(row.program);
        blocked.write(e);
        testsupport::writeFile(blocked.pdf(), earlier);
        blocked.outputCalls.failing = "sync";
        blocked.outputCalls.failWith = EIO;
        EXPECT_EQ(blocked.run(), 1) << name;
        EXPECT_EQ(testsupport::readFile(blocked.pdf()), earlier) << name;
    }
}

TEST(ReportPrograms, AnExportWithLineEndsBetweenItsRecordsFailsTheRun) {
    struct Row {
        Program program;
        std::string file;
        int recordLength, records;
    };
    // 650 documents of 1,302 bytes are 651 records of 1,300, and a header with 499 operations
    // of 1,002 bytes are 501 records of 1,000: a whole number of records all the same.
    for (const Row& row : {Row{Program::Marsolt, "regi.tmp", 1300, 2}, Row{Program::Marsolt1, "regi1.tmp", 1300, 2},
                           Row{Program::Darvel, "giod.tmp", 1000, 3}, Row{Program::Marsolt, "regi.tmp", 1300, 650},
                           Row{Program::Darvel, "giod.tmp", 1000, 500}}) {
        const std::string name = row.file + " of " + std::to_string(row.records) + " records";
        Exports e = exportsOf(row.program);
        std::vector<std::string>& records = e.files.at(row.file);
        records.resize(static_cast<size_t>(row.records), records.back());
        for (std::string& r : records) r += "\r\n";
        if (row.program != Program::Darvel) {
            registertest::Header header;
            header.documents = row.records;
            e.files["regd.tmp"] = {header.record()};
        }
        ProgramRun r(row.program);
        r.write(e);
        EXPECT_EQ(r.run(), 1) << name;
        EXPECT_TRUE(r.fake.viewer.opened.empty()) << name;
        const std::string said = std::string(nameOf(row.program)) + ": l'export C:\\qorn\\" + row.file + " (file \"" +
                                 (r.fake.drive('c') / "qorn" / row.file).string() +
                                 "\") ha un a capo dopo il record 1, dove comincia il record 2: i record si leggono "
                                 "fuori posto. Rifare l'esportazione, senza a capo o altri caratteri tra i record\n";
        EXPECT_TRUE(r.log.str().starts_with(said)) << name << "\n" << r.log.str();
        EXPECT_TRUE(r.log.str().ends_with("con i problemi detti sopra; nessun visualizzatore avviato\n"))
            << name << "\n" << r.log.str();
        EXPECT_EQ(testsupport::qpdfCheck(r.pdf()), 0) << name;  // the PDF is still written as the records read
    }
}

TEST(ReportPrograms, AFallbackTotalWithoutCentsIsLeftOutLikeOneThatCannotBeRead) {
    struct Row {
        Program program;
        int field;  // the detail field whose last positive value is the fallback total
        std::string value;
        std::string said;
    };
    const std::string tooLarge = "l'importo \"1E16\" è troppo grande per il formato";
    const std::string unreadable = "il valore \"1E999\" è fuori dall'intervallo dei numeri";
    const Row rows[] = {{Program::Marsolt, 64, "1E16", tooLarge},
                        {Program::Marsolt, 64, "1E999", unreadable},
                        {Program::Marsolt1, 66, "1E16", tooLarge},
                        {Program::Marsolt1, 66, "1E999", unreadable}};
    for (const Row& row : rows) {
        const std::string name = std::string(nameOf(row.program)) + " " + row.value;
        // Two documents: the first with a fallback total of 350, the second with the value.
        registertest::Doc first, second;
        first.fallback = "350";
        second.fallback = row.value;
        registertest::Header header;
        header.documents = 2;
        const std::string file = row.program == Program::Marsolt ? "regi.tmp" : "regi1.tmp";
        Exports e;
        e.files["regd.tmp"] = {header.record()};
        e.files[file] = {first.record(), second.record()};
        ProgramRun r(row.program);
        r.write(e);
        EXPECT_EQ(r.run(), 1) << name;
        const std::string p = nameOf(row.program);
        EXPECT_EQ(r.log.str(), p + ": C:\\qorn\\" + file + ", record 2, campo " + std::to_string(row.field) + ": " +
                                   row.said +
                                   ": non entra nei calcoli e, dove è stampato, compare com'è. Correggerlo nel "
                                   "gestionale e rifare l'esportazione\n" +
                                   p + ": 1 passo saltato in tutto\n" + p + ": PDF scritto in \"" +
                                   r.pdf().string() + "\" con i problemi detti sopra; nessun visualizzatore avviato\n")
            << name;
        // The grand total falls back on the first document's 350, the last one that has cents.
        EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(r.pdf(), 1), "TOTALI COMPLESSIVI 0.00 0.00 350.00"))
            << name;
        EXPECT_EQ(testsupport::qpdfCheck(r.pdf()), 0) << name;
    }
}

TEST(ReportPrograms, AFractionalLastPageIsRoundedAlike) {
    struct Row {
        std::string stored;
        std::string first;  // the first page printed
    };
    for (const Row& row : {Row{"41.5", "Pagina n. 43/2024"}, Row{"42.5", "Pagina n. 43/2024"},
                           Row{"41.4", "Pagina n. 42/2024"}}) {
        for (Program p : {Program::Marsolt, Program::Marsolt1, Program::Darvel}) {
            Exports e = exportsOf(p);
            if (p == Program::Darvel)
                e.put("giod.tmp", 1, journal::headerLayout().field(15), row.stored);
            else
                e.put("regd.tmp", 1, layoutOf(p, "regd.tmp").field(11), row.stored);
            ProgramRun r(p);
            r.write(e);
            EXPECT_EQ(r.run(), 0) << nameOf(p) << " " << row.stored;
            EXPECT_TRUE(reporttest::hasLine(reporttest::pageLines(r.pdf(), 1), row.first, true))
                << nameOf(p) << " " << row.stored;
        }
    }
}

}  // namespace
