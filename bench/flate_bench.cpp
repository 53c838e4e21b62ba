// Compares our Flate compressor at each level with zlib at levels 1, 6 and 9 on the same inputs,
// in one run: compressed size and throughput side by side.
//
//   build/bench/flate_bench [font.ttf]
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pdf/core/FlateCompressor.h"

namespace {

// Builds the text of a random amount. The whole part is rng() % whole. The fraction is rng() %
// 1000, padded to three digits and cut to `decimals` digits. Trailing zeros are then dropped, and
// the point is left out when no digit remains. For example, fraction 70 becomes "070", then "07",
// giving "4521.07"; fraction 500 becomes "500", then "50", then "5", giving "4521.5".
std::string decimal(std::mt19937& rng, int whole, int decimals) {
    std::string text = std::to_string(rng() % whole);
    if (decimals > 0) {
        std::string fraction = std::to_string(rng() % 1000);
        fraction.insert(0, 3 - fraction.size(), '0');
        fraction.resize(decimals);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        if (!fraction.empty()) text += "." + fraction;
    }
    return text;
}

// Page content streams of a VAT register, pages one after the other: a header, then lines of
// fields at fixed columns, each field its own text object as the register programs write them.
std::string registerContent(size_t approximateSize) {
    // The names and x positions are fixed, and the generator has a fixed seed, so every run
    // compresses the same bytes and sizes can be compared between runs.
    static const char* const kNames[] = {
        "ROSSI MARIO SRL",       "BIANCHI & FIGLI SNC",      "FERRAMENTA VERDI DI VERDI LUCA",
        "STUDIO NERI ASSOCIATI", "AUTOTRASPORTI GIALLO SPA", "CARTOLERIA BLU"};
    static const double kColumns[] = {42.52, 85.039, 127.559, 170.079, 283.465, 340.157, 396.85, 453.543};
    std::mt19937 rng(2024);
    std::string out;
    int page = 1;
    char number[64];
    // The size is checked only after a whole page is written, so the result can exceed
    // approximateSize by up to one page.
    while (out.size() < approximateSize) {
        out +=
            "q 1 0 0 1 0 0 cm /XO1 Do Q\r0 g\rBT /A1B2C3+CourierNew,Bold 7 Tf 1 0 0 -1 42.52 28.346 Tm "
            "(REGISTRO IVA VENDITE - ANNO 2024 - PAGINA " +
            std::to_string(page++) + ") Tj ET";
        for (int line = 0; line < 60; ++line) {
            const double y = 56.693 + line * 11.339;
            for (int column = 0; column < 8; ++column) {
                std::string text;
                switch (column) {
                    case 0:
                        text = std::to_string(1 + rng() % 28) + "/0" + std::to_string(1 + rng() % 9) + "/2024";
                        break;
                    case 1:
                        text = std::to_string(rng() % 5000) + "/A";
                        break;
                    case 2:
                        text = std::to_string(100000 + rng() % 900000);
                        break;
                    case 3:
                        text = kNames[rng() % 6];
                        break;
                    case 7:
                        text = "22";
                        break;
                    default:
                        text = decimal(rng, 100000, 2);
                        break;
                }
                // y is printed with three decimals, then trailing zeros and a bare point are
                // removed, so 12.500 would become "12.5" and 12.000 "12". x uses %g, which already
                // drops trailing zeros, so 85.039 stays "85.039".
                std::snprintf(number, sizeof number, "%.3f", y);
                std::string yText = number;
                while (yText.back() == '0') yText.pop_back();
                if (yText.back() == '.') yText.pop_back();
                std::snprintf(number, sizeof number, "%g", kColumns[column]);
                out += "\r0 g\rBT /A1B2C3+CourierNew,Bold 7 Tf 1 0 0 -1 " + std::string(number) + " " + yText +
                       " Tm (" + text + ") Tj ET";
            }
        }
    }
    return out;
}

// Returns an empty string when the file cannot be opened; main reports such an input and skips it.
std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the top 8 bits of each 64-bit draw, with a fixed seed. This gives input that hardly
// compresses, the worst case for output size.
std::string randomBytes(size_t size) {
    std::mt19937_64 rng(7);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(rng() >> 56);
    return out;
}

// size starts at compressBound, the largest a zlib stream of this input can be. compress2 sets it
// to the bytes actually written, and the string is cut to that.
std::string zlibCompress(const std::string& data, int level) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), level);
    out.resize(size);
    return out;
}

// uncompress reads the zlib format, header and checksum included, so this passes only when
// CompressFlate writes that format. Because destLen is the original's length, longer output stops
// with an error, and shorter output fails the comparison.
bool inflatesTo(const std::string& compressed, const std::string& original) {
    uLongf size = static_cast<uLongf>(original.size());
    std::string out(size + 1, '\0');
    const int status =
        uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                   static_cast<uLong>(compressed.size()));
    out.resize(size);
    return status == Z_OK && out == original;
}

struct Result {
    size_t size;
    double megabytesPerSecond;  // best of the rounds
};

// The first call warms up and supplies the size. Then at least 3 timed rounds run, more while
// under 1.5 s in total, up to 50. The best round gives bytes / seconds / 1e6; for example,
// 6,291,456 bytes in 0.05 s is about 125.8 MB/s.
Result measure(const std::string& input, const std::function<std::string(const std::string&)>& compress) {
    using Clock = std::chrono::steady_clock;
    std::string output = compress(input);  // warm-up, and the size
    double best = 1e30;
    const auto start = Clock::now();
    int rounds = 0;
    while (rounds < 3 || (rounds < 50 && std::chrono::duration<double>(Clock::now() - start).count() < 1.5)) {
        const auto t0 = Clock::now();
        output = compress(input);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
        ++rounds;
    }
    return {output.size(), input.size() / best / 1e6};
}

}  // namespace

int main(int argc, char** argv) {
    // With no argument, the font is read from the fonts-liberation path.
    const char* fontPath = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    struct Input {
        std::string name;
        std::string data;
    };
    // 6u << 20 is 6,291,456 bytes and 4u << 20 is 4,194,304 bytes.
    std::vector<Input> inputs = {
        {"register content stream", registerContent(6u << 20)},
        {"TrueType font", readFile(fontPath)},
        {"random bytes", randomBytes(4u << 20)},
    };

    for (const auto& input : inputs) {
        if (input.data.empty()) {
            std::printf("%s: no data (missing file?)\n\n", input.name.c_str());
            continue;
        }
        std::printf("%s, %zu bytes\n", input.name.c_str(), input.data.size());
        std::printf("  %-14s %12s %8s %10s\n", "compressor", "size", "ratio", "MB/s");
        // Levels 0 to 5 of our compressor are tried. The round trip is checked once per level,
        // outside the timed rounds.
        for (int level = 0; level <= 5; ++level) {
            const std::string once = foliomat::CompressFlate(input.data, level);
            const bool ok = inflatesTo(once, input.data);
            const Result r =
                measure(input.data, [level](const std::string& d) { return foliomat::CompressFlate(d, level); });
            // The ratio is compressed size over input size, in percent; for example, 1,000,000
            // bytes from 6,291,456 prints 15.89%.
            std::printf("  ours level %d  %12zu %7.2f%% %10.1f%s\n", level, r.size, 100.0 * r.size / input.data.size(),
                        r.megabytesPerSecond, ok ? "" : "  ROUND TRIP FAILED");
        }
        for (int level : {1, 6, 9}) {
            const Result r = measure(input.data, [level](const std::string& d) { return zlibCompress(d, level); });
            std::printf("  zlib level %d  %12zu %7.2f%% %10.1f\n", level, r.size, 100.0 * r.size / input.data.size(),
                        r.megabytesPerSecond);
        }
        std::printf("\n");
    }
    return 0;
}
