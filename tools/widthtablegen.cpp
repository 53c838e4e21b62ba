// Writes the width-table sources of pdf/metrics/ from the installed Liberation fonts:
//   widthtablegen [--fonts DIR] OUTDIR
// Run it as `build/tools/widthtablegen pdf/metrics` from the top of the checkout and commit
// the result; the system itself reads no font file.
#include <fstream>
#include <iostream>
#include <string>

#include "tools/WidthTableGenerator.h"

int main(int argc, char** argv) {
    std::filesystem::path fontDir = widthtablegen::defaultFontDir();
    std::filesystem::path outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--fonts" && i + 1 < argc) {
            fontDir = argv[++i];
        } else if (outDir.empty() && !arg.empty() && arg[0] != '-') {
            outDir = arg;
        } else {
            outDir.clear();
            break;
        }
    }
    if (outDir.empty()) {
        std::cerr << "usage: widthtablegen [--fonts DIR] OUTDIR\n";
        return 2;
    }
    try {
        for (auto family : {widthtablegen::Family::Sans, widthtablegen::Family::Serif}) {
            const std::string text = widthtablegen::renderSource(family, fontDir);
            const auto path = outDir / widthtablegen::sourceFileName(family);
            std::ofstream file(path, std::ios::binary);
            file << text;
            if (!file.flush()) {
                std::cerr << "cannot write " << path << "\n";
                return 1;
            }
            std::cout << "wrote " << path.string() << "\n";
        }
    } catch (const widthtablegen::GeneratorError& e) {
        std::cerr << "widthtablegen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
