#pragma once
// The RC4 stream cipher with a one-entry cache of the last key schedule: consecutive strings
// and streams of one object share a key, so the schedule is run once for all of them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foliomat {

/// The last RC4 key and the cipher state right after its key schedule.
struct Rc4Cache {
    std::string lastKey;                     ///< key whose schedule is held; empty when none is
    std::array<uint8_t, 256> keySchedule{};  ///< RC4 state after the key schedule of `lastKey`

    Rc4Cache() = default;
    Rc4Cache(const Rc4Cache&) = delete;
    Rc4Cache& operator=(const Rc4Cache&) = delete;
    ~Rc4Cache();

    /// Wipes the held key and schedule and empties `lastKey`.
    void clear();
};

/// `data` exclusive-or the RC4 keystream of `key`, over bytes 0 to `lastIndex`: 0 stands for
/// the whole of `data`, -1 for nothing (no result). The keystream starts afresh at every call;
/// the key schedule is taken from `cache` when `key` equals its `lastKey`, else run and kept there.
/// A `lastIndex` beyond `data` or below -1 throws run-time error 9; an empty key error 5.
std::optional<std::string> ApplyRc4(Rc4Cache& cache, std::string_view key, std::string_view data, int32_t lastIndex);

}  // namespace foliomat
