// Our inflater against zlib's on the same data in one run: a few MB of page content streams
// and a TrueType font from fonts-liberation, compressed by zlib at its default level. Prints
// Google Benchmark's figures, then MB/s (decoded bytes) side by side.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pdf/reader/Inflate.h"

namespace {

struct Sample {
    std::string name;
    std::string plain;
    // Made by deflate() below. The zlib stream's four-byte checksum is still at its end, after the
    // final block.
    std::string deflated;  // raw deflate data: the zlib stream without its two header bytes
};

// The fixed seed makes the content the same on every run. Each block starts with a cm and holds 40
// text lines, and about one line in five is followed by a stroked segment. Generation stops after
// the first whole block that reaches `bytes`.
std::string pageContent(size_t bytes) {
    std::mt19937 gen(42);
    const char* words[] = {"Fattura", "IVA", "Imponibile", "Totale", "Registro", "Cliente", "Fornitore", "Conto"};
    std::string s;
    while (s.size() < bytes) {
        s += "q 1 0 0 1 " + std::to_string(gen() % 600) + " " + std::to_string(gen() % 800) + " cm\n";
        for (int line = 0; line < 40; ++line) {
            s += "BT /F" + std::to_string(1 + gen() % 3) + " " + std::to_string(7 + gen() % 4) + " Tf " +
                 std::to_string(30 + gen() % 500) + "." + std::to_string(gen() % 100) + " " +
                 std::to_string(gen() % 800) + " Td (" + words[gen() % 8] + " " + std::to_string(gen() % 100000) + "," +
                 std::to_string(gen() % 100) + ") Tj ET\n";
            if (gen() % 5 == 0)
                s += std::to_string(gen() % 560) + " " + std::to_string(gen() % 800) + " m " +
                     std::to_string(gen() % 560) + " " + std::to_string(gen() % 800) + " l 0.5 w S\n";
        }
        s += "Q\n";
    }
    return s;
}

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The two zlib header bytes are cut off so that both inflaters read raw deflate data.
std::string deflate(const std::string& plain) {
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
              static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out.substr(2);
}

// Built once, on the first call, and shared by the registration, the benchmarks and the final
// table. When the font cannot be read, only the content sample exists, and main registers just
// index 0.
std::vector<Sample>& samples() {
    static std::vector<Sample> s = [] {
        std::vector<Sample> v;
        std::string content = pageContent(4 << 20);
        v.push_back({"page content (4 MB)", content, deflate(content)});
        std::string font = readFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
        if (!font.empty()) v.push_back({"LiberationSans-Regular.ttf", font, deflate(font)});
        return v;
    }();
    return s;
}

// The compressed bytes are copied on each call because the size check treats `data` as holding the
// decoded result afterwards. The copy therefore falls inside our timed work. Any size other than
// the original's aborts the run.
void oursOnce(foliomat::Inflate& inflate, const Sample& s) {
    std::string data = s.deflated;
    inflate.inflateBytes(data, 1000, false);
    if (data.size() != s.plain.size()) std::abort();
    benchmark::DoNotOptimize(data.data());
}

// Window bits of -15 select raw deflate with a 32 KB window. Output is preallocated to the known
// size and decoded in one Z_FINISH call; anything short of stream end with exactly that size
// aborts.
void zlibOnce(const Sample& s) {
    std::string out(s.plain.size(), '\0');
    z_stream zs{};
    inflateInit2(&zs, -15);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.deflated.data()));
    zs.avail_in = static_cast<uInt>(s.deflated.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = inflate(&zs, Z_FINISH);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || zs.total_out != s.plain.size()) std::abort();
    benchmark::DoNotOptimize(out.data());
}

// One inflater serves every iteration. Bytes processed counts decoded bytes, so the rate reported
// is in decoded bytes, as in the zlib benchmark.
void BM_Ours(benchmark::State& state) {
    const Sample& s = samples()[static_cast<size_t>(state.range(0))];
    foliomat::Inflate inflate;
    for (auto _ : state) oursOnce(inflate, s);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.plain.size()));
    state.SetLabel(s.name);
}

void BM_Zlib(benchmark::State& state) {
    const Sample& s = samples()[static_cast<size_t>(state.range(0))];
    for (auto _ : state) zlibOnce(s);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.plain.size()));
    state.SetLabel(s.name);
}

// Best of several timed rounds, in MB/s of decoded data.
template <class F>
double megabytesPerSecond(size_t bytes, F&& once) {
    // Takes the best of 15 rounds; for example, 4,194,304 bytes in 0.02 s gives about 209.7 MB/s.
    double best = 1e30;
    for (int round = 0; round < 15; ++round) {
        auto start = std::chrono::steady_clock::now();
        once();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
    }
    return static_cast<double>(bytes) / 1e6 / best;
}

}  // namespace

int main(int argc, char** argv) {
    for (size_t i = 0; i < samples().size(); ++i) {
        // The benchmarks are registered before Initialize, one pair per sample, with Arg carrying
        // the sample's index.
        benchmark::RegisterBenchmark("inflate/ours", BM_Ours)->Arg(static_cast<int64_t>(i));
        benchmark::RegisterBenchmark("inflate/zlib", BM_Zlib)->Arg(static_cast<int64_t>(i));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-28s %12s %12s %12s %8s\n", "data", "compressed", "ours MB/s", "zlib MB/s", "ratio");
    foliomat::Inflate inflate;
    for (const Sample& s : samples()) {
        double ours = megabytesPerSecond(s.plain.size(), [&] { oursOnce(inflate, s); });
        double zlib = megabytesPerSecond(s.plain.size(), [&] { zlibOnce(s); });
        // The last column is ours divided by zlib's, so a value above 1 means ours decoded faster.
        std::printf("%-28s %12zu %12.1f %12.1f %8.2f\n", s.name.c_str(), s.deflated.size(), ours, zlib, ours / zlib);
    }
    return 0;
}
