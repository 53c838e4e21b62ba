#pragma once
// What a program asks of the platform, gathered so that tests can replace each piece.
#include <string>

#include "platform/Clock.h"
#include "platform/DriveMap.h"
#include "platform/MessageBox.h"
#include "platform/Viewer.h"

namespace platform {

struct Services {
    MessageBox* messageBox;
    Clock* clock;
    RandomSource* random;
    ViewerLauncher* viewer;
    const DriveMap* drives;
    std::string appTitle;  ///< caption of the program's message boxes
};

/// The real platform: message boxes on stderr, the system clock and random generator,
/// the system viewer and the drive map from the environment. The instances live for the
/// whole run.
Services standardServices(std::string appTitle);

}  // namespace platform
