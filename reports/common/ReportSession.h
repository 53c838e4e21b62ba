#pragma once
// What the four report programs share around their forms: the start from the data-drive
// file, the reading of the export through the record-file procedures, the values read from
// its fields, the failure rule of the print procedures, and the PDF document from COPIEPDF
// to the viewer with the exit status. Its lines on the log are Italian, said once for each
// kind of failure, and name what to fix.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "pdf/core/Foliomat.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "platform/OutputFile.h"
#include "platform/RuntimeError.h"
#include "platform/Services.h"
#include "recordfile/Archivi.h"
#include "reports/common/FieldCut.h"

namespace reports {

/// Where a report program runs: the platform, its own folder (COPIEPDF goes there), the
/// stream that receives its diagnostics and the system calls that put its PDF in place.
struct ReportEnvironment {
    platform::Services services;
    std::filesystem::path programDir;
    std::ostream* log;
    platform::OutputCalls* outputCalls = &platform::systemOutputCalls();

    /// The real platform, the executable's folder and stderr; `appTitle` captions the boxes.
    static ReportEnvironment standard(std::string appTitle);
};

/// The environment with the program's own caption on its message boxes.
ReportEnvironment captioned(ReportEnvironment environment, std::string appTitle);

/// Counts the boxes shown through it, so that a run knows a record-file message appeared.
class CountingMessageBox : public platform::MessageBox {
public:
    explicit CountingMessageBox(platform::MessageBox& inner) : m_inner(inner) {}
    platform::MessageAnswer show(const std::string& text, const std::string& caption, platform::MessageButtons buttons,
                                 platform::MessageIcon icon) override;
    int count() const { return m_count; }

private:
    platform::MessageBox& m_inner;
    int m_count = 0;
};

/// The value of a load handler's field, which has no failure rule: a value that cannot be
/// read ends the program (run-time error 6, overflow).
template <class T>
T required(std::optional<T> value) {
    if (!value) throw platform::RuntimeError(platform::kOverflow);
    return *value;
}

class ReportSession {
    // Declared first: the record-file state is built on them, and the writer on the output
    // file and the drives it lends it. Members go in the reverse order, so the writer lets go
    // of a document still open (it writes out what it holds, as it stands) before this run's
    // file beside the output is closed and removed.
    ReportEnvironment m_env;
    std::string m_program;
    CountingMessageBox m_recordMessages;
    std::optional<platform::DriveMap> m_outputDrives;  // relative paths start in COPIEPDF
    platform::OutputFile m_output;                     // the file the writer writes, beside the output

public:
    /// `program` names the program in diagnostics ("marsolt").
    ReportSession(ReportEnvironment environment, std::string program);
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    /// The whole program: `load` (the load handler, whose run-time error ends the program
    /// through loadFailed), then `print` (the print procedure, returning the exit status).
    template <class Load, class Print>
    int run(Load&& load, Print&& print);

    // ---- Start ----
    /// Reads the data-drive letter from c:\disco.ute (slot 10) into `unita` as "X:\".
    void leggiunita();
    /// Opens `path` as slot 6 with records of `length` bytes.
    void openExport(const std::string& path, int16_t length);
    /// Says on the log when the records of the export open in slot 6 would be read out of
    /// place: a line end follows its first record (a copy made as text, whatever its
    /// length), or its length is not a whole number of records. Such a run is not a good one.
    void checkRecords();
    /// Reads record `record` of slot 6 into its buffer; false when the read failed (its
    /// message has been shown and the buffer keeps the record read before).
    bool readRecord(int32_t record);
    /// Cuts the record last read in slot 6 into `table` (`campo` or `testata`) and remembers
    /// which file and record the fields came from, for the messages about their values.
    void cut(const RecordLayout& layout, FieldTable& table);
    /// Records that the load handler ended the program with `error`: shows it and makes the
    /// exit status non-zero.
    int loadFailed(const platform::RuntimeError& error);

    // ---- Values of the fields ----
    // A value beyond the range of numbers cannot be read, and an amount of 10^16 or more has
    // no text in the amount formats: the step that needs it is skipped, the first time for
    // each field with a line that names the file, record, field and value. Each such value
    // counts once among the skipped steps, however often the run reads it.
    /// The numeric value of field `field` of `table`.
    std::optional<double> value(const FieldTable& table, int field);
    /// The value of a header field that counts the export's records. A text that is not a
    /// number (blanks are 0) keeps the value it reads as, and is said and counted like a
    /// value that cannot be read: the run cannot know that it read every record.
    std::optional<double> count(const FieldTable& table, int field);
    /// The listing ended at record `record` of the export in slot 6, before the records that
    /// the header's count announces: at a record whose field `markField` holds the mark of
    /// the end, or (`markField` 0) at one that could not be read. Says so with the count and
    /// the `printed` records of the `announced`; the run has not read all of its export.
    void listingStopped(int32_t record, int markField, int64_t printed, double announced);
    /// The value in whole cents, rounded as the amount formats round.
    std::optional<int64_t> cents(const FieldTable& table, int field);
    /// The field's amount text by `format`; its text as stored when it has none.
    std::string amountText(const FieldTable& table, int field, std::string (*format)(double));
    /// Adds the field's amount in cents to the running total `total`, called `name` in
    /// messages ("totale dare"). An amount that cannot be read stays out; so does one that
    /// would carry the total past the range of sums, said once for each total with the
    /// file, record and field where it happened.
    void addToTotal(int64_t& total, std::string_view name, const FieldTable& table, int field);

    // ---- Print procedure ----
    /// Runs one step under the failure rule: a step that fails is skipped and the procedure
    /// goes on; the first failure of each kind is said with its cause. Returns whether the
    /// step completed.
    template <class Body>
    bool step(std::string_view what, Body&& body);

    /// COPIEPDF under the program's folder, the output path from `stem` and the first 10
    /// characters of `name`, then the writer: SetPageView 0, BeginDoc, CourierNew 8 bold,
    /// SetScale 3 (centimetres). The writer writes into a file of this run's own beside the
    /// output path; the file takes its name only when the document has been ended.
    void openDocument(std::string_view stem, std::string_view name);
    /// SetFont "CourierNew", `size`, bold, encoding 0.
    void setFont(float size);
    /// DrawText at (x, y) starting at x.
    void drawText(float x, float y, const std::string& text);
    /// BeginPage 0, page 1 of `templatePath` at the origin in its own size, text colour black.
    void beginPage(const std::string& templatePath);
    /// BeginSpace 0.5, 30, 1, 1, 90: lines run along the long side of the portrait page.
    void beginTurnedSpace();
    void endSpace();
    void endPage();
    /// EndDoc; the file then takes the output path (flushed to disk first, its folder after),
    /// and the viewer opens it when the run was good; releases the writer. A run that could
    /// not read all of its input keeps an earlier PDF of that name: its own goes beside it,
    /// under besideOutput(). Returns the exit status: 0 only when the PDF is in place, no
    /// step was skipped, the exports were read in full and no record-file message was shown.
    int closeDocument();

    recordfile::Archivi archivi;
    std::unique_ptr<foliomat::Foliomat> pdf;
    std::filesystem::path percorsopdf;  ///< the output PDF on disk, the path the viewer opens

    const std::filesystem::path& programDir() const { return m_env.programDir; }
    std::ostream& log() { return *m_env.log; }

private:
    struct ErrorSnapshot {
        int32_t number = 0;
        std::string source, description;
        bool operator==(const ErrorSnapshot&) const = default;
    };
    struct FieldOrigin {
        std::string path;  ///< the export, as the program names it
        int32_t record = 0;
    };
    enum class ValueProblem { Unreadable, TooLarge, NotACount };

    /// A step of the writer: skipped without trying once the PDF cannot be written any more.
    template <class Body>
    bool writerStep(std::string_view what, Body&& body);
    void stepFailed(std::string_view what, int number, const std::string& description);
    void valueFailed(const FieldTable& table, int field, ValueProblem problem);
    const FieldOrigin& originOf(const FieldTable& table) const;
    /// The output file cannot be written: says so once with `cause`; later writer steps are skipped.
    void loseDocument(const std::string& cause);
    /// A step failed writing the output file with `error`.
    void loseWriting(const platform::RuntimeError& error);
    enum class TemplateProblem { Unreadable, NoFirstPage };
    void checkTemplate(const ErrorSnapshot& before, const std::string& path);
    /// `recorded` is the error the reader recorded for the template, 0 when none.
    void templateFailed(const std::string& path, TemplateProblem problem, int recorded = 0);
    /// Why a template on disk cannot be read: one look at what its name leads to (a missing
    /// name, a folder, a pipe, a device) for the system's cause, without opening it; for a
    /// file, the cause of the error `recorded` by the reader.
    static std::string unreadableCause(const std::filesystem::path& file, int recorded);
    /// The viewer could not be started: says why, and where the PDF is.
    void viewerFailed(const platform::RuntimeError& error);
    /// Once a run: the drive of `path` is not in the dosdevices folder.
    void driveHint(const std::string& path);
    /// The file on disk that a path of the program names, for messages ("" when none).
    std::string diskPath(const std::string& path) const;
    /// Starts the writer on this run's own file beside `percorsopdf`; `folderError` is what
    /// the creation of the output folder met. Says why when it cannot.
    void beginDocument(const std::error_code& folderError);
    /// Puts the written file at the output path, or beside it when this run could not read
    /// all of its input and an earlier PDF holds that path; false (said) when it is in neither.
    bool putInPlace();
    /// Whether the run could not read all of its input: a record-file message, an export of
    /// the wrong shape, a count that is not a number, a listing that ended before its count.
    bool incomplete() const;
    /// Where the PDF of such a run goes when an earlier PDF holds the output's name: that
    /// name with "incompleto" before ".pdf", in the same folder.
    std::filesystem::path besideOutput() const;
    ErrorSnapshot errorState() const;

    bool m_lost = false;                               // the output file cannot be written
    bool m_unsure = false;                             // the PDF is in place, its folder not on disk or not seen
    bool m_movedAway = false;                          // the PDF went with its folder, moved as it took its name
    bool m_badExport = false;                          // an export whose records would be read out of place
    bool m_partial = false;                            // a count not a number, or a listing ended before it
    std::string m_fileName;                            // the output's name as the program makes it
    std::filesystem::path m_placed;                    // where this run's PDF is, once in place
    long long m_skipped = 0;                           // steps skipped, said or not
    std::set<std::string> m_said;                      // kinds of failure said already
    std::set<std::string> m_badValues;                 // values counted as skipped, by file, record and field
    std::set<std::string> m_checkedTemplates;          // templates known to have a page 1, their paths pinned
    bool m_loading = false;                            // the load handler runs: a bad value ends the program
    FieldOrigin m_headerOrigin, m_recordOrigin;        // where `testata` and `campo` came from
    FieldOrigin m_countOrigin;                         // where the count of the export's records came from
    int m_countField = 0;
    bool m_driveHintGiven = false;
};

template <class Load, class Print>
int ReportSession::run(Load&& load, Print&& print) {
    // Every value the load handler reads is required: one that cannot be read ends the program.
    m_loading = true;
    try {
        load();
    } catch (const platform::RuntimeError& e) {
        return loadFailed(e);
    }
    m_loading = false;
    return print();
}

template <class Body>
bool ReportSession::step(std::string_view what, Body&& body) {
    try {
        body();
        return true;
    } catch (const platform::RuntimeError& e) {
        stepFailed(what, e.number(), e.description());
    } catch (const std::exception& e) {
        stepFailed(what, 0, e.what());
    }
    return false;
}

}  // namespace reports
