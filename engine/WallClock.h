// Local calendar time for the game's offline progress and daily rewards: whole seconds, no time zones,
// stored everywhere as "yyyy-MM-dd HH:mm:ss". Tests drive a ManualClock instead of the system clock.
#pragma once

#include <compare>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A signed length of time in whole seconds. The from* factories round to the nearest second (halves away
// from zero) and turn a non-finite input into zero, so a bad float from content cannot poison a save.
struct TimeSpan {
    std::int64_t seconds = 0;

    static TimeSpan fromDays(double days);
    static TimeSpan fromHours(double hours);
    static TimeSpan fromMinutes(double minutes);
    static TimeSpan fromSeconds(double seconds);

    double totalDays() const { return static_cast<double>(seconds) / 86400.0; }
    double totalHours() const { return static_cast<double>(seconds) / 3600.0; }
    double totalMinutes() const { return static_cast<double>(seconds) / 60.0; }
    double totalSeconds() const { return static_cast<double>(seconds); }

    auto operator<=>(const TimeSpan&) const = default;

    TimeSpan operator-() const { return {-seconds}; }
    TimeSpan operator+(TimeSpan other) const { return {seconds + other.seconds}; }
    TimeSpan operator-(TimeSpan other) const { return {seconds - other.seconds}; }
    TimeSpan& operator+=(TimeSpan other) {
        seconds += other.seconds;
        return *this;
    }
    TimeSpan& operator-=(TimeSpan other) {
        seconds -= other.seconds;
        return *this;
    }
};

// A local civil date-time, counted in seconds from 1970-01-01 00:00:00 on the player's own wall clock.
// Because no zone is involved, the difference of two values is exactly what the clock on the wall showed,
// which is what "hours away from the farm" means to a player. Negative values are dates before 1970.
struct DateTime {
    std::int64_t seconds = 0;

    // The fields must name a real date and time; they are not normalised or checked.
    static DateTime fromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;

    auto operator<=>(const DateTime&) const = default;

    DateTime operator+(TimeSpan span) const { return {seconds + span.seconds}; }
    DateTime operator-(TimeSpan span) const { return {seconds - span.seconds}; }
    TimeSpan operator-(DateTime other) const { return {seconds - other.seconds}; }
    DateTime& operator+=(TimeSpan span) {
        seconds += span.seconds;
        return *this;
    }
    DateTime& operator-=(TimeSpan span) {
        seconds -= span.seconds;
        return *this;
    }
};

// "yyyy-MM-dd HH:mm:ss", zero-padded, 24-hour. Years 1 to 9999 give text that parseDate reads back.
std::string formatDate(DateTime time);

// Reads exactly the form formatDate writes, years 0001 to 9999, and only dates that exist on the calendar.
// Anything else, including surrounding spaces, is nullopt: a mangled saved date must not become a real one.
std::optional<DateTime> parseDate(std::string_view text);

class WallClock {
public:
    virtual ~WallClock() = default;
    virtual DateTime now() const = 0;
};

// The device's local time.
class SystemClock final : public WallClock {
public:
    DateTime now() const override;

private:
    // The local reading of the last second asked about: the game asks many times a second (the
    // daily reward's check runs every frame), and turning an instant into a local date is most
    // of the cost. A new second is read afresh, so a change of time zone shows within a second.
    mutable std::time_t lastInstant_ = -1;
    mutable DateTime lastLocal_;
};

// Another clock moved by a fixed span, for trying out time away without waiting for it: a game
// started two hours ahead sees two hours of absence since the last one saved.
class ShiftedClock final : public WallClock {
public:
    ShiftedClock(std::unique_ptr<WallClock> base, TimeSpan shift) : base_(std::move(base)), shift_(shift) {}
    DateTime now() const override { return base_->now() + shift_; }

private:
    std::unique_ptr<WallClock> base_;
    TimeSpan shift_;
};

// Stands still until told otherwise, so tests can jump days ahead without waiting.
class ManualClock final : public WallClock {
public:
    explicit ManualClock(DateTime start = DateTime::fromCivil(2026, 1, 1, 12)) : now_(start) {}
    DateTime now() const override { return now_; }
    void set(DateTime time) { now_ = time; }
    void advance(TimeSpan span) { now_ += span; }

private:
    DateTime now_;
};

} // namespace engine
