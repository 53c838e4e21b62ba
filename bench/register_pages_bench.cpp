// The register page written by Foliomat and by libharu side by side: turned A4 pages of 54
// bold Courier listing lines, the same texts at the same places. Each side writes its
// document in a child process of its own, so that its time and its peak memory are its own;
// the sides take turns within each round and the order changes every round. The figures are
// medians over the rounds of each side's time and of the per-round ratio ours / libharu.
//
// Every configuration (pages, compressed or not) is measured twice: with glibc's default
// allocator settings and with heap trimming turned off on both sides
// (GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456), so that the allocator's share of
// the difference shows on its own.
//
//   build/bench/register_pages_bench [--rounds N] [--pages N[,N...]] [--level L] [--keep DIR] [--before BIN]
//
// --level is our Flate level (0..5) for the compressed runs; libharu compresses with zlib's
// default level. --keep leaves the last documents of each side in DIR. --before names this
// benchmark built from an earlier checkout: its Foliomat runs as a third side, interleaved with
// the other two, and the table gains its time and the median ratio ours / before.
#include <hpdf.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf/core/Foliomat.h"
#include "tests/support/RegisterDocument.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kTrimOff = "GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456";
constexpr float kCentimetre = 28.346457f;  // points per centimetre, as SetScale 3 holds it

// ---- The two writers (run in the child) ----

void writeOurs(const std::string& path, int pages, int level) {
    foliomat::Foliomat pdf;
    testsupport::writeRegisterDocument(pdf, path, pages, level < 0 ? 0 : 2 + level * 256);
    pdf.EndDoc();
    if (pdf.ErrNumber() != 0) throw std::runtime_error("Foliomat: " + pdf.ErrDescription());
}

void haruError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
    std::fprintf(stderr, "libharu error %04X (%u)\n", static_cast<unsigned>(error), static_cast<unsigned>(detail));
    std::exit(3);
}

// The same page through libharu's page operators: the turned frame, then per line the black
// fill, the text object and the white fill again, as our content stream has them.
void writeHaru(const std::string& path, int pages, bool compressed) {
    HPDF_Doc pdf = HPDF_New(haruError, nullptr);
    if (!pdf) throw std::runtime_error("HPDF_New failed");
    HPDF_SetCompressionMode(pdf, compressed ? HPDF_COMP_TEXT : HPDF_COMP_NONE);
    HPDF_Font font = HPDF_GetFont(pdf, "Courier-Bold", "WinAnsiEncoding");
    testsupport::RegisterRandom random(20240305u);
    for (int page = 1; page <= pages; ++page) {
        HPDF_Page p = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(p, 596);
        HPDF_Page_SetHeight(p, 842);
        HPDF_Page_Concat(p, 1, 0, 0, -1, 0, 842);
        HPDF_Page_GSave(p);
        HPDF_Page_Concat(p, 1, 0, 0, 1, 0.5f * kCentimetre, 30 * kCentimetre);
        HPDF_Page_Concat(p, 0, -1, 1, 0, 0, 0);
        for (int line = 0; line < testsupport::kRegisterLines; ++line) {
            const float x = line == 0 ? 9.5f : 0.5f + static_cast<float>(line % 3) * 0.0254f;
            const float y = 1.2f + static_cast<float>(line) * 0.35f;
            const std::string text = testsupport::registerLine(random, page, line);
            HPDF_Page_SetRGBFill(p, 0, 0, 0);
            HPDF_Page_BeginText(p);
            HPDF_Page_SetFontAndSize(p, font, 7);
            HPDF_Page_SetTextMatrix(p, 1, 0, 0, -1, x * kCentimetre, y * kCentimetre);
            HPDF_Page_ShowText(p, text.c_str());
            HPDF_Page_EndText(p);
            HPDF_Page_SetRGBFill(p, 1, 1, 1);
        }
        HPDF_Page_GRestore(p);
    }
    HPDF_SaveToFile(pdf, path.c_str());
    HPDF_Free(pdf);
}

int runChild(const std::string& side, int pages, int level, const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    if (side == "ours")
        writeOurs(path, pages, level);
    else
        writeHaru(path, pages, level >= 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f\n", seconds);
    return 0;
}

// ---- The parent: rounds, children, medians ----

struct Run {
    double seconds = 0;
    double peakMiB = 0;
    uintmax_t bytes = 0;
};

Run spawnSide(const std::string& self, const std::string& side, int pages, int level, bool trimOff,
              const std::string& path) {
    std::vector<std::string> args = {self, "--child", side, std::to_string(pages), std::to_string(level), path};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) != 0) env.emplace_back(*e);
    if (trimOff) env.emplace_back(kTrimOff);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("posix_spawn failed");
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(side + " child failed");
    Run run;
    run.seconds = std::strtod(text.c_str(), nullptr);
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.bytes = fs::file_size(path);
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<int> parseList(const char* text) {
    std::vector<int> values;
    for (const char* p = text; *p;) {
        values.push_back(std::atoi(p));
        p = std::strchr(p, ',');
        if (!p) break;
        ++p;
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);

    int rounds = 5;
    int level = 1;
    std::vector<int> pageCounts = {2000, 20000};
    std::string keep;
    std::string before;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--pages") == 0)
            pageCounts = parseList(argv[i + 1]);
        else if (std::strcmp(argv[i], "--level") == 0)
            level = std::clamp(std::atoi(argv[i + 1]), 0, 5);
        else if (std::strcmp(argv[i], "--keep") == 0)
            keep = argv[i + 1];
        else if (std::strcmp(argv[i], "--before") == 0)
            before = argv[i + 1];
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    char pattern[] = "/tmp/register-bench-XXXXXX";
    const fs::path dir = keep.empty() ? fs::path(mkdtemp(pattern)) : fs::path(keep);
    fs::create_directories(dir);

    std::printf("register pages, %d rounds, sides interleaved; medians; ratio = ours / libharu per round\n", rounds);
    std::printf("%-6s %-14s %-9s %9s %9s %7s %10s %10s %10s %10s", "pages", "compression", "heap trim", "ours s",
                "haru s", "ratio", "ours MiB", "haru MiB", "ours KB", "haru KB");
    if (!before.empty()) std::printf(" %9s %10s %9s", "before s", "before MiB", "ours/bef");
    std::printf("\n");
    for (int pages : pageCounts) {
        for (int compress : {1, 0}) {
            for (bool trimOff : {false, true}) {
                std::vector<double> ours, haru, ratios, oursMiB, haruMiB, old, oldMiB, oldRatios;
                uintmax_t oursBytes = 0, haruBytes = 0;
                const int ourLevel = compress ? level : -1;
                for (int round = 0; round < rounds; ++round) {
                    const std::string oursPath = (dir / "ours.pdf").string();
                    const std::string haruPath = (dir / "haru.pdf").string();
                    // The sides take turns: each round starts with the next one.
                    const int sides = before.empty() ? 2 : 3;
                    Run a, b, c;
                    for (int k = 0; k < sides; ++k) {
                        switch ((round + k) % sides) {
                            case 0:
                                a = spawnSide(self, "ours", pages, ourLevel, trimOff, oursPath);
                                break;
                            case 1:
                                b = spawnSide(self, "haru", pages, ourLevel, trimOff, haruPath);
                                break;
                            default:
                                c = spawnSide(before, "ours", pages, ourLevel, trimOff, (dir / "before.pdf").string());
                                break;
                        }
                    }
                    ours.push_back(a.seconds);
                    haru.push_back(b.seconds);
                    ratios.push_back(a.seconds / b.seconds);
                    oursMiB.push_back(a.peakMiB);
                    haruMiB.push_back(b.peakMiB);
                    oursBytes = a.bytes;
                    haruBytes = b.bytes;
                    if (!before.empty()) {
                        old.push_back(c.seconds);
                        oldMiB.push_back(c.peakMiB);
                        oldRatios.push_back(a.seconds / c.seconds);
                    }
                }
                const std::string compression = compress ? "flate " + std::to_string(level) + "/zlib" : "none";
                std::printf("%-6d %-14s %-9s %9.3f %9.3f %7.3f %10.1f %10.1f %10ju %10ju", pages, compression.c_str(),
                            trimOff ? "off" : "default", median(ours), median(haru), median(ratios), median(oursMiB),
                            median(haruMiB), oursBytes / 1024, haruBytes / 1024);
                if (!before.empty()) std::printf(" %9.3f %10.1f %9.3f", median(old), median(oldMiB), median(oldRatios));
                std::printf("\n");
                std::fflush(stdout);
            }
        }
    }
    if (keep.empty()) fs::remove_all(dir);
    return 0;
}
