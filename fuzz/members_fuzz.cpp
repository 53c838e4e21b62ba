// libFuzzer target: the bytes are a sequence of calls of Foliomat's public members (see
// MemberSequence.h). Every document that ends with ErrNumber 0 is read back with our own
// reader, which must find the page count that was written (protected files excepted: the
// reader gives them up). Any crash, sanitizer report,
// exception other than the run-time error, or page count that differs is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/MemberSequence.h"
#include "pdf/core/Foliomat.h"
#include "platform/Clock.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "platform/RuntimeError.h"
#include "platform/Viewer.h"

namespace {

const std::filesystem::path& workDir() {
    static const std::filesystem::path path = fuzzsupport::makeScratchDir("/tmp/qorn-members-XXXXXX");
    return path;
}

// Our reader gives up protected files.
bool isProtected(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find("\n/Encrypt ") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const platform::DriveMap drives(workDir());
    static memberfuzz::SequenceRunner runner(workDir());
    platform::RecordingMessageBox messages;
    platform::FixedClock clock{platform::LocalDateTime{2024, 3, 5, 14, 7, 9, 60}};
    platform::SequenceRandom random{{0.25f, 0.5f, 0.75f}};
    platform::RecordingViewer viewer;
    const platform::Services services{&messages, &clock, &random, &viewer, &drives, "Fuzz"};

    foliomat::Foliomat pdf(services);
    memberfuzz::ByteSource bytes(data, size);
    runner.run(pdf, bytes, [&](const std::filesystem::path& file, int32_t pages) {
        foliomat::Foliomat reader(services);
        std::string title, subject, author;
        bool encrypted = false, pdfa = false;
        const int16_t read = reader.GetInfo(file.string(), title, subject, author, encrypted, pdfa);
        if (read == 0 && reader.ErrNumber() == platform::kInvalidFileFormat && isProtected(file)) return;
        if (read != pages) {
            std::fprintf(stderr, "wrote %d pages, read %d (error %d: %s)\ncalls:%s\n", pages, read, reader.ErrNumber(),
                         reader.ErrDescription().c_str(), runner.log().c_str());
            std::abort();
        }
    });
    return 0;
}
