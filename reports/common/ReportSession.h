#pragma once
// What the four report programs share around their forms: the start from the data-drive
// file, the reading of the export through the record-file procedures, the failure rule of
// the print procedures, and the PDF document from COPIEPDF to the viewer with the exit status.
#include <exception>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "pdf/core/Foliomat.h"
#include "platform/MessageBox.h"
#include "platform/RuntimeError.h"
#include "platform/Services.h"
#include "recordfile/Archivi.h"

namespace reports {

/// Where a report program runs: the platform, its own folder (COPIEPDF goes there) and the
/// stream that receives its diagnostics.
struct ReportEnvironment {
    platform::Services services;
    std::filesystem::path programDir;
    std::ostream* log;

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

class ReportSession {
    // Declared first: the record-file state is built on them.
    struct ErrorSnapshot {
        int32_t number = 0;
        std::string source, description;
        bool operator==(const ErrorSnapshot&) const = default;
    };
    ReportEnvironment m_env;
    std::string m_program;
    CountingMessageBox m_recordMessages;
    bool m_failed = false;  // the document cannot be good any more

public:
    /// `program` names the program in diagnostics ("marsolt").
    ReportSession(ReportEnvironment environment, std::string program);
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    // ---- Start ----
    /// Reads the data-drive letter from c:\disco.ute (slot 10) into `unita` as "X:\".
    void leggiunita();
    /// Opens `path` as slot 6 with records of `length` bytes.
    void openExport(const std::string& path, int16_t length);
    /// Reads record `record` of slot 6 into its buffer; false when the read failed (its
    /// message has been shown and the buffer keeps the record read before).
    bool readRecord(int32_t record);
    /// Records that the load handler ended the program with `error`: shows it and makes the
    /// exit status non-zero.
    int loadFailed(const platform::RuntimeError& error);

    // ---- Print procedure ----
    /// Runs one step under the failure rule: a step that fails is skipped, with one line on
    /// the log, and the procedure goes on. Returns whether the step completed.
    template <class Body>
    bool step(std::string_view what, Body&& body);

    /// COPIEPDF under the program's folder, the output path from `stem` and the first 10
    /// characters of `name`, then the writer: SetPageView 0, BeginDoc, CourierNew 8 bold,
    /// SetScale 3 (centimetres).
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
    /// EndDoc, then OpenDoc when the run was good; releases the writer. Returns the exit
    /// status: 0 only when the file was written and no record-file message was shown.
    int closeDocument();

    recordfile::Archivi archivi;
    std::unique_ptr<foliomat::Foliomat> pdf;
    std::string percorsopdf;  ///< output path as given to BeginDoc

    const std::filesystem::path& programDir() const { return m_env.programDir; }
    std::ostream& log() { return *m_env.log; }

private:
    void reportSkipped(std::string_view what, int number, const std::string& description);
    void checkTemplate(const ErrorSnapshot& before, const std::string& path);
    ErrorSnapshot errorState() const;
};

template <class Body>
bool ReportSession::step(std::string_view what, Body&& body) {
    try {
        body();
        return true;
    } catch (const platform::RuntimeError& e) {
        reportSkipped(what, e.number(), e.description());
    } catch (const std::exception& e) {
        reportSkipped(what, 0, e.what());
    }
    return false;
}

}  // namespace reports
