#include "tools/samples/SampleTemplates.h"

#include "pdf/core/Foliomat.h"
#include "platform/Clock.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "platform/Viewer.h"

namespace samples {

void writeTemplate(const std::filesystem::path& path, const std::vector<TemplateText>& texts) {
    platform::StderrMessageBox messages;
    platform::FixedClock clock{platform::LocalDateTime{2024, 1, 2, 9, 0, 0, 60}};
    platform::SequenceRandom random{{0.25f}};
    platform::RecordingViewer viewer;
    const platform::DriveMap drives{std::filesystem::path()};
    foliomat::Foliomat pdf(platform::Services{&messages, &clock, &random, &viewer, &drives, "samplegen"});
    std::filesystem::create_directories(path.parent_path());
    pdf.BeginDoc(std::filesystem::absolute(path).string());
    if (pdf.ErrNumber() != 0) throw platform::RuntimeError(pdf.ErrNumber(), pdf.ErrDescription());
    pdf.SetScale(3);
    pdf.BeginPage();
    pdf.SetColorText("#8C8C8C");
    for (const TemplateText& t : texts) {
        pdf.SetFont("Arial", t.size, 1);
        pdf.DrawText(t.x, t.y, t.text);
    }
    pdf.EndDoc();
}

void writeListingTemplate(const std::filesystem::path& path, std::string_view marker) {
    writeTemplate(path, {{1.0f, 29.2f, 7, std::string(marker) + " - modulo continuo per stampe contabili"}});
}

}  // namespace samples
