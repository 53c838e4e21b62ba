#pragma once
// How the writer refers to one of its objects from another.
#include <cstdint>
#include <string>

namespace foliomat {

/// The indirect reference "n 0 R" to object `number` (every object is written as generation 0).
inline std::string ref(int32_t number) {
    return std::to_string(number) + " 0 R";
}

}  // namespace foliomat
