/*
 * Reads the local time as date fields and as seconds since midnight, and draws random floats
 * either from a seeded Mersenne Twister or from a fixed repeating list. The base
 * secondsSinceMidnight works only from now() in whole seconds, so a FixedClock gives a repeatable
 * seed. SystemClock adds the fraction of the current second.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace platform {

double Clock::secondsSinceMidnight() const {
    LocalDateTime t = now();
    return t.hour * 3600.0 + t.minute * 60.0 + t.second;
}

LocalDateTime SystemClock::now() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    LocalDateTime out;
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    out.utcOffsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    return out;
}

double SystemClock::secondsSinceMidnight() const {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The fraction is the epoch seconds minus their whole part: 1000.25 s gives 0.25, so two calls
    // within one second still differ.
    auto frac = std::chrono::duration<double>(now.time_since_epoch()).count();
    frac -= static_cast<double>(static_cast<long long>(frac));
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

SystemRandom::SystemRandom() { randomize(); }

void SystemRandom::randomize() {
    std::random_device rd;
    // The low 32 bits of the steady clock are XORed into the random_device value, so the seed also
    // depends on the moment of the call.
    auto ticks = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    m_engine.seed(rd() ^ ticks);
}

float SystemRandom::next() {
    // 24 random bits give every float in [0, 1) on a 2^-24 grid, never 1.
    return static_cast<float>(m_engine() >> 8) / 16777216.0f;
}

float SequenceRandom::next() {
    // An empty list gives 0 on every call. Otherwise m_next wraps after the last value: with three
    // values it runs 0, 1, 2, 0.
    if (m_values.empty()) return 0.0f;
    float v = m_values[m_next];
    m_next = (m_next + 1) % m_values.size();
    return v;
}

}  // namespace platform
