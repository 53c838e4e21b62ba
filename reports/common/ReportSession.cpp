#include "reports/common/ReportSession.h"

#include <iostream>
#include <system_error>

#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "platform/Text.h"

namespace reports {

namespace {
constexpr const char* kFontFamily = "CourierNew";
constexpr int32_t kBold = 1;
constexpr const char* kTemplateSource = "Foliomat.GetInfo";

platform::Services withMessageBox(platform::Services services, platform::MessageBox* box) {
    services.messageBox = box;
    return services;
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
      archivi(withMessageBox(m_env.services, &m_recordMessages)) {}

void ReportSession::leggiunita() {
    archivi.numfile = 10;
    archivi.nomefile[10] = "c:\\disco.ute";
    archivi.lunrecord[10] = 10;
    archivi.apriarchivio();
    archivi.numrecord = 1;
    archivi.leggirecord();
    archivi.unita = platform::left(archivi.buflettura[10], 1) + ":\\";
    archivi.closeFile(10);
}

void ReportSession::openExport(const std::string& path, int16_t length) {
    archivi.numfile = 6;
    archivi.lunrecord[6] = length;
    archivi.nomefile[6] = path;
    archivi.apriarchivio();
}

bool ReportSession::readRecord(int32_t record) {
    archivi.numrecord = record;
    return archivi.leggirecord();
}

int ReportSession::loadFailed(const platform::RuntimeError& error) {
    m_env.services.messageBox->show(
        "Errore di run-time '" + std::to_string(error.number()) + "': " + error.description(), m_env.services.appTitle,
        platform::MessageButtons::Ok, platform::MessageIcon::Critical);
    return 1;
}

void ReportSession::reportSkipped(std::string_view what, int number, const std::string& description) {
    log() << m_program << ": " << platform::toUtf8(what) << " failed (error " << number << ": "
          << platform::toUtf8(description) << "); step skipped\n";
}

ReportSession::ErrorSnapshot ReportSession::errorState() const {
    if (!pdf) return {};
    return {pdf->ErrNumber(), pdf->ErrSource(), pdf->ErrDescription()};
}

void ReportSession::openDocument(std::string_view stem, std::string_view name) {
    step("create COPIEPDF", [&] {
        const std::filesystem::path folder = m_env.programDir / "COPIEPDF";
        std::error_code ec;
        if (!std::filesystem::create_directory(folder, ec) && ec)
            throw platform::RuntimeError(platform::errorNumberFromErrno(ec.value(), true));
    });
    // The name comes from the export: it may hold no separator of its own.
    percorsopdf = platform::fromUtf8((m_env.programDir / "COPIEPDF").string()) + "/" + std::string(stem) +
                  platform::safeComponent(platform::left(name, 10)) + " .pdf";
    pdf = std::make_unique<foliomat::Foliomat>(m_env.services);
    step("SetPageView", [&] { pdf->SetPageView(0); });
    step("BeginDoc", [&] { pdf->BeginDoc(percorsopdf); });
    if (pdf->ErrNumber() != 0) {
        m_failed = true;
        log() << m_program << ": the PDF file cannot be written: " << platform::toUtf8(pdf->ErrDescription()) << "\n";
    }
    setFont(8);
    step("SetScale", [&] { pdf->SetScale(3, 1); });
}

void ReportSession::setFont(float size) {
    step("SetFont", [&] { pdf->SetFont(kFontFamily, size, kBold, 0); });
}

void ReportSession::drawText(float x, float y, const std::string& text) {
    step("DrawText", [&] { pdf->DrawText(x, y, text, 1); });
}

void ReportSession::beginPage(const std::string& templatePath) {
    step("BeginPage", [&] {
        int32_t page = 0;
        pdf->BeginPage(page);
    });
    const ErrorSnapshot before = errorState();
    step("ImportPage " + templatePath, [&] { pdf->ImportPage(templatePath, 1, 0, 0, 0, 0); });
    checkTemplate(before, templatePath);
    step("SetColorText", [&] { pdf->SetColorText("Black"); });
}

void ReportSession::checkTemplate(const ErrorSnapshot& before, const std::string& path) {
    // The reader records a template it cannot read and draws nothing; the page is printed
    // without background. Said once for each new failure, not on every page.
    const ErrorSnapshot after = errorState();
    if (after.number == 0 || after == before) return;
    log() << m_program << ": template " << platform::toUtf8(path) << " not drawn ("
          << platform::toUtf8(after.description) << "); pages are printed without background\n";
}

void ReportSession::beginTurnedSpace() {
    step("BeginSpace", [&] { pdf->BeginSpace(0.5f, 30.0f, 1.0f, 1.0f, 90.0f); });
}

void ReportSession::endSpace() {
    step("EndSpace", [&] { pdf->EndSpace(); });
}

void ReportSession::endPage() {
    step("EndPage", [&] { pdf->EndPage(); });
}

int ReportSession::closeDocument() {
    bool good = !m_failed;
    if (!step("EndDoc", [&] { pdf->EndDoc(); })) good = false;
    if (pdf->ErrNumber() != 0 && pdf->ErrSource() != kTemplateSource) good = false;
    if (m_recordMessages.count() > 0) {
        good = false;
        log() << m_program << ": the export could not be read in full (see the messages above)\n";
    }
    if (good) {
        if (!step("OpenDoc", [&] { pdf->OpenDoc(); })) good = false;
    } else {
        log() << m_program << ": no viewer started\n";
    }
    pdf.reset();
    return good ? 0 : 1;
}

}  // namespace reports
