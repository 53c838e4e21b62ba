#pragma once
// Entries of the shared resource dictionaries that EndDoc writes once for all pages.
#include <string>

namespace foliomat {

struct ResourceLists {
    std::string fontResources;
    std::string xobjectResources;
    std::string extGStateResources;
    std::string patternResources;
};

}  // namespace foliomat
