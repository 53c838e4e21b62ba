/*
 * Builds one-page template PDFs with the Foliomat writer, giving it fixed services (clock,
 * one-value random sequence, recording viewer, empty drive map) so that the path and texts are its
 * only inputs. writeTemplate opens the document, stops on an open error, then draws each text in
 * grey on a single page. The other two functions only assemble text lists and hand them to it.
 */
#include "tools/samples/SampleTemplates.h"

#include "pdf/core/Foliomat.h"
#include "platform/Clock.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "platform/Viewer.h"

namespace samples {

void writeTemplate(const std::filesystem::path& path, const std::vector<TemplateText>& texts) {
    platform::StderrMessageBox messages;
    // The fixed clock and random sequence make repeated runs produce the same file.
    platform::FixedClock clock{platform::LocalDateTime{2024, 1, 2, 9, 0, 0, 60}};
    platform::SequenceRandom random{{0.25f}};
    platform::RecordingViewer viewer;
    const platform::DriveMap drives{std::filesystem::path()};
    foliomat::Foliomat pdf(platform::Services{&messages, &clock, &random, &viewer, &drives, "samplegen"});
    // BeginDoc is given a file inside a folder that may not exist yet; create_directories makes it
    // and does nothing if it is already there.
    std::filesystem::create_directories(path.parent_path());
    pdf.BeginDoc(std::filesystem::absolute(path).string());
    // BeginDoc reports failure through ErrNumber instead of throwing, so this check stops drawing
    // into a document that never opened.
    if (pdf.ErrNumber() != 0) throw platform::RuntimeError(pdf.ErrNumber(), pdf.ErrDescription());
    pdf.SetScale(3);
    pdf.BeginPage();
    pdf.SetColorText("#8C8C8C");
    for (const TemplateText& t : texts) {
        // The font is set for each text because sizes differ between entries.
        pdf.SetFont("Arial", t.size, 1);
        pdf.DrawText(t.x, t.y, t.text);
    }
    pdf.EndDoc();
}

void writeListingTemplate(const std::filesystem::path& path, std::string_view marker) {
    writeTemplate(path, {{1.0f, 29.2f, 7, std::string(marker) + " - modulo continuo per stampe contabili"}});
}

void writeStatementTemplates(const std::filesystem::path& folder, std::string_view marker) {
    // A std::string copy of the marker lets the page footers be built with +.
    const std::string m(marker);
    writeTemplate(folder / "liq1.pdf", {{1.0f, 1.5f, 12, "COMUNICAZIONE LIQUIDAZIONI PERIODICHE IVA"},
                                        {1.0f, 2.5f, 9, "Codice fiscale"},
                                        {1.0f, 5.4f, 9, "Anno"},
                                        {1.0f, 6.7f, 9, "Partita IVA"},
                                        {1.0f, 8.8f, 9, "Dichiarante"},
                                        {17.0f, 8.8f, 9, "Prov."},
                                        {1.0f, 9.7f, 9, "Comune"},
                                        {1.0f, 11.8f, 9, "Indirizzo"},
                                        {1.0f, 12.7f, 9, "Impegno"},
                                        {1.0f, 14.3f, 9, "Data"},
                                        {1.0f, 29.2f, 7, m + " - liq1 frontespizio"}});
    std::vector<TemplateText> rows = {{1.0f, 1.5f, 12, "QUADRO VP - LIQUIDAZIONE PERIODICA"},
                                      {1.0f, 2.5f, 9, "Codice fiscale"},
                                      {13.0f, 4.1f, 9, "Mese"},
                                      {1.0f, 5.8f, 9, "Trimestre"},
                                      {1.0f, 29.2f, 7, m + " - liq2 modulo VP"}};
    static constexpr float kRowsY[] = {6.8f,  7.6f,  8.4f,  9.3f,  10.1f, 10.9f, 11.8f,
                                       12.7f, 13.5f, 14.3f, 15.2f, 16.1f, 16.9f};
    // The loop bound matches the 13 entries of kRowsY: i=0 gives "VP2" at 6.8 cm and i=12 gives
    // "VP14" at 16.9 cm.
    for (int i = 0; i < 13; ++i) rows.push_back({1.0f, kRowsY[i], 8, "VP" + std::to_string(i + 2)});
    writeTemplate(folder / "liq2.pdf", rows);
}

}  // namespace samples
