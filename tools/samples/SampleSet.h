#pragma once
// The whole sample installation of the report programs in a dosdevices folder.
#include <filesystem>

namespace samples {

/// Writes into `dosdevices`: on drive C the drive file (naming D as the data drive) and the
/// exports, on drive D the template pages.
void writeSampleSet(const std::filesystem::path& dosdevices);

}  // namespace samples
