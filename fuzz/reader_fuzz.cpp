// libFuzzer target: arbitrary bytes as an input PDF file for GetInfo and GetInfoPage and for
// ImportPage (plain and protected output), for the object reader, as text for the token
// routines, and as deflate data for the inflater.
// Any crash, sanitizer report, hang or uncaught exception is a finding.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "pdf/core/Foliomat.h"
#include "pdf/reader/PdfReader.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "platform/RuntimeError.h"
#include "tests/support/FoliomatTestAccess.h"

namespace {

// 16 << 20 is 16,777,216 bytes, the cap on what one inflate call may produce, so that a small
// compressed input cannot grow without bound.
constexpr size_t kOutputLimit = size_t{16} << 20;

// The scratch folder is made once per process; every input overwrites this same in.pdf, and
// out.pdf is written beside it.
const std::filesystem::path& inputPath() {
    static const std::filesystem::path path = fuzzsupport::makeScratchDir("/tmp/qorn-fuzz-XXXXXX") / "in.pdf";
    return path;
}

// trunc matters: without it, a shorter input would keep the tail of the previous one.
void writeInput(const std::string& bytes) {
    std::ofstream out(inputPath(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void fuzzGetInfo() {
    static const platform::DriveMap drives(std::filesystem::temp_directory_path());
    platform::RecordingMessageBox messages;
    foliomat::PdfReader reader(drives, messages, "Fuzz", nullptr);
    reader.inflate().setOutputLimit(kOutputLimit);
    std::string title, subject, author;
    bool encrypted = false, pdfa = false;
    int16_t pages = reader.getInfo(inputPath().string(), title, subject, author, encrypted, pdfa);
    // Pages run from 0 to the count that getInfo returned, and at most 8 are read. If the count is
    // 0, only page 0 is read; if it is negative, no page is read.
    for (int32_t page = 0; page <= pages && page < 8; ++page) {
        float w = 0, h = 0;
        int16_t rotate = 0;
        try {
            // 28.346457 is 72 / 2.54, the number of points in a centimetre.
            reader.getInfoPage(inputPath().string(), page, w, h, rotate, 28.346457f);
        } catch (const platform::RuntimeError&) {
        }
    }
}

// The input's pages imported into a new document, full size and scaled, then the document
// ended; with protection on for inputs of odd length, so that copied strings are re-encrypted.
void fuzzImportPage(size_t inputSize) {
    fuzzsupport::FuzzServices services;
    foliomat::Foliomat pdf(services.services());
    // The document's own reader gets the same output cap as the stand-alone reader above.
    foliomat::FoliomatTestAccess::reader(pdf).inflate().setOutputLimit(kOutputLimit);
    if (inputSize % 2 == 1) pdf.SetProtection(4 + 4096, "o", "u");
    pdf.BeginDoc((inputPath().parent_path() / "out.pdf").string());
    pdf.BeginPage();
    std::string title, subject, author;
    bool encrypted = false, pdfa = false;
    const int16_t pages = pdf.GetInfo(inputPath().string(), title, subject, author, encrypted, pdfa);
    // The page numbers run one past each end: with 3 pages they are -1 through 4. They stop below
    // 6, so at most 7 numbers are tried.
    for (int32_t page = -1; page <= pages + 1 && page < 6; ++page) {
        try {
            pdf.ImportPage(inputPath().string(), page, 10, 20, 0, 0);
            pdf.ImportPage(inputPath().string(), page, 0, 0, 50, 0);
        } catch (const platform::RuntimeError&) {
        }
    }
    // An error while ending is swallowed, so that the later stages still run on this input.
    try {
        pdf.EndDoc();
    } catch (const platform::RuntimeError&) {
    }
}

// Objects at the positions of the first "obj" keywords, as numbered entries and as members
// of object streams.
void fuzzObjectReader(const std::string& bytes) {
    platform::BinaryFile file;
    file.open(inputPath(), platform::OpenMode::Input);
    // The parts are wired by hand: the token reader takes its data from the object reader, which
    // resolves numbers through doc's table against file.
    foliomat::InputDocRecord doc;
    doc.xrefTable.reset();
    foliomat::Inflate inflate;
    inflate.setOutputLimit(kOutputLimit);
    foliomat::TokenReader tokens;
    foliomat::ObjectReader objects(tokens, inflate);
    tokens.setSource(&objects);
    objects.attach(&doc, &file);

    int32_t n = 0;
    size_t at = 0;
    // Only the first 6 "obj" keywords count. Entry n points at the start of the keyword's line: a
    // newline at 90 before "obj" at 100 gives offset 91.
    while (n < 6 && (at = bytes.find("obj", at)) != std::string::npos) {
        size_t start = bytes.rfind('\n', at);
        start = start == std::string::npos ? 0 : start + 1;
        ++n;
        // The table must reach n + 6 before both entries are written.
        doc.xrefTable.grow(n + 6);
        auto& e = doc.xrefTable.mutableAt(n);
        e.entryType = 1;
        e.offset = static_cast<int32_t>(start);
        // Entry n + 6 is the same object seen as member n - 1 of the object stream numbered n.
        auto& inner = doc.xrefTable.mutableAt(n + 6);
        inner.entryType = 2;
        inner.streamObject = n;
        inner.streamIndex = static_cast<int16_t>(n - 1);
        // Stepping past the keyword keeps find from matching the same one again.
        at += 3;
    }
    for (int32_t k = 1; k <= n + 6; ++k) {
        try {
            std::string text, type, data, filter;
            bool hasStream = true;
            objects.readObject(k, text, type, hasStream, data, filter, 0);
        } catch (const platform::RuntimeError&) {
        }
    }
    try {
        std::string text, type, data, filter;
        bool hasStream = true;
        // No entry 0 is filled in above.
        objects.readObject(0, text, type, hasStream, data, filter, 1);
    } catch (const platform::RuntimeError&) {
    }
}

void fuzzTokens(const std::string& bytes) {
    foliomat::TokenReader tokens;
    tokens.loadReader(bytes);
    for (int i = 0; i < 64 && tokens.getReaderPos() <= tokens.getReaderLength(); ++i) {
        int32_t before = tokens.getReaderPos();
        try {
            tokens.parseValue(false);
        } catch (const platform::RuntimeError&) {
        }
        // If parseValue did not move the position, it is moved one byte on; otherwise the loop
        // would parse the same byte 64 times.
        if (tokens.getReaderPos() == before) tokens.setReaderPos(before + 1);
    }
    for (const char* key : {"Type", "Kids", "Length ", "N", "W"}) {
        try {
            if (tokens.findDictKey(key)) tokens.parseValue(false);
        } catch (const platform::RuntimeError&) {
        }
    }
    std::vector<int32_t> list;
    try {
        tokens.parseReferenceArray(bytes, list);
    } catch (const platform::RuntimeError&) {
    }
    foliomat::TokenReader::unescapeString(bytes);
}

void fuzzInflate(const std::string& bytes) {
    foliomat::Inflate inflate;
    inflate.setOutputLimit(kOutputLimit);
    // The first two bytes are left out, which takes off the two header bytes of the zlib seeds.
    // Inputs of two bytes or fewer are kept whole.
    std::string data = bytes.size() > 2 ? bytes.substr(2) : bytes;
    for (bool deflate64 : {false, true}) {
        // Each pass starts from a fresh copy, so the second pass never sees what the first one
        // produced.
        std::string copy = data;
        try {
            inflate.inflateBytes(copy, 1000, deflate64);
        } catch (const platform::RuntimeError&) {
            if (copy != data) std::abort();  // a failed call leaves the data as they were
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The file is written first, because the first three stages read the input from disk.
    writeInput(bytes);
    fuzzGetInfo();
    fuzzImportPage(size);
    fuzzObjectReader(bytes);
    fuzzTokens(bytes);
    fuzzInflate(bytes);
    return 0;
}
