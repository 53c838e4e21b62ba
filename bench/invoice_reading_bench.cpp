// The invoice importer's reading of large invoices: a sample purchase carrying a PDF
// attachment in base64, grown to 5 MB and to 50 MB, chosen and read through the main window's
// model (the working copy, the passes over it, the proposals). Two layouts of each: one element
// a line with the attachment on a line of its own, as most programs write an invoice, and the
// whole invoice on one line. Each reading runs in a child process, so that its peak resident
// memory is its own; the figures are printed side by side with their ratios (time and memory
// should grow no faster than the file).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/ChildProcess.h"
#include "invoiceimport/Archivi.h"
#include "invoiceimport/FormHost.h"
#include "invoiceimport/FrmMain.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/DriveMap.h"
#include "platform/Viewer.h"
#include "tools/samples/InvoiceImportSample.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kInvoiceName = "IT03456789012_00318.xml";

struct Result {
    std::string layout;
    double megabytes = 0;
    double seconds = 0;
    long baseKb = 0;
    long peakKb = 0;
    bool ok = false;
};

class NoForms : public invoiceimport::FormHost {
public:
    void showModal(invoiceimport::Form) override {}
    void unload() override {}
};

std::string base64Of(size_t bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::mt19937 random(7);
    std::string out;
    out.reserve(bytes);
    while (out.size() < bytes) out += kAlphabet[random() % 64];
    return out;
}

// The sample purchase with an attachment that brings it to about `megabytes`.
std::string largeInvoice(double megabytes, bool oneLine) {
    std::string invoice;
    for (const samples::SampleFile& f : samples::sampleInvoices())
        if (f.path == kInvoiceName) invoice = f.bytes;
    const size_t room = static_cast<size_t>(megabytes * 1e6) - invoice.size();
    const std::string attachment =
        "  <Allegati>\n    <NomeAttachment>ordine.pdf</NomeAttachment>\n"
        "    <Attachment>" +
        base64Of(room) + "</Attachment>\n  </Allegati>\n";
    invoice.insert(invoice.find("</FatturaElettronicaBody>"), attachment);
    if (!oneLine) return invoice;
    std::string joined;
    joined.reserve(invoice.size());
    size_t start = 0;
    while (start < invoice.size()) {
        size_t end = invoice.find('\n', start);
        if (end == std::string::npos) end = invoice.size();
        size_t text = invoice.find_first_not_of(' ', start);
        if (text < end) joined.append(invoice, text, end - text);
        start = end + 1;
    }
    return joined;
}

// Reads the invoice through the window's model in this process and writes "seconds ok base" to `out`.
void runChild(const fs::path& root, int out) {
    platform::RecordingMessageBox unused;
    platform::ScriptedDesktop desktop;
    platform::SystemClock clock;
    platform::SystemRandom random;
    platform::RecordingViewer viewer;
    const platform::DriveMap drives(root / "dosdevices");
    invoiceimport::Archivi archivi(platform::Services{&desktop, &clock, &random, &viewer, &drives, "Pelliron"});
    NoForms host;
    invoiceimport::FrmMain frm(archivi, desktop, host);
    frm.Form_Load();
    frm.Text8.setText("  1");
    frm.Text2.setText("01234567890");
    frm.Text4.setText("01234567890");
    archivi.codazienda = "1";
    desktop.fileChoices.push_back(root / "invoices" / kInvoiceName);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    frm.Command2_Click();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool ok = desktop.messages.shown().empty() && frm.Tx[3].text() == "CARTOLERIA SANT'ANNA SRL" &&
                    frm.Text5.text() == "IT03456789012_00318.tmp";
    for (const auto& box : desktop.messages.shown()) std::fprintf(stderr, "box: %s\n", box.text.c_str());
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%.6f %d %ld\n", seconds, ok ? 1 : 0, before.ru_maxrss);
    (void)!::write(out, line, static_cast<size_t>(n));
}

Result measure(double megabytes, bool oneLine) {
    Result r;
    r.layout = oneLine ? "one line" : "one element a line";
    const fs::path root = fs::temp_directory_path() / ("qorn-invoice-bench-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path d = root / "dosdevices" / "d:";
    for (const samples::SampleFile& f : samples::importerFiles()) {
        fs::create_directories((d / f.path).parent_path());
        std::ofstream(d / f.path, std::ios::binary) << f.bytes;
    }
    fs::create_directories(root / "dosdevices" / "c:");
    std::ofstream(root / "dosdevices" / "c:" / "disco.ute", std::ios::binary) << "D:        ";
    fs::create_directories(root / "invoices");
    {
        const std::string invoice = largeInvoice(megabytes, oneLine);
        r.megabytes = static_cast<double>(invoice.size()) / 1e6;
        std::ofstream(root / "invoices" / kInvoiceName, std::ios::binary) << invoice;
    }
    const bench::ChildResult child = bench::inChild([&](int out) { runChild(root, out); });
    int ok = 0;
    std::sscanf(child.line.c_str(), "%lf %d %ld", &r.seconds, &ok, &r.baseKb);
    r.ok = ok == 1 && WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0;
    r.peakKb = child.peakKb;
    fs::remove_all(root);
    return r;
}

}  // namespace

int main() {
    std::printf("%-20s %8s %10s %10s %14s %14s %8s\n", "layout", "MB", "seconds", "MB/s", "peak RSS (MB)",
                "before it (MB)", "reading");
    for (bool oneLine : {false, true}) {
        std::vector<Result> results;
        for (double size : {5.0, 50.0}) {
            const Result r = measure(size, oneLine);
            results.push_back(r);
            std::printf("%-20s %8.1f %10.3f %10.1f %14.1f %14.1f %8s\n", r.layout.c_str(), r.megabytes, r.seconds,
                        r.megabytes / r.seconds, r.peakKb / 1024.0, r.baseKb / 1024.0, r.ok ? "ok" : "FAILED");
        }
        const Result &small = results[0], &large = results[1];
        std::printf("%-20s %8.1fx %9.1fx %21s %13.1fx (growth of the peak over the start)\n", "ratio 50/5",
                    large.megabytes / small.megabytes, large.seconds / small.seconds, "",
                    static_cast<double>(large.peakKb - large.baseKb) /
                        static_cast<double>(std::max(1L, small.peakKb - small.baseKb)));
    }
    return 0;
}
