/*
 * Checks the platform's clock and random sources: the system clock carries the machine's real UTC
 * offset, the system random source stays within [0, 1), and the sequence source replays its given
 * values in a loop.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

using namespace platform;

TEST(Clock, SystemClockCarriesTheRealUtcOffset) {
    SystemClock clock;
    LocalDateTime now = clock.now();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    EXPECT_EQ(now.utcOffsetMinutes, local.tm_gmtoff / 60);
    EXPECT_GE(now.year, 2024);
}

TEST(Clock, SystemRandomStaysInUnitInterval) {
    SystemRandom r;
    for (int i = 0; i < 10000; ++i) {
        float v = r.next();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

TEST(Clock, SequenceRandomRepeats) {
    SequenceRandom r({0.25f, 0.75f});
    EXPECT_EQ(r.next(), 0.25f);
    EXPECT_EQ(r.next(), 0.75f);
    EXPECT_EQ(r.next(), 0.25f);
}
