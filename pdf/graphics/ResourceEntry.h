#pragma once
// One entry of a shared resource list: "/" name, blank, object reference, blank, CR.
#include <cstdint>
#include <string>
#include <string_view>

namespace foliomat {

/// Lists `resourceName` (already a PDF name, prefix included) as object `number`. An earlier
/// entry of that name is dropped first: a dictionary may hold each key once, and the object
/// defined last is the one the name stands for.
void PutResourceEntry(std::string& list, std::string_view resourceName, int32_t number);

}  // namespace foliomat
