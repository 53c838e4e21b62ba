#include "pdf/core/Rc4.h"

#include <string.h>  // explicit_bzero

#include <utility>

#include "platform/RuntimeError.h"

namespace foliomat {

Rc4Cache::~Rc4Cache() {
    clear();
}

void Rc4Cache::clear() {
    // The keys are secrets derived from the passwords: leave nothing of them in memory.
    explicit_bzero(lastKey.data(), lastKey.size());
    lastKey.clear();
    explicit_bzero(keySchedule.data(), keySchedule.size());
}

std::optional<std::string> ApplyRc4(Rc4Cache& cache, std::string_view key, std::string_view data, int32_t lastIndex) {
    if (lastIndex == -1) return std::nullopt;
    if (lastIndex < -1 || (lastIndex > 0 && size_t(lastIndex) >= data.size())) {
        throw platform::RuntimeError(platform::kSubscriptOutOfRange);
    }
    const size_t count = lastIndex == 0 ? data.size() : size_t(lastIndex) + 1;

    // RC4 has no schedule for an empty key; one would only come from a key never computed.
    if (key.empty()) throw platform::RuntimeError(platform::kInvalidCall);

    if (key != cache.lastKey) {
        auto& s = cache.keySchedule;
        for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
        uint8_t j = 0;
        for (int i = 0; i < 256; ++i) {
            j = static_cast<uint8_t>(j + s[i] + static_cast<uint8_t>(key[i % key.size()]));
            std::swap(s[i], s[j]);
        }
        // Overwrite in place before assigning, so an old key never lingers in a freed buffer.
        explicit_bzero(cache.lastKey.data(), cache.lastKey.size());
        cache.lastKey.assign(key);
    }

    std::array<uint8_t, 256> s = cache.keySchedule;
    std::string out(count, '\0');
    uint8_t i = 0, j = 0;
    for (size_t n = 0; n < count; ++n) {
        i = static_cast<uint8_t>(i + 1);
        j = static_cast<uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(static_cast<uint8_t>(data[n]) ^ s[static_cast<uint8_t>(s[i] + s[j])]);
    }
    explicit_bzero(s.data(), s.size());
    return out;
}

}  // namespace foliomat
