// libFuzzer target: arbitrary bytes as a TrueType font file, read for code page 1252 and
// for the character set that the size picks, and (every other input) added with AddFont to a
// document that is then ended.
// Any crash, sanitizer report, hang or uncaught exception is a finding.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "pdf/core/Foliomat.h"
#include "pdf/text/TrueTypeFont.h"
#include "platform/RuntimeError.h"

namespace {

const std::filesystem::path& scratch() {
    static const std::filesystem::path path = fuzzsupport::makeScratchDir("/tmp/qorn-font-fuzz-XXXXXX");
    return path;
}

// The reading for code page 1252 and for another character set.
void readFont(const std::string& bytes, int32_t charset) {
    for (int32_t encoding : {0, charset}) {
        int errors = 0;
        const foliomat::TrueTypeMetrics m =
            foliomat::ReadTrueTypeMetrics(bytes, encoding, [&](const platform::RuntimeError&) { ++errors; });
        (void)foliomat::TrueTypeStyle(m);
        (void)foliomat::TrueTypeDescriptor(m, "0");
        try {
            (void)foliomat::TrueTypeLineHeight(m);
        } catch (const platform::RuntimeError&) {
        }
    }
}

// The file added twice (plain, then in the other character set and not embedded) to a
// document with a page of text in it; protected for inputs of odd length.
void addToDocument(const std::string& bytes, int32_t charset) {
    const std::filesystem::path font = scratch() / "in.ttf";
    {
        std::ofstream out(font, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fuzzsupport::FuzzServices services;
    foliomat::Foliomat pdf(services.services());
    if (bytes.size() % 2 == 1) pdf.SetProtection(4 + 4096, "o", "u");
    pdf.BeginDoc((scratch() / "out.pdf").string());
    const std::string alias = pdf.AddFont(font.string());
    pdf.AddFont(font.string(), "Second", false, charset);
    pdf.BeginPage();
    try {
        pdf.SetFont(alias, 12);
        pdf.DrawText(10, 20, "Sample \x80\xC0\xFF");
        pdf.SetFont("Second", 9, 0, charset);
        pdf.DrawText(10, 40, "Sample");
    } catch (const platform::RuntimeError&) {
        // A name from the file that is no PDF name selects nothing.
    }
    try {
        pdf.EndDoc();
    } catch (const platform::RuntimeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int32_t charsets[] = {0, 161, 162, 186, 204, 238};
    // The size picks the character set, and whether a document is made: it costs most of a
    // run, so every other input makes one. (The first bytes of a font file hardly vary.)
    const int32_t charset = charsets[size % 6];
    readFont(bytes, charset);
    if ((size / 6) % 2 == 0) addToDocument(bytes, charset);
    return 0;
}
