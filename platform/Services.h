#pragma once
// What a program asks of the platform, gathered so that tests can replace each piece.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "platform/Viewer.h"

namespace platform {

/// Files that a program has created itself and lends to a component that writes them (the PDF
/// writer), so that the component writes through the descriptor the program holds and never
/// opens the file again by its name.
class FileHandOver {
public:
    virtual ~FileHandOver() = default;
    struct Lent {
        int fd;                           ///< open for writing; it stays the lender's to close
        std::filesystem::path diskPath;   ///< where the file stands, for messages
    };
    /// The file lent under `name`, the name the component was given for it; nothing when no
    /// file is lent under that name.
    virtual std::optional<Lent> lend(const std::string& name) = 0;
};

struct Services {
    MessageBox* messageBox;
    Clock* clock;
    RandomSource* random;
    ViewerLauncher* viewer;
    const DriveMap* drives;
    std::string appTitle;  ///< caption of the program's message boxes
    FileHandOver* handOver = nullptr;  ///< files lent to the PDF writer; none by default
};

/// The real platform: message boxes on stderr, the system clock and random generator,
/// the system viewer and the drive map from the environment. The instances live for the
/// whole run.
Services standardServices(std::string appTitle);

}  // namespace platform
