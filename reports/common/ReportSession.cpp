#include "reports/common/ReportSession.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <limits>
#include <system_error>

#include "platform/CodePage.h"
#include "platform/ErrorCause.h"
#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "reports/common/AmountFormat.h"

namespace reports {

namespace {
constexpr const char* kFontFamily = "CourierNew";
constexpr int32_t kBold = 1;

platform::Services withMessageBox(platform::Services services, platform::MessageBox* box) {
    services.messageBox = box;
    return services;
}

// Errors of the output file itself: after one of them the PDF cannot be whole any more.
bool isOutputError(int number) {
    switch (number) {
        case platform::kBadFileNameOrNumber:
        case platform::kDeviceIoError:
        case platform::kDiskFull:
        case platform::kPermissionDenied:
        case platform::kPathFileAccessError: return true;
        default: return false;
    }
}

std::string quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}  // namespace

ReportEnvironment ReportEnvironment::standard(std::string appTitle) {
    return ReportEnvironment{platform::standardServices(std::move(appTitle)), platform::programDir(), &std::cerr};
}

ReportEnvironment captioned(ReportEnvironment environment, std::string appTitle) {
    environment.services.appTitle = std::move(appTitle);
    return environment;
}

platform::MessageAnswer CountingMessageBox::show(const std::string& text, const std::string& caption,
                                                 platform::MessageButtons buttons, platform::MessageIcon icon) {
    ++m_count;
    return m_inner.show(text, caption, buttons, icon);
}

ReportSession::ReportSession(ReportEnvironment environment, std::string program)
    : m_env(std::move(environment)),
      m_program(std::move(program)),
      m_recordMessages(*m_env.services.messageBox),
      m_output(*m_env.outputCalls),
      archivi(withMessageBox(m_env.services, &m_recordMessages)) {}

// ---- Start ----

void ReportSession::leggiunita() {
    archivi.numfile = 10;
    archivi.nomefile[10] = "c:\\disco.ute";
    archivi.lunrecord[10] = 10;
    if (!archivi.apriarchivio()) driveHint(archivi.nomefile[10]);
    archivi.numrecord = 1;
    archivi.leggirecord();
    archivi.unita = platform::left(archivi.buflettura[10], 1) + ":\\";
    archivi.closeFile(10);
}

void ReportSession::openExport(const std::string& path, int16_t length) {
    archivi.numfile = 6;
    archivi.lunrecord[6] = length;
    archivi.nomefile[6] = path;
    if (!archivi.apriarchivio()) driveHint(path);
}

void ReportSession::checkRecords() {
    const int64_t length = archivi.lunrecord[6];
    platform::BinaryFile& file = archivi.file(6);
    if (!file.isOpen() || length <= 0) return;
    int64_t size = 0;
    std::string next;  // the bytes after the first record
    try {
        size = file.length();
        if (size > length) {
            file.seek(length + 1);
            next = file.readSome(1);
        }
    } catch (const platform::RuntimeError&) {
        return;  // a file that cannot be read shows its failure when its records are read
    }
    // The package writes its records one after the other; a copy made as text puts a line
    // end after each, which may add up to a whole number of records all the same.
    const bool lineEnd = next == "\r" || next == "\n";
    if (!lineEnd && size % length == 0) return;
    m_badExport = true;
    log() << m_program << ": l'export " << platform::toUtf8(archivi.nomefile[6]) << diskPath(archivi.nomefile[6]);
    if (lineEnd)
        log() << " ha un a capo dopo il record 1, dove comincia il record 2";
    else
        log() << " è lungo " << size << " byte, che non fanno un numero intero di record da " << length << " byte";
    log() << ": i record si leggono fuori posto. Rifare l'esportazione, senza a capo o altri caratteri tra i record\n";
}

bool ReportSession::readRecord(int32_t record) {
    archivi.numrecord = record;
    return archivi.leggirecord();
}

void ReportSession::cut(const RecordLayout& layout, FieldTable& table) {
    cutFields(archivi.buflettura[6], layout, table);
    (&table == &archivi.testata ? m_headerOrigin : m_recordOrigin) = {archivi.nomefile[6], archivi.numrecord};
}

int ReportSession::loadFailed(const platform::RuntimeError& error) {
    m_env.services.messageBox->show(
        "Errore di run-time '" + std::to_string(error.number()) + "': " + error.description(), m_env.services.appTitle,
        platform::MessageButtons::Ok, platform::MessageIcon::Critical);
    return 1;
}

// ---- Values of the fields ----

std::optional<double> ReportSession::value(const FieldTable& table, int field) {
    try {
        return platform::val(table.at(static_cast<size_t>(field)));
    } catch (const platform::RuntimeError&) {
        valueFailed(table, field, ValueProblem::Unreadable);
        return std::nullopt;
    }
}

std::optional<double> ReportSession::count(const FieldTable& table, int field) {
    const std::optional<double> v = value(table, field);
    m_countOrigin = originOf(table);
    m_countField = field;
    const std::string& text = table.at(static_cast<size_t>(field));
    // A field of blanks is a count of 0 as the package may write it.
    const bool blank = text.find_first_not_of(" \t\n") == std::string::npos;
    if (v && !blank && !platform::isNumber(text)) {
        m_partial = true;
        valueFailed(table, field, ValueProblem::NotACount);
    }
    return v;
}

void ReportSession::listingStopped(int32_t record, int markField, int64_t printed, double announced) {
    m_partial = true;
    log() << m_program << ": il listato si è fermato al record " << record << " di "
          << platform::toUtf8(archivi.nomefile[6]);
    if (markField != 0)
        log() << ", che ha il campo " << markField << " a 0, il segno della fine";
    else
        log() << ", che non si è potuto leggere";
    log() << ": stampati " << printed << " record dei " << platform::numberText(announced) << " che la testata conta ("
          << platform::toUtf8(m_countOrigin.path) << ", campo " << m_countField << ")"
          << (markField != 0 ? ". Un segno della fine prima del conteggio è di solito un record fuori posto: rifare "
                               "l'esportazione\n"
                             : ". Rifare l'esportazione\n");
}

std::optional<int64_t> ReportSession::cents(const FieldTable& table, int field) {
    const std::optional<double> v = value(table, field);
    if (!v) return std::nullopt;
    try {
        return toCents(*v);
    } catch (const platform::RuntimeError&) {
        valueFailed(table, field, ValueProblem::TooLarge);
        return std::nullopt;
    }
}

std::string ReportSession::amountText(const FieldTable& table, int field, std::string (*format)(double)) {
    const std::string& stored = table.at(static_cast<size_t>(field));
    const std::optional<double> v = value(table, field);
    if (!v) return stored;
    try {
        return format(*v);
    } catch (const platform::RuntimeError&) {
        valueFailed(table, field, ValueProblem::TooLarge);
        return stored;
    }
}

void ReportSession::addToTotal(int64_t& total, std::string_view name, const FieldTable& table, int field) {
    const std::optional<int64_t> amount = cents(table, field);
    if (!amount) return;
    try {
        total = addCents(total, *amount);
        return;
    } catch (const platform::RuntimeError&) {
        ++m_skipped;  // the total stays as it was
    }
    if (!m_said.insert("totale " + std::string(name)).second) return;
    const FieldOrigin& origin = originOf(table);
    log() << m_program << ": " << platform::toUtf8(origin.path) << ", record " << origin.record << ", campo " << field
          << ": con l'importo \"" << platform::toUtf8(platform::trim(table.at(static_cast<size_t>(field)))) << "\" il "
          << platform::toUtf8(name) << " supera il massimo dei totali ("
          << platform::trim(formattaimporto(splitCents(std::numeric_limits<int64_t>::max())))
          << "): l'importo resta fuori dal totale, che da qui è incompleto. Correggerlo nel gestionale e rifare "
             "l'esportazione\n";
}

const ReportSession::FieldOrigin& ReportSession::originOf(const FieldTable& table) const {
    return &table == &archivi.testata ? m_headerOrigin : m_recordOrigin;
}

void ReportSession::valueFailed(const FieldTable& table, int field, ValueProblem problem) {
    const bool header = &table == &archivi.testata;
    const FieldOrigin& origin = originOf(table);
    // A value read again (for a test and then for its text) is still one value.
    if (m_badValues.insert(origin.path + "\n" + std::to_string(origin.record) + "\n" + (header ? "t" : "c") +
                           std::to_string(field))
            .second)
        ++m_skipped;
    const char* const kinds[] = {" illeggibile", " troppo grande", " non numero"};
    const std::string kind =
        std::string(header ? "testata " : "campo ") + std::to_string(field) + kinds[static_cast<int>(problem)];
    if (!m_said.insert(kind).second) return;
    const std::string& stored = table.at(static_cast<size_t>(field));
    const std::string text = platform::toUtf8(platform::trim(stored));
    const std::string consequence = m_loading ? ", e senza questo valore il programma non può andare avanti"
                                              : ": non entra nei calcoli e, dove è stampato, compare com'è";
    std::string what;
    switch (problem) {
        case ValueProblem::Unreadable:
            what = "il valore \"" + text + "\" è fuori dall'intervallo dei numeri" + consequence;
            break;
        case ValueProblem::TooLarge:
            what = "l'importo \"" + text + "\" è troppo grande per il formato" + consequence;
            break;
        case ValueProblem::NotACount:
            what = "il valore \"" + text + "\" non è un numero: come numero dei record vale " +
                   platform::numberText(platform::val(stored)) + ", e la stampa può non averli tutti";
            break;
    }
    log() << m_program << ": " << platform::toUtf8(origin.path) << ", record " << origin.record << ", campo " << field
          << ": " << what << ". Correggerlo nel gestionale e rifare l'esportazione\n";
}

// ---- Print procedure ----

template <class Body>
bool ReportSession::writerStep(std::string_view what, Body&& body) {
    // The lost output has been said and counted once; what would have been drawn is not.
    if (m_lost) return false;
    try {
        body();
        return true;
    } catch (const platform::RuntimeError& e) {
        if (!isOutputError(e.number())) {
            stepFailed(what, e.number(), e.description());
            return false;
        }
        loseWriting(e);
    } catch (const std::exception& e) {
        stepFailed(what, 0, e.what());
    }
    return false;
}

void ReportSession::stepFailed(std::string_view what, int number, const std::string& description) {
    ++m_skipped;
    if (!m_said.insert(std::string(what) + " " + std::to_string(number)).second) return;
    log() << m_program << ": passo saltato: " << platform::toUtf8(what) << " (errore " << number << ": "
          << platform::toUtf8(description) << ")\n";
}

void ReportSession::loseWriting(const platform::RuntimeError& error) {
    loseDocument("la scrittura del file non è riuscita (" + platform::runtimeErrorCause(error.number()) + ")");
}

void ReportSession::loseDocument(const std::string& cause) {
    if (m_lost) return;
    m_lost = true;
    ++m_skipped;  // one problem, however many steps it leaves undone
    log() << m_program << ": il PDF " << quoted(percorsopdf) << " non si può scrivere: " << cause << "\n";
}

void ReportSession::openDocument(std::string_view stem, std::string_view name) {
    const std::filesystem::path folder = m_env.programDir / "COPIEPDF";
    std::error_code folderError;
    std::filesystem::create_directory(folder, folderError);  // an existing folder is no failure
    // The folder is a path of this machine and keeps its bytes: the writer's relative paths
    // start there. The name comes from the export, code-page text made one path component,
    // and becomes UTF-8 where it joins the folder.
    m_outputDrives.emplace(m_env.services.drives->dosdevices(), folder);
    const std::string fileName = std::string(stem) + platform::safeComponent(platform::left(name, 10)) + " .pdf";
    m_fileName = fileName;
    percorsopdf = m_outputDrives->resolve(fileName);

    platform::Services services = m_env.services;
    services.drives = &*m_outputDrives;
    services.handOver = &m_output;  // the writer writes through this run's own file
    pdf = std::make_unique<foliomat::Foliomat>(services);
    writerStep("SetPageView", [&] { pdf->SetPageView(0); });
    beginDocument(folderError);
    setFont(8);
    writerStep("SetScale", [&] { pdf->SetScale(3, 1); });
}

void ReportSession::beginDocument(const std::error_code& folderError) {
    if (const int err = m_output.create(percorsopdf); err != 0) {
        const std::filesystem::path folder = percorsopdf.parent_path();
        if (folderError)
            loseDocument("la cartella " + quoted(folder) + " non si può creare (" +
                         platform::errorCause(folderError.value()) + ")");
        else
            loseDocument("nella cartella " + quoted(folder) + " non si può creare un file (" +
                         platform::errorCause(err) + ")");
        return;
    }
    // The writer is given the file's name and writes through the descriptor lent under it.
    step("BeginDoc", [&] { pdf->BeginDoc(m_output.temporaryName()); });  // records its own failures
    if (pdf->ErrNumber() == 0) return;
    // The file is removed as the run ends, once the writer has let go of it.
    loseDocument("il file " + quoted(m_output.temporaryPath()) + " non si può scrivere (" +
                 platform::runtimeErrorCause(pdf->ErrNumber()) + ")");
}

void ReportSession::setFont(float size) {
    writerStep("SetFont", [&] { pdf->SetFont(kFontFamily, size, kBold, 0); });
}

void ReportSession::drawText(float x, float y, const std::string& text) {
    writerStep("DrawText", [&] { pdf->DrawText(x, y, text, 1); });
}

void ReportSession::beginPage(const std::string& templatePath) {
    writerStep("BeginPage", [&] {
        int32_t page = 0;
        pdf->BeginPage(page);
    });
    // A template that cannot be drawn leaves the page without background; the page is
    // printed all the same and the run stays a good one.
    if (!m_lost) {
        const ErrorSnapshot before = errorState();
        try {
            pdf->ImportPage(templatePath, 1, 0, 0, 0, 0);
            checkTemplate(before, templatePath);
        } catch (const platform::RuntimeError& e) {
            // The template's form object is written as it is read: a full disk is the output's.
            if (e.number() == platform::kDiskFull)
                loseWriting(e);
            else
                templateFailed(templatePath, TemplateProblem::Unreadable, e.number());
        } catch (const std::exception&) {
            templateFailed(templatePath, TemplateProblem::Unreadable);
        }
    }
    writerStep("SetColorText", [&] { pdf->SetColorText("Black"); });
}

ReportSession::ErrorSnapshot ReportSession::errorState() const {
    if (!pdf) return {};
    return {pdf->ErrNumber(), pdf->ErrSource(), pdf->ErrDescription()};
}

void ReportSession::checkTemplate(const ErrorSnapshot& before, const std::string& path) {
    // The reader records a template it cannot read and draws nothing.
    const ErrorSnapshot after = errorState();
    if (after.number != 0 && after != before) {
        templateFailed(path, TemplateProblem::Unreadable, after.number);
        return;
    }
    // It draws nothing either from a file without a page 1, and records nothing: its pages
    // are counted once a run.
    if (!m_checkedTemplates.insert(path).second) return;
    std::string title, subject, author;
    bool encrypted = false, pdfa = false;
    if (pdf->GetInfo(path, title, subject, author, encrypted, pdfa) < 1) {
        templateFailed(path, TemplateProblem::NoFirstPage);
        return;
    }
    // A template drawn once is drawn on every page: its path is not looked up again, and the
    // reader's look at the file on each page is enough to know it is still there.
    try {
        m_outputDrives->pin(path, m_outputDrives->resolve(path));
    } catch (const platform::RuntimeError&) {
        // The path resolved a moment ago; one that no longer does is looked up on every page.
    }
}

void ReportSession::templateFailed(const std::string& path, TemplateProblem problem, int recorded) {
    if (!m_said.insert("modello " + path).second) return;  // said once, not on every page
    std::filesystem::path file;
    bool unmappedDrive = false;
    try {
        file = m_env.services.drives->resolve(path);
    } catch (const platform::RuntimeError&) {
        unmappedDrive = path.size() >= 2 && path[1] == ':' && isAsciiLetter(path[0]);
    }
    std::string cause;
    if (file.empty())
        cause = unmappedDrive ? "è su un'unità non collegata"
                              : "non nomina un'unità (la lettera dell'unità viene da c:\\disco.ute)";
    else if (problem == TemplateProblem::NoFirstPage)
        cause = "non ha una pagina 1";
    else
        cause = unreadableCause(file, recorded);
    log() << m_program << ": il modello " << platform::toUtf8(path) << diskPath(path) << " " << cause
          << ": le pagine sono stampate senza sfondo\n";
    if (unmappedDrive) driveHint(path);
}

std::string ReportSession::unreadableCause(const std::filesystem::path& file, int recorded) {
    // A look at what the name leads to, never an open: a named pipe would wait for a writer.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return "non si può leggere (" + platform::readErrorCause(errno) + ")";
    if (S_ISDIR(st.st_mode)) return "non si può leggere (" + platform::errorCause(EISDIR) + ")";
    if (S_ISFIFO(st.st_mode)) return "non si può leggere (è una pipe con nome, non un file)";
    if (S_ISSOCK(st.st_mode)) return "non si può leggere (è un socket, non un file)";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        std::error_code ec;
        const std::filesystem::path device = std::filesystem::canonical(file, ec);
        return "non si può leggere (è il dispositivo" + (ec ? std::string() : " " + quoted(device)) + ", non un file)";
    }
    if (!S_ISREG(st.st_mode)) return "non si può leggere (non è un file)";
    // A file: a failure of the moment (permission denied, too many open files, an I/O error)
    // is known by what the reader recorded.
    if (recorded != 0 && platform::hasRuntimeErrorCause(recorded))
        return "non si può leggere (" + platform::runtimeErrorCause(recorded) + ")";
    return "non è un PDF leggibile";
}

void ReportSession::driveHint(const std::string& path) {
    if (m_driveHintGiven || path.size() < 2 || path[1] != ':' || !isAsciiLetter(path[0])) return;
    try {
        m_env.services.drives->resolve(path);
        return;  // the drive is there; what failed lies behind it
    } catch (const platform::RuntimeError& e) {
        if (e.number() != platform::kPathNotFound) return;
    }
    m_driveHintGiven = true;
    const char letter = static_cast<char>(path[0] >= 'a' ? path[0] - 32 : path[0]);
    const char entry = static_cast<char>(letter + 32);
    log() << m_program << ": l'unità " << letter << ": non è collegata: nella cartella delle unità "
          << quoted(m_env.services.drives->dosdevices()) << " manca la voce \"" << entry
          << ":\". Per cercare le unità in un'altra cartella impostare QORN_DOSDEVICES\n";
}

std::string ReportSession::diskPath(const std::string& path) const {
    try {
        return " (file " + quoted(m_env.services.drives->resolve(path)) + ")";
    } catch (const platform::RuntimeError&) {
        return "";
    }
}

void ReportSession::beginTurnedSpace() {
    writerStep("BeginSpace", [&] { pdf->BeginSpace(0.5f, 30.0f, 1.0f, 1.0f, 90.0f); });
}

void ReportSession::endSpace() {
    writerStep("EndSpace", [&] { pdf->EndSpace(); });
}

void ReportSession::endPage() {
    writerStep("EndPage", [&] { pdf->EndPage(); });
}

bool ReportSession::incomplete() const {
    return m_recordMessages.count() > 0 || m_badExport || m_partial;
}

std::filesystem::path ReportSession::besideOutput() const {
    const std::string name = m_fileName.substr(0, m_fileName.size() - 4) + "incompleto.pdf";  // before ".pdf"
    try {
        return m_outputDrives->resolve(name);  // a name that exists in another case is that file
    } catch (const platform::RuntimeError&) {
        return percorsopdf.parent_path() / name;
    }
}

bool ReportSession::putInPlace() {
    m_placed = percorsopdf;
    platform::OutputFile::Placement placed;
    if (!incomplete()) {
        placed = m_output.place();
    } else {
        // An earlier PDF of that name may be complete: this run's never takes its place, and
        // takes the name only where none holds it when it is given.
        placed = m_output.place(platform::OutputFile::Existing::Keep);
        if (placed.failed == platform::OutputFile::Failed::Exists) {
            m_placed = besideOutput();
            placed = m_output.placeAs(m_placed.filename().string(), platform::OutputFile::Existing::Replace);
        }
    }
    switch (placed.failed) {
        case platform::OutputFile::Failed::Nothing: break;
        case platform::OutputFile::Failed::Flush:
            loseDocument("il file non si è potuto scrivere sul disco (" + platform::errorCause(placed.err) + ")");
            break;
        case platform::OutputFile::Failed::FolderChanged:
            if (placed.renamed) {
                // It moved between the look and the rename: the PDF went with it.
                m_movedAway = true;
                m_placed = placed.movedTo;
                break;
            }
            log() << m_program << ": il PDF non si può mettere in " << quoted(m_placed) << ": la cartella "
                  << quoted(m_placed.parent_path())
                  << " è stata spostata o sostituita durante l'esecuzione. Rifare la stampa\n";
            break;
        case platform::OutputFile::Failed::FolderUnreachable:
            if (placed.renamed) {
                m_unsure = true;
                log() << m_program << ": il PDF è stato messo nella cartella " << quoted(m_placed.parent_path())
                      << ", che poi non si è potuta raggiungere (" << platform::errorCause(placed.err)
                      << "): il PDF può non essere in " << quoted(m_placed) << "\n";
                return true;
            }
            log() << m_program << ": il PDF non si può mettere in " << quoted(m_placed) << ": la cartella "
                  << quoted(m_placed.parent_path()) << " non si può raggiungere (" << platform::errorCause(placed.err)
                  << "). Rifare la stampa\n";
            break;
        case platform::OutputFile::Failed::Rename:
        case platform::OutputFile::Failed::Exists:
            log() << m_program << ": il PDF non si può mettere in " << quoted(m_placed) << " ("
                  << platform::errorCause(placed.err) << ")\n";
            break;
        case platform::OutputFile::Failed::FolderFlush:
            m_unsure = true;
            log() << m_program << ": il PDF è in " << quoted(m_placed) << ", ma la cartella "
                  << quoted(m_placed.parent_path()) << " non si è potuta scrivere sul disco ("
                  << platform::errorCause(placed.err) << "): dopo un'interruzione di corrente il PDF può mancare\n";
            break;
    }
    return placed.inPlace();
}

int ReportSession::closeDocument() {
    bool ended = false;
    if (pdf) {
        ended = writerStep("EndDoc", [&] { pdf->EndDoc(); }) && !m_lost;
        pdf.reset();
    }
    bool placed = false;
    if (ended)
        placed = putInPlace();
    else
        m_output.discard();

    const bool readInFull = m_recordMessages.count() == 0;
    if (!readInFull)
        log() << m_program << ": i file del gestionale non sono stati letti per intero (vedere i messaggi sopra)\n";
    if (m_skipped > 0)
        log() << m_program << ": " << m_skipped << (m_skipped == 1 ? " passo saltato" : " passi saltati")
              << " in tutto\n";

    if (placed && !incomplete() && m_skipped == 0 && !m_unsure) {
        try {
            // The viewer opens the output path; the writer knows only the file beside it.
            m_env.services.viewer->open(percorsopdf);
            return 0;
        } catch (const platform::RuntimeError& e) {
            viewerFailed(e);
            return 1;
        }
    }
    if (placed) {
        log() << m_program << ": PDF scritto in " << quoted(m_placed) << " con i problemi detti sopra";
        if (m_placed != percorsopdf)
            log() << ", accanto a " << quoted(percorsopdf) << ", che resta com'era perché questa stampa è incompleta";
        log() << "; nessun visualizzatore avviato\n";
    } else if (m_movedAway) {
        log() << m_program << ": PDF scritto "
              << (m_placed.empty() ? std::string("nella cartella spostata") : "in " + quoted(m_placed)) << ", non in "
              << quoted(percorsopdf) << ": la cartella " << quoted(percorsopdf.parent_path())
              << " è stata spostata o sostituita durante l'esecuzione; nessun visualizzatore avviato\n";
    } else {
        // Another run may put its own PDF there at any time: only this run's part is certain.
        std::error_code ec;
        log() << m_program << ": PDF non scritto"
              << (std::filesystem::exists(percorsopdf, ec)
                      ? ": questa esecuzione non ha cambiato " + quoted(percorsopdf)
                      : "")
              << "; nessun visualizzatore avviato\n";
    }
    return 1;
}

void ReportSession::viewerFailed(const platform::RuntimeError& error) {
    const int err = error.cause();
    std::string what;
    if (err == ENOENT || (err == 0 && error.number() == platform::kFileNotFound))
        what = " non è stato trovato";
    else
        what = " non si può avviare (" +
               (err != 0 ? platform::startErrorCause(err) : platform::runtimeErrorCause(error.number())) + ")";
    const std::string viewer = m_env.services.viewer->program();
    log() << m_program << ": il visualizzatore" << (viewer.empty() ? "" : " \"" + viewer + "\"") << what
          << "; il PDF è scritto in " << quoted(percorsopdf)
          << ". Per aprirlo con un altro programma impostare QORN_VIEWER (QORN_VIEWER=none non apre nulla)\n";
}

}  // namespace reports
