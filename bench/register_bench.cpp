// The VAT register program over generated registers of 10,000 and 100,000 documents. Each
// run happens in a child process, so that its peak resident memory is its own; the figures
// of both sizes are printed side by side with their ratios (time should grow with the input,
// memory should not).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "bench/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "platform/Viewer.h"
#include "reports/vatregister/RegisterForm.h"
#include "tools/samples/RegisterSample.h"
#include "tools/samples/SampleTemplates.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int documents = 0;
    double seconds = 0;
    double pages = 0;
    long peakKb = 0;
    uintmax_t pdfBytes = 0;
    int status = -1;
};

// Writes the installation: drive file, the exports (streamed, never held in memory) and the template.
void prepare(const fs::path& root, int documents) {
    const fs::path c = root / "dosdevices" / "c:", d = root / "dosdevices" / "d:";
    fs::create_directories(c / "qorn");
    std::ofstream(c / "disco.ute", std::ios::binary) << samples::diskFile('D');
    std::ofstream regi(c / "qorn" / "regi.tmp", std::ios::binary);
    samples::RegisterOptions options;
    options.documents = documents;
    options.seed = 7;
    const std::string header = samples::writeRegister(options, regi);
    std::ofstream(c / "qorn" / "regd.tmp", std::ios::binary) << header;
    samples::writeListingTemplate(d / "qorn" / "coge" / "vuoto.pdf", "BENCH");
    fs::create_directories(root / "program");
}

// Runs the register in this process and writes "seconds pages" to `out`.
void runChild(const fs::path& root, int out) {
    platform::StderrMessageBox messages;
    platform::SystemClock clock;
    platform::SystemRandom random;
    platform::RecordingViewer viewer;
    const platform::DriveMap drives(root / "dosdevices");
    std::ostringstream log;
    reports::ReportEnvironment env{platform::Services{&messages, &clock, &random, &viewer, &drives, "Marsolt"},
                                   root / "program", &log};
    const auto start = std::chrono::steady_clock::now();
    vatregister::RegisterForm form(vatregister::RegisterVariant::sreg(), env);
    const int status = form.run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double pages = form.pages.pagina - 12;  // the generated header's last page printed is 12
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%.6f %.0f %d\n", seconds, pages, status);
    (void)!::write(out, line, static_cast<size_t>(n));
    if (!log.str().empty()) std::cerr << log.str();
}

Result measure(int documents) {
    Result r;
    r.documents = documents;
    const fs::path root = fs::temp_directory_path() / ("qorn-register-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    prepare(root, documents);
    const bench::ChildResult child = bench::inChild([&](int out) { runChild(root, out); });
    std::sscanf(child.line.c_str(), "%lf %lf %d", &r.seconds, &r.pages, &r.status);
    r.peakKb = child.peakKb;
    for (const auto& entry : fs::directory_iterator(root / "program" / "COPIEPDF")) r.pdfBytes = entry.file_size();
    fs::remove_all(root);
    return r;
}

}  // namespace

int main() {
    std::printf("%10s %8s %10s %10s %12s %10s %7s\n", "documents", "pages", "seconds", "pages/s", "peak MB", "PDF MB",
                "status");
    Result results[2];
    const int sizes[2] = {10000, 100000};
    for (int i = 0; i < 2; ++i) {
        const Result r = results[i] = measure(sizes[i]);
        std::printf("%10d %8.0f %10.3f %10.0f %12.1f %10.1f %7d\n", r.documents, r.pages, r.seconds,
                    r.pages / r.seconds, r.peakKb / 1024.0, static_cast<double>(r.pdfBytes) / 1e6, r.status);
    }
    std::printf("10x the documents: %.1fx the time, %.2fx the peak memory\n", results[1].seconds / results[0].seconds,
                static_cast<double>(results[1].peakKb) / static_cast<double>(results[0].peakKb));
    return results[0].status == 0 && results[1].status == 0 ? 0 : 1;
}
