// What a viewer shows of placed pictures: files made by ImageMagick and by hand in every bit
// depth and colour type the readers accept are drawn 20 points a pixel, rendered with
// pdftoppm and sampled cell by cell against the source pixels; pdfimages tells what the
// viewer found in each image dictionary.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "pdf/core/StreamFilters.h"
#include "tests/pdf/graphics/GraphicsFixture.h"
#include "tests/pdf/graphics/ImageFiles.h"
#include "tests/pdf/graphics/RenderedPage.h"

using namespace graphicstest;
using namespace imagefiles;

namespace {

// The source grid is 4 pixels wide and 3 high, 12 pixels in all, one for each entry of kColours;
// at kCell points a pixel the drawn box is 80 by 60 points, the size the other tests pass to
// DrawImage by hand.
constexpr int kW = 4;
constexpr int kH = 3;
constexpr int kCell = 20;  // points per source pixel
// Top-left corner of the box; Raster has one pixel per point, so cell (x, y) is sampled at (kLeft
// + 20x + 10, kTop + 20y + 10), cell (1, 2) at (70, 90).
constexpr int kLeft = 40;
constexpr int kTop = 40;

using Pixels = std::vector<Pixel>;

// The twelve colours are all different, so a palette built in order of first appearance gives each
// pixel its own position as index: white is 7, blue 2, magenta 5, black 6, yellow 3, as the mask
// tests below rely on. Twelve entries need 4-bit indices.
const Pixels kColours{{255, 0, 0}, {0, 255, 0},     {0, 0, 255},   {255, 255, 0}, {0, 255, 255},   {255, 0, 255},
                      {0, 0, 0},   {255, 255, 255}, {128, 64, 32}, {32, 64, 128}, {200, 200, 200}, {90, 30, 160}};

// Row-major with y outer: pixel (x, y) sits at y * kW + x, the layout enlarge and expectGrid read
// back.
Pixels grid(const std::function<Pixel(int x, int y)>& at) {
    Pixels p;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) p.push_back(at(x, y));
    return p;
}

Pixel grey(int g) {
    return {g, g, g};
}
// A checkerboard of two colours, so a palette needs only 2 entries and 1-bit indices; orange at
// (0, 0) comes first and gets index 0.
const Pixels kTwoColours = grid([](int x, int y) { return (x + y) % 2 ? Pixel{0, 0, 128} : Pixel{255, 160, 0}; });
const Pixels kBlackWhite = grid([](int x, int y) { return grey((x + y) % 2 ? 255 : 0); });
// 85 times (x + 2y) mod 4 gives 0, 85, 170 and 255, exactly the four levels a 2-bit grey sample
// holds; row 0 reads 0, 85, 170, 255 and row 1 reads 170, 255, 0, 85.
const Pixels kGrey2 = grid([](int x, int y) { return grey(85 * ((x + 2 * y) % 4)); });
// Steps of 17 are the sixteen levels of a 4-bit grey sample; x + 4y runs 0..11, so twelve of them
// appear.
const Pixels kGrey4 = grid([](int x, int y) { return grey(17 * ((x + 4 * y) % 16)); });
// Twelve distinct greys from 10 to 230 in steps of 20, all representable at 8 bits.
const Pixels kGrey8 = grid([](int x, int y) { return grey(10 + 20 * (x + 4 * y)); });

// Each source pixel as a block of `block` x `block` pixels, so that lossy coding keeps the
// middle of every cell.
Pixels enlarge(const Pixels& p, int block) {
    Pixels out;
    for (int y = 0; y < kH * block; ++y)
        for (int x = 0; x < kW * block; ++x) out.push_back(p[static_cast<size_t>(y / block * kW + x / block)]);
    return out;
}

// A bitmap of the grid built here: palette indices (the distinct colours in order) or
// direct colour, rows bottom first unless `topFirst`.
std::string bitmapOf(const Pixels& px, int bits, uint32_t compression = 0, bool topFirst = false) {
    Bmp b;
    b.width = kW;
    // A negative height marks a bitmap whose rows run from the top, as the BMP format defines.
    b.height = topFirst ? -kH : kH;
    b.bits = bits;
    b.compression = compression;
    std::map<std::tuple<int, int, int>, int> index;
    std::vector<int> indices;
    for (const Pixel& p : px) {
        // emplace keeps the first index given to a colour, so indices follow the order in which
        // colours first appear; only a fresh colour adds a table entry.
        auto [it, fresh] = index.emplace(std::tuple{p.r, p.g, p.b}, static_cast<int>(index.size()));
        if (fresh) b.colorTable += bmpEntry(p.r, p.g, p.b);
        indices.push_back(it->second);
    }
    std::vector<std::string> rows;
    for (int r = 0; r < kH; ++r) {
        // File row r is picture row y: bottom first, row r = 0 holds y = 2, unless topFirst.
        const int y = topFirst ? r : kH - 1 - r;
        const int* idx = &indices[static_cast<size_t>(y * kW)];
        const Pixel* p = &px[static_cast<size_t>(y * kW)];
        std::string row;
        if (compression == 1) {
            // RLE8: escape 0 with count 4 opens an absolute run of four indices, an even count,
            // then 0, 0 ends the line.
            row = bytes({0, kW, idx[0], idx[1], idx[2], idx[3], 0, 0});  // one absolute run
        } else if (compression == 2) {
            // RLE4: the middle row is written as two encoded runs of length 2, each byte giving
            // two alternating indices high half first; the other rows as one absolute run of four
            // indices in two bytes. Indices must stay below 16.
            row = r == 1 ? bytes({2, idx[0] << 4 | idx[1], 2, idx[2] << 4 | idx[3], 0, 0})  // two runs
                         : bytes({0, kW, idx[0] << 4 | idx[1], idx[2] << 4 | idx[3], 0, 0});
        } else if (bits <= 8) {
            // Indices are packed `bits` each, high bits first; a byte is flushed when full or at
            // the row's end, shifted so a partial byte fills from the top. With 1 bit and indices
            // 0, 1, 0, 1, acc is 0101 with used 4, giving 0x50.
            int acc = 0, used = 0;
            for (int x = 0; x < kW; ++x) {
                acc = acc << bits | idx[x];
                used += bits;
                if (used == 8 || x == kW - 1) {
                    row += static_cast<char>(acc << (8 - used));
                    acc = used = 0;
                }
            }
        } else {
            for (int x = 0; x < kW; ++x) {
                // 16 bits are 5-5-5 with red in bits 10..14: each channel loses its low three
                // bits, so (128, 64, 32) becomes 16, 8, 4, the value 0x4104.
                if (bits == 16) row += le16(static_cast<uint32_t>(p[x].r >> 3 << 10 | p[x].g >> 3 << 5 | p[x].b >> 3));
                // Direct colour is stored blue, green, red; 32 bits add a fourth byte of 0x80
                // after each pixel.
                if (bits >= 24) row += bytes({p[x].b, p[x].g, p[x].r});
                if (bits == 32) row += '\x80';
            }
        }
        rows.push_back(row);
    }
    if (compression == 0) {
        // Uncompressed rows are padded to 4 bytes, and palette depths get a full table of 2^bits
        // entries, zero-filled after the used colours: 4 bits give 16 entries, 64 bytes.
        b.pixels = padRows(rows);
        if (bits <= 8) b.colorTable.resize((size_t{4} << bits), '\0');
    } else {
        // Compressed rows are joined unpadded and closed by 0, 1, the end-of-bitmap escape.
        for (const std::string& row : rows) b.pixels += row;
        b.pixels += bytes({0, 1});
    }
    return b.file();
}

// An indexed PNG of the grid built here, `depth` bits an index.
std::string indexedPngOf(const Pixels& px, int depth) {
    Png png;
    png.width = kW;
    png.height = kH;
    png.colorType = 3;
    png.depth = depth;
    std::map<std::tuple<int, int, int>, int> index;
    std::string palette;
    for (int y = 0; y < kH; ++y) {
        // Every scanline starts with filter byte 0, None, so the packed indices are stored as they
        // are.
        std::string row{'\0'};
        int acc = 0, used = 0;
        for (int x = 0; x < kW; ++x) {
            const Pixel& p = px[static_cast<size_t>(y * kW + x)];
            auto [it, fresh] = index.emplace(std::tuple{p.r, p.g, p.b}, static_cast<int>(index.size()));
            if (fresh) palette += bytes({p.r, p.g, p.b});
            // Packs indices as bitmapOf does, high bits first, a partial last byte filled from the
            // top.
            acc = acc << depth | it->second;
            used += depth;
            if (used == 8 || x == kW - 1) {
                row += static_cast<char>(acc << (8 - used));
                acc = used = 0;
            }
        }
        png.scanlines += row;
    }
    // The palette holds only the colours used, three bytes each: 2 entries for kTwoColours, 12 for
    // kColours.
    png.chunks = pngChunk("PLTE", palette);
    return png.file();
}

// An uncompressed 24-bit TGA file of the grid whose descriptor says rows run from the top.
std::string tgaTopFirst(const Pixels& px) {
    // An 18-byte header: no ID, no colour map, image type 2 (uncompressed true colour), zero
    // origin, the size, 24 bits a pixel and descriptor 0x20, whose bit 5 puts the origin at the
    // top left; pixels then follow blue, green, red in kColours order.
    std::string out = bytes({0, 0, 2, 0, 0, 0, 0, 0}) + le16(0) + le16(0) + le16(kW) + le16(kH) + bytes({24, 0x20});
    for (const Pixel& p : px) out += bytes({p.b, p.g, p.r});
    return out;
}

// One parameter of the rendering suite: the reader is chosen by the file's extension, `make`
// builds the file's bytes in the test's folder, `listed` holds what pdfimages must report,
// `tolerance` is the per-channel slack of the pixel check and `expect` maps each source pixel to
// the colour that should show.
struct RenderCase {
    const char* name;
    const char* file;  // name of the file placed, by its extension
    Pixels pixels;
    std::function<std::string(const std::filesystem::path& folder, const Pixels& px)> make;
    ListedImage listed;  // width, height, color, bits, encoding
    int tolerance = 3;
    std::function<Pixel(Pixel)> expect = [](Pixel p) { return p; };
};

// Lets gtest print a case by its name in test output.
void PrintTo(const RenderCase& c, std::ostream* os) {
    *os << c.name;
}

// ImageMagick's conversion of the pixels, enlarged by `block`.
auto magick(std::vector<std::string> arguments, std::string target, int block = 1) {
    return [=](const std::filesystem::path& folder, const Pixels& px) {
        // The part after the format prefix is the file name; with no colon find gives npos, npos +
        // 1 wraps to 0, and the whole target is the name with an empty prefix.
        const std::string name = target.substr(target.find(':') + 1);
        // A failed conversion is only recorded, so the case goes on and reads whatever file is
        // there.
        EXPECT_EQ(convertPixels(folder, kW * block, kH * block, enlarge(px, block), arguments,
                                target.substr(0, target.find(':') + 1) + (folder / name).string()),
                  0);
        return testsupport::readFile(folder / name);
    };
}

auto handBitmap(int bits, uint32_t compression = 0, bool topFirst = false) {
    return [=](const std::filesystem::path&, const Pixels& px) { return bitmapOf(px, bits, compression, topFirst); };
}

// Fills only the five fields the test compares; page, components and object stay 0 and are never
// checked.
ListedImage listed(int width, int height, const char* color, int bits, const char* encoding = "image") {
    ListedImage l;
    l.width = width;
    l.height = height;
    l.color = color;
    l.bits = bits;
    l.encoding = encoding;
    return l;
}

// Each cell of the grid drawn at (left, top) against the pixel it shows.
void expectGrid(const Raster& page, int left, int top, const Pixels& want, int tolerance = 3) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Pixel& p = want[static_cast<size_t>(y * kW + x)];
            // Samples the middle of each cell, away from the edges where resampling blends
            // neighbours; cell (3, 2) of a grid at (40, 40) is read at (110, 90).
            EXPECT_TRUE(
                near(page.at(left + kCell * x + kCell / 2, top + kCell * y + kCell / 2), Rgb{p.r, p.g, p.b}, tolerance))
                << "cell " << x << "," << y << " of the grid at " << left << "," << top;
        }
}

class ImageRender : public testing::TestWithParam<RenderCase> {};

TEST_P(ImageRender, ShowsTheSourcePixelsTheRightWayUp) {
    const RenderCase& c = GetParam();
    PageFixture f;
    f.open();
    // The file is named by the case so its extension picks the reader.
    const std::filesystem::path file = f.fake.root / c.file;
    testsupport::writeFile(file, c.make(f.fake.root.path(), c.pixels));
    f.pdf.DrawImage(file.string(), kLeft, kTop, kW * kCell, kH * kCell);
    // A non-zero ErrNumber means the library reported an error while drawing; its description is
    // printed on failure.
    EXPECT_EQ(f.pdf.ErrNumber(), 0) << f.pdf.ErrDescription();
    f.finish();

    const std::vector<ListedImage> list = pdfimagesList(f.path);
    // Exactly one image must be found, and its size, colour space, bits and encoding must match
    // the case.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].width, c.listed.width);
    EXPECT_EQ(list[0].height, c.listed.height);
    EXPECT_EQ(list[0].color, c.listed.color);
    EXPECT_EQ(list[0].bits, c.listed.bits);
    EXPECT_EQ(list[0].encoding, c.listed.encoding);

    Raster page(f.path);
    Pixels want;
    // The wanted colours pass through the case's `expect`, identity except for the 16-bit bitmap.
    for (const Pixel& p : c.pixels) want.push_back(c.expect(p));
    expectGrid(page, kLeft, kTop, want, c.tolerance);
    // Nothing is drawn outside the box.
    EXPECT_TRUE(near(page.at(kLeft - 3, kTop + 5), kWhite));
    // White just left of the box and just below it, at y 103, shows the picture is neither larger
    // nor shifted.
    EXPECT_TRUE(near(page.at(kLeft + 5, kTop + kH * kCell + 3), kWhite));
}

Pixel fiveBits(Pixel p) {
    // Clears the low three bits of each channel, the part a 5-bit channel cannot hold: 90 becomes
    // 88, 200 stays 200.
    return {p.r >> 3 << 3, p.g >> 3 << 3, p.b >> 3 << 3};
}

// The JPEG cases are enlarged 16 times and allow 24 or 16 of slack for lossy coding; the
// interlaced GIF is enlarged 8 times to 24 rows, so each interlace pass holds rows.
INSTANTIATE_TEST_SUITE_P(
    Files, ImageRender,
    testing::Values(
        RenderCase{"BitmapOneBit", "a.bmp", kTwoColours, handBitmap(1), listed(4, 3, "index", 1)},
        RenderCase{"BitmapFourBits", "a.bmp", kColours, handBitmap(4), listed(4, 3, "index", 4)},
        RenderCase{"BitmapEightBits", "a.bmp", kColours, handBitmap(8), listed(4, 3, "index", 8)},
        RenderCase{"BitmapSixteenBits", "a.bmp", kColours, handBitmap(16), listed(4, 3, "rgb", 8), 3, fiveBits},
        RenderCase{"BitmapTwentyFourBits", "a.bmp", kColours, handBitmap(24), listed(4, 3, "rgb", 8)},
        RenderCase{"BitmapThirtyTwoBits", "a.bmp", kColours, handBitmap(32), listed(4, 3, "rgb", 8)},
        RenderCase{"BitmapTopRowFirst", "a.bmp", kColours, handBitmap(24, 0, true), listed(4, 3, "rgb", 8)},
        RenderCase{"BitmapRunLength8", "a.bmp", kColours, handBitmap(8, 1), listed(4, 3, "index", 8)},
        RenderCase{"BitmapRunLength4", "a.bmp", kColours, handBitmap(4, 2), listed(4, 3, "index", 4)},
        RenderCase{"MagickBitmapOneBit", "a.bmp", kTwoColours, magick({"-type", "Palette"}, "BMP3:m.bmp"),
                   listed(4, 3, "index", 1)},
        RenderCase{"MagickBitmapFourBits", "a.bmp", kColours, magick({"-type", "Palette"}, "BMP3:m.bmp"),
                   listed(4, 3, "index", 4)},
        RenderCase{"MagickBitmapRunLength", "a.bmp", kColours,
                   magick({"-type", "Palette", "-compress", "RLE"}, "BMP3:m.bmp"), listed(4, 3, "index", 8)},
        RenderCase{"MagickBitmapTrueColour", "a.bmp", kColours, magick({"-type", "TrueColor"}, "BMP3:m.bmp"),
                   listed(4, 3, "rgb", 8)},
        RenderCase{"MagickBitmapVersion5Header", "a.bmp", kColours, magick({"-type", "Palette"}, "BMP:m.bmp"),
                   listed(4, 3, "index", 4)},
        RenderCase{"PngIndexed8", "a.png", kColours, magick({}, "PNG8:m.png"), listed(4, 3, "index", 8)},
        RenderCase{"PngIndexed1", "a.png", kTwoColours,
                   [](const std::filesystem::path&, const Pixels& px) { return indexedPngOf(px, 1); },
                   listed(4, 3, "index", 1)},
        RenderCase{"PngIndexed2", "a.png", kTwoColours,
                   magick({"-define", "png:color-type=3", "-define", "png:bit-depth=2"}, "PNG:m.png"),
                   listed(4, 3, "index", 2)},
        RenderCase{"PngIndexed4", "a.png", kColours,
                   magick({"-define", "png:color-type=3", "-define", "png:bit-depth=4"}, "PNG:m.png"),
                   listed(4, 3, "index", 4)},
        RenderCase{"PngRgb", "a.png", kColours, magick({}, "PNG24:m.png"), listed(4, 3, "rgb", 8)},
        RenderCase{"PngGrey8", "a.png", kGrey8,
                   magick({"-define", "png:color-type=0", "-define", "png:bit-depth=8"}, "PNG:m.png"),
                   listed(4, 3, "gray", 8)},
        RenderCase{"PngGrey4", "a.png", kGrey4,
                   magick({"-define", "png:color-type=0", "-define", "png:bit-depth=4"}, "PNG:m.png"),
                   listed(4, 3, "gray", 4)},
        RenderCase{"PngGrey2", "a.png", kGrey2,
                   magick({"-define", "png:color-type=0", "-define", "png:bit-depth=2"}, "PNG:m.png"),
                   listed(4, 3, "gray", 2)},
        RenderCase{"PngGrey1", "a.png", kBlackWhite,
                   magick({"-define", "png:color-type=0", "-define", "png:bit-depth=1"}, "PNG:m.png"),
                   listed(4, 3, "gray", 1)},
        RenderCase{"PngGreyWithAlpha", "a.png", kGrey8,
                   magick({"-alpha", "on", "-define", "png:color-type=4", "-define", "png:bit-depth=8"}, "PNG:m.png"),
                   listed(4, 3, "gray", 8)},
        RenderCase{"MagickGif", "a.gif", kColours, magick({}, "GIF:m.gif"), listed(4, 3, "index", 4)},
        RenderCase{"MagickGifTwoColours", "a.gif", kTwoColours, magick({}, "GIF:m.gif"), listed(4, 3, "index", 1)},
        RenderCase{"MagickGifInterlaced", "a.gif", kGrey8, magick({"-interlace", "GIF"}, "GIF:m.gif", 8),
                   listed(32, 24, "index", 4)},
        // ImageMagick writes its rows from the top and marks the origin only when asked to.
        RenderCase{"MagickTgaTopRowFirst", "a.tga", kColours, magick({"-orient", "TopLeft"}, "TGA:m.tga"),
                   listed(4, 3, "rgb", 8)},
        RenderCase{"MagickTgaBottomRowFirst", "a.tga", kColours,
                   magick({"-flip", "-orient", "BottomLeft"}, "TGA:m.tga"), listed(4, 3, "rgb", 8)},
        RenderCase{"MagickTgaRunLength", "a.tga", kColours,
                   magick({"-compress", "RLE", "-orient", "TopLeft"}, "TGA:m.tga"), listed(4, 3, "rgb", 8)},
        RenderCase{"MagickTgaWithAlpha", "a.tga", kColours, magick({"-alpha", "on", "-orient", "TopLeft"}, "TGA:m.tga"),
                   listed(4, 3, "rgb", 8)},
        RenderCase{"TgaTopRowFirst", "a.tga", kColours,
                   [](const std::filesystem::path&, const Pixels& px) { return tgaTopFirst(px); },
                   listed(4, 3, "rgb", 8)},
        RenderCase{"JpegRgb", "a.jpg", kColours,
                   magick({"-quality", "100", "-sampling-factor", "1x1"}, "JPG:m.jpg", 16),
                   listed(64, 48, "rgb", 8, "jpeg"), 24},
        RenderCase{"JpegGrey", "a.jpg", kGrey8, magick({"-colorspace", "Gray", "-quality", "100"}, "JPG:m.jpg", 16),
                   listed(64, 48, "gray", 8, "jpeg"), 16}));

// 0.4 g in page content is 0.4 times 255, that is 102 on each channel.
constexpr Pixel kBackground{102, 102, 102};

// Page content under the pictures: a grey background, so that masked pixels show it.
void greyBackground(PageFixture& f) {
    // Written into the page content before any picture, so the pictures paint over it and only
    // masked pixels let it through.
    Access::appendContent(f.pdf, "0.4 g");
    Access::appendContent(f.pdf, "0 0 596 842 re f");
}

// Takes the pixels by value and replaces one cell with the background, the colour a masked pixel
// should show.
Pixels masked(Pixels p, size_t cell) {
    p[cell] = kBackground;
    return p;
}

TEST(ImageRender, ColourKeysLeaveTheirPixelsUnpainted) {
    PageFixture f;
    f.open();
    greyBackground(f);
    const std::filesystem::path dir = f.fake.root.path();
    testsupport::writeFile(dir / "rgb.bmp", bitmapOf(kColours, 24));
    testsupport::writeFile(dir / "pal.bmp", bitmapOf(kColours, 8));
    Png png;
    png.width = kW;
    png.height = kH;
    for (int y = 0; y < kH; ++y) {
        png.scanlines += '\0';
        for (int x = 0; x < kW; ++x) {
            const Pixel& p = kColours[static_cast<size_t>(y * kW + x)];
            png.scanlines += bytes({p.r, p.g, p.b});
        }
    }
    // tRNS for an RGB PNG holds three 16-bit samples, here red 255, green 0, blue 255: magenta,
    // index 5 of kColours.
    png.chunks = pngChunk("tRNS", bytes({0, 255, 0, 0, 0, 255}));  // magenta
    testsupport::writeFile(dir / "key.png", png.file());
    testsupport::writeFile(dir / "alpha.png", indexedPngOf(kColours, 4));

    // The arguments after the box are the frame, 1, and the colour key; White is index 7, the cell
    // masked below.
    f.pdf.DrawImage((dir / "rgb.bmp").string(), 40, 40, 80, 60, 1, "White");
    // The key #0000FF is blue, index 2 of the palette bitmap.
    f.pdf.DrawImage((dir / "pal.bmp").string(), 140, 40, 80, 60, 1, "#0000FF");
    // No key is passed; the tRNS chunk alone masks magenta.
    f.pdf.DrawImage((dir / "key.png").string(), 240, 40, 80, 60);
    // The same picture without a mask: a mask belongs to the picture, not to one drawing.
    f.pdf.DrawImage((dir / "pal.bmp").string(), 340, 40, 80, 60, 1, "White");
    EXPECT_EQ(f.pdf.ErrNumber(), 0);
    f.finish();
    Raster page(f.path);
    expectGrid(page, 40, 40, masked(kColours, 7));
    expectGrid(page, 140, 40, masked(kColours, 2));
    expectGrid(page, 240, 40, masked(kColours, 5));
    // Cell 2, not 7: the grid shows the key of the first drawing of pal.bmp, not the White passed
    // the second time.
    expectGrid(page, 340, 40, masked(kColours, 2));
}

TEST(ImageRender, RawSamplesRunFromTheTopRowDown) {
    PageFixture f;
    f.open();
    greyBackground(f);
    std::string rgb;
    for (const Pixel& p : kColours) rgb += bytes({p.r, p.g, p.b});
    // A pattern of direct RGB samples, three bytes a pixel in kColours order and no palette.
    f.pdf.AddImagePattern("direct", kW, kH, rgb, "");
    // The same samples with Black as key, index 6 of kColours.
    f.pdf.AddImagePattern("masked", kW, kH, rgb, "", "Black");
    // Sixteen entries give 4 bits: two indices a byte, high half first.
    std::string palette;
    std::string indices;
    // Entries 12..15 are padding, black; no index reaches them.
    for (size_t i = 0; i < 16; ++i) {
        const Pixel p = i < kColours.size() ? kColours[i] : Pixel{0, 0, 0};
        palette += bytes({p.r, p.g, p.b});
    }
    // Byte i / 2 holds indices i and i + 1, high half first, so the indices run 0..11 in order; i
    // = 10 gives 0xAB.
    for (int i = 0; i < kW * kH; i += 2) indices += static_cast<char>(i << 4 | (i + 1));
    // Yellow as key masks index 3.
    f.pdf.AddImagePattern("indexed", kW, kH, indices, palette, "Yellow");
    // The names differ in case from the ones added; the grids below expect each to be drawn. The
    // omitted height and zero width are still expected to give the 80 by 60 box, the 4:3 ratio of
    // the pixels.
    f.pdf.DrawImage("DIRECT", 40, 40, 80, 60);
    f.pdf.DrawImage("masked", 140, 40, 80);
    f.pdf.DrawImage("Indexed", 240, 40, 0, 60);
    f.finish();
    Raster page(f.path);
    expectGrid(page, 40, 40, kColours);
    expectGrid(page, 140, 40, masked(kColours, 6));
    expectGrid(page, 240, 40, masked(kColours, 3));
}

// A PNM file (grey P5 or colour P6, 8 bits) as RGB bytes; `width` and `height` take its size.
std::string pnmAsRgb(const std::string& pnm, int& width, int& height) {
    std::istringstream in(pnm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    EXPECT_EQ(maxValue, 255);
    // tellg stands just after the maximum value; +1 skips the single whitespace byte that ends the
    // header.
    const std::string data = pnm.substr(static_cast<size_t>(in.tellg()) + 1);
    if (magic == "P6") return data;
    EXPECT_EQ(magic, "P5");
    std::string rgb;
    // Each grey sample becomes three equal bytes so both forms compare as RGB.
    for (char g : data) rgb += std::string(3, g);
    return rgb;
}

// The first image of a PDF file as the viewer decodes it, by pdfimages, as RGB bytes.
std::string imageAsViewerDecodes(const std::filesystem::path& pdf, int& width, int& height) {
    const std::filesystem::path prefix = pdf.parent_path() / "extracted";
    // -f 1 -l 1 limits extraction to page 1; the first image is written as prefix-000 with .ppm
    // for colour or .pgm for grey.
    EXPECT_EQ(testsupport::run({"pdfimages", "-f", "1", "-l", "1", pdf.string(), prefix.string()}), 0);
    for (const char* extension : {"-000.ppm", "-000.pgm"})
        if (std::filesystem::exists(prefix.string() + extension))
            return pnmAsRgb(testsupport::readFile(prefix.string() + extension), width, height);
    ADD_FAILURE() << "pdfimages wrote no image";
    return {};
}

// Random rows through every row filter, Average and Paeth also on the first rows, which
// have no row above: the viewer (and, for grey with alpha, our own decoder) must give back
// the source pixels exactly. libpng, through ImageMagick, first confirms the hand-made file.
TEST(ImageRender, PngRowsOfEveryFilterGiveTheSourcePixelsExactly) {
    // Seven rows, the first two Average and Paeth, whose row 0 predictors must take the row above
    // as zeros.
    const std::vector<int> filters{3, 4, 0, 1, 2, 3, 4};
    const uint32_t width = 6;
    const auto height = static_cast<uint32_t>(filters.size());
    for (const int colorType : {0, 2, 3, 4}) {
        SCOPED_TRACE("colour type " + std::to_string(colorType));
        // Bytes a pixel at depth 8: RGB has 3, grey with alpha 2, grey and indexed 1.
        const size_t perPixel = colorType == 2 ? 3 : colorType == 4 ? 2 : 1;
        const size_t rowBytes = width * perPixel;
        // Each colour type gets its own seed, so the runs differ but repeat from run to run.
        const std::string raw = testsupport::randomBytes(rowBytes * height, 390 + static_cast<uint32_t>(colorType));
        std::vector<std::string> rows;
        for (size_t y = 0; y < height; ++y) rows.push_back(raw.substr(y * rowBytes, rowBytes));
        Png png;
        png.width = width;
        png.height = height;
        png.colorType = colorType;
        png.scanlines = filterRows(rows, perPixel, filters);
        // A full random palette of 256 entries makes any random index byte valid.
        const std::string palette = testsupport::randomBytes(256 * 3, 391);
        if (colorType == 3) png.chunks = pngChunk("PLTE", palette);

        std::string expected;  // RGB bytes of the source
        for (size_t i = 0; i < size_t{width} * height; ++i) {
            // The first byte of each pixel is its grey, its index or, for grey with alpha, the
            // grey with the alpha dropped; RGB takes the whole triple.
            const auto at = static_cast<uint8_t>(raw[i * perPixel]);
            if (colorType == 2)
                expected += raw.substr(i * 3, 3);
            else if (colorType == 3)
                expected += palette.substr(size_t{at} * 3, 3);
            else
                expected += std::string(3, static_cast<char>(at));
        }

        PageFixture f;
        const std::filesystem::path file = f.fake.root / "filters.png";
        testsupport::writeFile(file, png.file());
        const std::filesystem::path libpng = f.fake.root / "libpng.rgb";
        // ImageMagick decodes the file with libpng to raw RGB without alpha; matching the expected
        // bytes proves the hand-filtered file right before the library is tested on it.
        ASSERT_EQ(
            testsupport::run({"convert", file.string(), "-alpha", "off", "-depth", "8", "rgb:" + libpng.string()}), 0);
        ASSERT_EQ(testsupport::readFile(libpng), expected) << "the hand-made file is not the source";

        f.open();
        f.pdf.DrawImage(file.string(), kLeft, kTop, static_cast<float>(width * kCell),
                        static_cast<float>(height * kCell));
        EXPECT_EQ(f.pdf.ErrNumber(), 0) << f.pdf.ErrDescription();
        f.finish();
        int shownWidth = 0, shownHeight = 0;
        const std::string shown = imageAsViewerDecodes(f.path, shownWidth, shownHeight);
        ASSERT_EQ(shownWidth, static_cast<int>(width));
        ASSERT_EQ(shownHeight, static_cast<int>(height));
        ASSERT_EQ(shown.size(), expected.size());
        // Compared pixel by pixel; the message gives the position and the filter of its row.
        for (size_t i = 0; i < expected.size(); i += 3)
            EXPECT_EQ(shown.substr(i, 3), expected.substr(i, 3)) << "pixel " << i / 3 % width << "," << i / 3 / width
                                                                 << " (row filter " << filters[i / 3 / width] << ")";
    }
}

TEST(ImageRender, ChosenFrameOfAGif) {
    PageFixture f;
    f.open();
    const std::filesystem::path dir = f.fake.root.path();
    testsupport::writeFile(dir / "frame.ppm", ppm(kW, kH, kColours));
    // A three-frame GIF: a red frame, the picture and a blue frame.
    ASSERT_EQ(testsupport::run({"convert", "-size", "4x3", "xc:red", (dir / "frame.ppm").string(), "-size", "4x3",
                                "xc:blue", (dir / "three.gif").string()}),
              0);
    // Frame 2 is the picture, frame 3 blue; drawing frame 2 again shows the picture again.
    f.pdf.DrawImage((dir / "three.gif").string(), 40, 40, 80, 60, 2);
    f.pdf.DrawImage((dir / "three.gif").string(), 140, 40, 80, 60, 3);
    f.pdf.DrawImage((dir / "three.gif").string(), 240, 40, 80, 60, 2);  // found again
    // Asking for a fourth frame reports error 9 and leaves its box white.
    f.pdf.DrawImage((dir / "three.gif").string(), 340, 40, 80, 60, 4);  // no fourth frame
    EXPECT_EQ(f.pdf.ErrNumber(), 9);
    EXPECT_EQ(Access::images(f.pdf).count(), 3);
    f.finish();
    EXPECT_EQ(pdfimagesList(f.path).size(), 3u);
    Raster page(f.path);
    expectGrid(page, 40, 40, kColours);
    expectGrid(page, 140, 40, Pixels(kColours.size(), Pixel{0, 0, 255}));
    expectGrid(page, 240, 40, kColours);
    expectGrid(page, 340, 40, Pixels(kColours.size(), Pixel{255, 255, 255}));
}

TEST(ImageRender, ProtectedDocumentWithEncodedImageStreams) {
    // The image class's filters with the decode parameters the PNG data then needs.
    const std::vector<std::pair<int32_t, std::string>> cases{
        {foliomat::kFlate, "/DecodeParms <</Predictor"},
        {foliomat::kFlate | foliomat::kAscii85, "/DecodeParms [null <</Predictor"},
        {foliomat::kRunLength | foliomat::kAscii85 | foliomat::kAsciiHex, "/DecodeParms [null null <</Predictor"}};
    for (const auto& [filters, parms] : cases) {
        PageFixture f;
        // Opened by hand so protection and compression are set before the first page starts.
        f.pdf.BeginDoc(f.path.string());
        f.pdf.SetProtection(4096, "owner", "");
        f.pdf.SetCompression(0, filters);
        f.pdf.BeginPage();
        const std::filesystem::path dir = f.fake.root.path();
        testsupport::writeFile(dir / "pal.bmp", bitmapOf(kColours, 8));
        testsupport::writeFile(dir / "pal.png", indexedPngOf(kColours, 8));
        // A 64 by 48 JPEG, 16 pixels a cell, at quality 100.
        EXPECT_EQ(
            convertPixels(dir, kW * 16, kH * 16, enlarge(kColours, 16), {"-quality", "100"}, (dir / "c.jpg").string()),
            0);
        f.pdf.DrawImage((dir / "pal.bmp").string(), 40, 40, 80, 60);
        f.pdf.DrawImage((dir / "pal.png").string(), 140, 40, 80, 60);
        f.pdf.DrawImage((dir / "c.jpg").string(), 240, 40, 80, 60);
        EXPECT_EQ(f.pdf.ErrNumber(), 0);
        const std::string pdf = f.finish();
        // finish returns the file's bytes, where the DecodeParms array shows the predictor at the
        // position of the Flate filter.
        EXPECT_NE(pdf.find(parms), std::string::npos) << parms;
        Raster page(f.path);
        expectGrid(page, 40, 40, kColours);
        expectGrid(page, 140, 40, kColours);
        // The JPEG is lossy and now passes through the encoded, protected stream, so 32 of slack
        // are allowed.
        expectGrid(page, 240, 40, kColours, 32);
    }
}

}  // namespace
