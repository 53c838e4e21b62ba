// Checks the number formatter against the printf-based one on millions of floats, then times
// both on the numbers a register page writes. Exits with status 1 at the first difference.
//
//   build/bench/number_format_check [random values per mix, default 4000000]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pdf/core/NumberFormat.h"
#include "tests/support/NumberFormatOracle.h"

namespace {

// Counts every comparison; main uses it to split the edge checks from the random ones in its
// report.
size_t g_checked = 0;

// On the first difference, the run prints the float exactly in hex and with 9 significant digits,
// then exits with status 1. Precision -1 marks the seven-digit formatter.
void expectSame(const std::string& ours, const std::string& oracle, float v, int precision) {
    ++g_checked;
    if (ours == oracle) return;
    std::printf("DIFFERENT: %a (%.9g) precision %d: ours \"%s\", printf \"%s\"\n", static_cast<double>(v),
                static_cast<double>(v), precision, ours.c_str(), oracle.c_str());
    std::exit(1);
}

// Each value gets eight comparisons: the seven-digit form and precisions 0 through 6.
void checkAllPrecisions(float v) {
    expectSame(foliomat::FormatSevenDigits(v), testsupport::sevenDigitsByPrintf(v), v, -1);
    for (int p = 0; p <= 6; ++p)
        expectSame(foliomat::FormatNumber(v, p), testsupport::formatNumberByPrintf(v, p), v, p);
}

template <class F>
double nanosecondsPerCall(const std::vector<float>& values, F&& format) {
    // The summed lengths are printed only when they are zero. This keeps the calls from being
    // dropped as unused without printing anything in practice.
    size_t sink = 0;
    double best = 1e30;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < values.size(); ++i) sink += format(values[i], 3).size();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
    }
    if (sink == 0) std::puts("");
    // Time per call is the best of 5 rounds divided by the count; for example, 0.01 s over 200,000
    // values is 50 ns.
    return best * 1e9 / static_cast<double>(values.size());
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric argument makes atol return 0, so only the edge floats are checked.
    const long perMix = argc > 1 ? std::atol(argv[1]) : 4000000;
    const auto start = std::chrono::steady_clock::now();

    testsupport::forEachEdgeFloat(256, 3000, 1, checkAllPrecisions);
    const size_t edges = g_checked;
    std::mt19937_64 random(2024);
    // i % 3 cycles through the three random mixes and i % 7 through precisions 0 to 6. Each value
    // is compared twice, so the default makes 24,000,000 random comparisons.
    for (long i = 0; i < 3 * perMix; ++i) {
        const float v = testsupport::randomFloat(random, static_cast<int>(i % 3));
        const int p = static_cast<int>(i % 7);
        expectSame(foliomat::FormatSevenDigits(v), testsupport::sevenDigitsByPrintf(v), v, -1);
        expectSame(foliomat::FormatNumber(v, p), testsupport::formatNumberByPrintf(v, p), v, p);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("identical: %zu formattings (%zu near the edges, %zu of random floats) in %.1f s\n", g_checked, edges,
                g_checked - edges, seconds);

    // Positions in points of a register page: two or three decimals, mostly under 1000.
    std::vector<float> positions;
    // rng % 842000 / 1000 gives 0.000 to 841.999. The generator continues from the checks above,
    // so these positions change with the per-mix count.
    for (int i = 0; i < 200000; ++i) positions.push_back(static_cast<float>(random() % 842000) / 1000.0f);
    const double ours = nanosecondsPerCall(positions, [](float v, int p) { return foliomat::FormatNumber(v, p); });
    // The printf-based formatter already takes (float, int), so it is passed directly.
    const double printf = nanosecondsPerCall(positions, testsupport::formatNumberByPrintf);
    std::printf("FormatNumber on page positions: %.1f ns per number, printf-based %.1f ns (%.1fx)\n", ours, printf,
                printf / ours);
    return 0;
}
