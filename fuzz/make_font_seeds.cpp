// Writes small TrueType fonts into a folder as seeds of the font-file fuzz target:
//   make_font_seeds <folder>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/TrueTypeBuilder.h"

namespace {

using testsupport::TrueTypeBuilder;
using Glyph = TrueTypeBuilder::Glyph;

// Writes one seed file by joining folder and name with a slash; the folder is not created here, so
// it must already exist, and an existing file of that name is replaced.
void write(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The shared starting font: every seed below is this one, or a copy of it with a few fields
// changed, so each seed differs from the plain one only where its name says.
TrueTypeBuilder base() {
    TrueTypeBuilder f;
    f.unitsPerEm = 2048;
    f.advanceWidthMax = 2400;
    f.advances = {1229, 1366, 1139, 1024};
    f.glyphs = {Glyph{102, 0, 1126, 1409},
                Glyph{0, -20, 1300, 1409},
                Glyph{80, 0, 1050, 1409},
                Glyph{0, 0, 0, 0, Glyph::Kind::Composite},
                Glyph{0, 0, 0, 0, Glyph::Kind::Empty},
                Glyph{40, -420, 980, 1100}};
    f.xAvgCharWidth = 1176;
    f.weightClass = 400;
    f.winAscent = 1854;
    f.winDescent = 434;
    f.segments = {{32, 32, -28, {}},
                  {65, 66, -64, {}},
                  {0x0410, 0x0412, 0, {3, 4, 5}},
                  {0x20AC, 0x20AC, 0, {2}},
                  {0x2122, 0x2122, 0, {1}}};
    f.names = {{1, 0, 0, 4, "Mac Name"}, {3, 1, 1031, 4, "Beispiel"}, {3, 1, 1033, 4, "Seed Sans"}};
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // f is reused, so the second seed keeps every field of the plain one except the four set
    // below.
    TrueTypeBuilder f = base();
    write(folder, "plain.ttf", f.build());

    f.indexToLocFormat = 1;
    f.weightClass = 700;
    // As a 16.16 fixed-point value, -12 * 65536 = -786432 reads as an angle of -12.0.
    f.italicAngle = -12 * 65536;
    f.isFixedPitch = 1;
    write(folder, "long-bold-italic.ttf", f.build());

    TrueTypeBuilder symbol = base();
    symbol.cmapRecords = {{0, 3, 4}, {3, 0, 4}};
    // 1 - 0xF020 is -61471, which does not fit int16_t and becomes 4065 after the conversion; as a
    // 16-bit delta, 0xF020 + 4065 wraps to 1, so the range starts at glyph 1.
    symbol.segments = {{0xF020, 0xF0FF, static_cast<int16_t>(1 - 0xF020), {}}};
    symbol.names = {{3, 0, 1033, 4, "Seed Pi"}};
    write(folder, "symbol.ttf", symbol.build());

    TrueTypeBuilder other = base();
    other.cmapRecords = {{3, 10, 12}, {3, 1, 6}};
    // A second em size, 1000 against the base's 2048, so scaling to font units also runs with
    // another divisor.
    other.unitsPerEm = 1000;
    write(folder, "no-format-4.ttf", other.build());
    return 0;
}
