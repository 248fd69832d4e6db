// The host machine's own running time, which neither game time nor the calendar can stand in for: a
// headless run races through game hours in host seconds, and the wall clock can be set back. What must
// happen every few real seconds (writing the store) is timed by it. Tests drive a ManualHostClock.
#pragma once

namespace engine {

class HostClock {
public:
    virtual ~HostClock() = default;
    // Seconds from an arbitrary start; never goes back.
    virtual double seconds() const = 0;
};

// The machine's monotonic clock.
class SteadyHostClock final : public HostClock {
public:
    double seconds() const override;
};

// Stands still until told otherwise, so tests can let host seconds pass without waiting for them.
class ManualHostClock final : public HostClock {
public:
    double seconds() const override { return seconds_; }
    void advance(double seconds) { seconds_ += seconds; }

private:
    double seconds_ = 0.0;
};

} // namespace engine
