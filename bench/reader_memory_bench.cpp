// What reading a template costs when its cross-reference data name one very high object number:
// a one-page file whose information dictionary is object 8,388,607 (the highest the reader
// accepts), listed by a classic table and by a cross-reference stream's /Index, beside the same
// page with ordinary numbers. Each case imports page 1 of several copies of its file (each copy
// is a document of its own) into one output document, in a child process of its own, so that
// its time and its peak memory are its own.
//
//   build/bench/reader_memory_bench [--copies N] [--rounds N]
//
// The figures are medians over the rounds.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pdf/core/Foliomat.h"
#include "tests/pdf/reader/VariantFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHighest = 8388607;

struct Case {
    const char* name;
    std::string bytes;
};

struct Run {
    double seconds = 0;
    double peakMiB = 0;
};

// Imports page 1 of every copy into one document; exits non-zero on an error.
[[noreturn]] void importAll(const fs::path& dir, int copies) {
    foliomat::Foliomat pdf;
    pdf.BeginDoc((dir / "out.pdf").string());
    pdf.BeginPage();
    for (int i = 0; i < copies; ++i) {
        pdf.ImportPage((dir / ("in-" + std::to_string(i) + ".pdf")).string(), 1, 0, 0, 0, 0);
        if (pdf.ErrNumber() != 0) {
            std::fprintf(stderr, "copy %d: %s\n", i, pdf.ErrDescription().c_str());
            std::_Exit(3);
        }
    }
    pdf.EndDoc();
    std::_Exit(pdf.ErrNumber() == 0 ? 0 : 4);
}

Run measure(const fs::path& dir, int copies) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) importAll(dir, copies);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the import in %s failed\n", dir.c_str());
        std::exit(2);
    }
    return {std::chrono::duration<double>(end - start).count(), static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int copies = 8;
    int rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--copies") == 0) copies = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    const std::vector<Case> cases = {
        {"ordinary numbers (table)", pdffixtures::variants::infoNumbered(9, false)},
        {"object 8388607 in a table", pdffixtures::variants::infoNumbered(kHighest, false)},
        {"object 8388607 in an /Index", pdffixtures::variants::infoNumbered(kHighest, true)},
    };
    const fs::path top = fs::temp_directory_path() / ("reader-memory-bench-" + std::to_string(getpid()));
    std::printf("%d copies of each file, one document each, page 1 imported; medians of %d rounds\n\n", copies, rounds);
    std::printf("%-32s %10s %12s %14s\n", "case", "file bytes", "time (ms)", "peak RSS (MiB)");
    for (size_t c = 0; c < cases.size(); ++c) {
        const fs::path dir = top / std::to_string(c);
        fs::create_directories(dir);
        for (int i = 0; i < copies; ++i) {
            std::ofstream out(dir / ("in-" + std::to_string(i) + ".pdf"), std::ios::binary);
            out << cases[c].bytes;
        }
        std::vector<double> times, peaks;
        for (int r = 0; r < rounds; ++r) {
            const Run run = measure(dir, copies);
            times.push_back(run.seconds * 1000.0);
            peaks.push_back(run.peakMiB);
        }
        std::printf("%-32s %10zu %12.1f %14.1f\n", cases[c].name, cases[c].bytes.size(), median(times), median(peaks));
    }
    fs::remove_all(top);
    return 0;
}
