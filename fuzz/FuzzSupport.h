#pragma once
// What the fuzz targets share: a scratch folder of their own and the services a document
// needs, with a fixed clock and random source so that runs repeat.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Clock.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/Viewer.h"

namespace fuzzsupport {

/// A new folder under /tmp named from `prefix` (which ends in "XXXXXX").
inline std::filesystem::path makeScratchDir(std::string prefix) {
    if (mkdtemp(prefix.data()) == nullptr) std::abort();
    return std::filesystem::path(prefix);
}

/// The services of one document: messages are recorded, nothing is shown or started.
struct FuzzServices {
    platform::RecordingMessageBox messages;
    platform::FixedClock clock{platform::LocalDateTime{}};
    platform::SequenceRandom random{{0.5f}};
    platform::RecordingViewer viewer;

    platform::Services services() {
        static const platform::DriveMap drives(std::filesystem::temp_directory_path());
        return platform::Services{&messages, &clock, &random, &viewer, &drives, "Fuzz"};
    }
};

}  // namespace fuzzsupport
