#pragma once
// What a picture reader gives for one file, as the reader tests compare it: the image, if
// any, and the numbers of the errors reported on the way.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pdf/graphics/RasterImage.h"

namespace imagefiles {

struct Read {
    std::optional<foliomat::RasterImage> image;
    std::vector<int> errors;
};

/// Calls `reader` with an error sink that records the number of each error reported.
template <class Reader>
Read readRecordingErrors(const Reader& reader) {
    Read r;
    r.image =
        reader(foliomat::ImageErrorSink([&](const platform::RuntimeError& e) { r.errors.push_back(e.number()); }));
    return r;
}

/// A damaged file, the errors its reading reports and whether an image still comes out.
struct DamagedCase {
    const char* name;
    std::string file;
    std::vector<int> errors;
    bool gives;  // an image still comes out
};

inline void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace imagefiles
