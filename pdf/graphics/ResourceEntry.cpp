#include "pdf/graphics/ResourceEntry.h"

namespace foliomat {

void PutResourceEntry(std::string& list, std::string_view resourceName, int32_t number) {
    // Encoded names hold no blanks, so "/name " can only be the start of that name's entry.
    const std::string key = "/" + std::string(resourceName) + " ";
    size_t at = 0;
    if (list.compare(0, key.size(), key) != 0) {
        at = list.find("\r" + key);
        if (at != std::string::npos) ++at;  // keep the CR that ends the entry before
    }
    if (at != std::string::npos) {
        const size_t end = list.find('\r', at);
        list.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    list += key + std::to_string(number) + " 0 R \r";
}

}  // namespace foliomat
