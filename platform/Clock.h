#pragma once
// Date, time and random numbers of the platform, injectable so that tests are repeatable.
#include <cstdint>
#include <random>
#include <vector>

namespace platform {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int utcOffsetMinutes = 0;  ///< local time minus UTC, in minutes (+60 for CET, +120 for CEST)
};

class Clock {
public:
    virtual ~Clock() = default;
    /// The local date and time now, with the offset from UTC in force at that moment.
    virtual LocalDateTime now() const = 0;
    /// Seconds since local midnight (the seed the run-time takes for its random generator).
    virtual double secondsSinceMidnight() const;
};

class SystemClock : public Clock {
public:
    LocalDateTime now() const override;
    double secondsSinceMidnight() const override;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(LocalDateTime at) : m_at(at) {}
    LocalDateTime now() const override { return m_at; }
    void set(LocalDateTime at) { m_at = at; }

private:
    LocalDateTime m_at;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    /// Reseeds the generator from the clock.
    virtual void randomize() = 0;
    /// The next number r with 0 <= r < 1.
    virtual float next() = 0;
};

class SystemRandom : public RandomSource {
public:
    SystemRandom();
    void randomize() override;
    float next() override;

private:
    std::mt19937 m_engine;
};

/// Returns the given numbers in turn, over and over; randomize() does nothing.
class SequenceRandom : public RandomSource {
public:
    explicit SequenceRandom(std::vector<float> values) : m_values(std::move(values)) {}
    void randomize() override {}
    float next() override;

private:
    std::vector<float> m_values;
    size_t m_next = 0;
};

}  // namespace platform
