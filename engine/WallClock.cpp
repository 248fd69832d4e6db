// Calendar arithmetic for saved dates: Howard Hinnant's days-from-civil algorithms, which are exact over the
// proleptic Gregorian calendar and need no tables, plus the strict text form every save uses.
#include "engine/WallClock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

constexpr std::int64_t secondsPerDay = 86400;

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

// Days from 1970-01-01 to the given date. Eras of 400 years repeat exactly, so the work happens inside one
// era counted from March, which puts the leap day at the end of the year.
std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

Civil civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// Floor division, so that one second before 1970 is 23:59:59 of the day before and not a negative hour.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int64_t secondOfDay(DateTime time) {
    return time.seconds - floorDiv(time.seconds, secondsPerDay) * secondsPerDay;
}

Civil civilOf(DateTime time) {
    return civilFromDays(floorDiv(time.seconds, secondsPerDay));
}

bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

TimeSpan roundedSpan(double seconds) {
    // Beyond about 2.9e11 years a span is meaningless anyway; clamping keeps llround defined.
    constexpr double limit = 9.0e18;
    if (!std::isfinite(seconds)) return {};
    if (seconds > limit) seconds = limit;
    if (seconds < -limit) seconds = -limit;
    return {static_cast<std::int64_t>(std::llround(seconds))};
}

// Reads `count` decimal digits at `at`; false if any of them is not a digit.
bool readDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

} // namespace

TimeSpan TimeSpan::fromDays(double days) {
    return roundedSpan(days * 86400.0);
}
TimeSpan TimeSpan::fromHours(double hours) {
    return roundedSpan(hours * 3600.0);
}
TimeSpan TimeSpan::fromMinutes(double minutes) {
    return roundedSpan(minutes * 60.0);
}
TimeSpan TimeSpan::fromSeconds(double seconds) {
    return roundedSpan(seconds);
}

DateTime DateTime::fromCivil(int year, int month, int day, int hour, int minute, int second) {
    return {daysFromCivil(year, month, day) * secondsPerDay + hour * 3600 + minute * 60 + second};
}

int DateTime::year() const {
    return static_cast<int>(civilOf(*this).year);
}
int DateTime::month() const {
    return civilOf(*this).month;
}
int DateTime::day() const {
    return civilOf(*this).day;
}
int DateTime::hour() const {
    return static_cast<int>(secondOfDay(*this) / 3600);
}
int DateTime::minute() const {
    return static_cast<int>(secondOfDay(*this) / 60 % 60);
}
int DateTime::second() const {
    return static_cast<int>(secondOfDay(*this) % 60);
}

std::string formatDate(DateTime time) {
    const Civil date = civilOf(time);
    const std::int64_t inDay = secondOfDay(time);
    // Wide enough for any 64-bit year, so the compiler can prove nothing is cut off.
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(date.year),
                  date.month, date.day, static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                  static_cast<int>(inDay % 60));
    return text;
}

std::optional<DateTime> parseDate(std::string_view text) {
    // yyyy-MM-dd HH:mm:ss
    // 0123456789012345678
    if (text.size() != 19) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!readDigits(text, 0, 4, year) || !readDigits(text, 5, 2, month) || !readDigits(text, 8, 2, day) ||
        !readDigits(text, 11, 2, hour) || !readDigits(text, 14, 2, minute) ||
        !readDigits(text, 17, 2, second))
        return std::nullopt;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return DateTime::fromCivil(year, month, day, hour, minute, second);
}

DateTime SystemClock::now() const {
    const std::time_t current = std::time(nullptr);
    if (current == lastInstant_) return lastLocal_;
    std::tm local{};
    // Without a local time there is still a sensible clock: the same instant read as UTC.
    if (localtime_r(&current, &local) == nullptr)
        lastLocal_ = {static_cast<std::int64_t>(current)};
    else
        // A leap second (tm_sec 60) reads as the first second of the next minute, which keeps times ordered.
        lastLocal_ = DateTime::fromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                         local.tm_min, local.tm_sec);
    lastInstant_ = current;
    return lastLocal_;
}

} // namespace engine
