// Saved dates must read back as the same instant and spans must count whole wall-clock days, or offline
// progress and daily rewards drift. Expected second counts come from an independent calendar.
#include "engine/WallClock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace engine {
namespace {

// Checks the conversion between civil date fields, text and a signed second count in both
// directions, then the spans and the manual clock built on it. A table of literal second counts
// pins down chosen instants, and a day-by-day walk compares the conversion with a plain calendar
// rule. The later tests use fromCivil and formatDate as their yardstick, so when the first tests
// fail too, look at those before the span or clock failures.
struct CivilCase {
    const char* text;
    int year, month, day, hour, minute, second;
    // Needs 64 bits and a sign: the last second of year 9999 is 253402300799, and instants before
    // 1970 are negative.
    std::int64_t seconds; // since 1970-01-01 00:00:00
};

// The rows sit on edges of the calendar: -1 is the second before the epoch, 2000 and 1600 have a
// leap day because 400 divides them, and 1900-03-01 follows February 28. Each text serves both as
// expected output and as parser input, so it must keep the exact zero-padded form.
const CivilCase civilCases[] = {
    {"1970-01-01 00:00:00", 1970, 1, 1, 0, 0, 0, 0},
    {"1969-12-31 23:59:59", 1969, 12, 31, 23, 59, 59, -1},
    {"1999-12-31 23:59:59", 1999, 12, 31, 23, 59, 59, 946684799},
    {"2000-02-29 12:34:56", 2000, 2, 29, 12, 34, 56, 951827696},
    {"2024-02-29 23:59:59", 2024, 2, 29, 23, 59, 59, 1709251199},
    {"2026-01-01 12:00:00", 2026, 1, 1, 12, 0, 0, 1767268800},
    {"2100-02-28 08:00:00", 2100, 2, 28, 8, 0, 0, 4107484800},
    {"1900-03-01 00:00:00", 1900, 3, 1, 0, 0, 0, -2203891200},
    {"1600-02-29 00:00:00", 1600, 2, 29, 0, 0, 0, -11670998400},
    {"0001-01-01 00:00:00", 1, 1, 1, 0, 0, 0, -62135596800},
    {"9999-12-31 23:59:59", 9999, 12, 31, 23, 59, 59, 253402300799},
};

TEST(WallClockDateTime, CivilFieldsTextAndSecondsAgree) {
    for (const CivilCase& c : civilCases) {
        SCOPED_TRACE(c.text);
        const DateTime built = DateTime::fromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second);
        EXPECT_EQ(built.seconds, c.seconds);
        EXPECT_EQ(built.year(), c.year);
        EXPECT_EQ(built.month(), c.month);
        EXPECT_EQ(built.day(), c.day);
        EXPECT_EQ(built.hour(), c.hour);
        EXPECT_EQ(built.minute(), c.minute);
        EXPECT_EQ(built.second(), c.second);
        EXPECT_EQ(formatDate(built), c.text);
        // The parser returns an optional, which equals a DateTime only when it holds one; a
        // refused text therefore fails here without being dereferenced.
        EXPECT_EQ(parseDate(c.text), built);
    }
}

// Kept apart from the conversion under test so that the walk has its own yardstick. 1900 divides
// by 100 but not by 400 and gives false; 2000 gives true.
bool isLeap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Walks every day of years 1 to 9999 and checks each against the plain "next day" rule, so any era or
// century slip in the conversion shows up at the exact date it happens.
TEST(WallClockDateTime, EveryDayFromYearOneToNineThousandNineHundredNinetyNineFollowsTheCalendar) {
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 1, month = 1, day = 1;
    // Starting at noon lets the hour check notice a step that is not exactly 24 hours.
    DateTime noon = DateTime::fromCivil(1, 1, 1, 12);
    int failures = 0;
    // The limit of five matters because one slip would usually go on failing for the rest of about
    // 3.65 million days.
    while (year <= 9999 && failures < 5) {
        // Tests both directions: the fields read from the counted instant, and the instant built
        // from the counted fields.
        if (noon.year() != year || noon.month() != month || noon.day() != day || noon.hour() != 12 ||
            DateTime::fromCivil(year, month, day, 12) != noon) {
            ADD_FAILURE() << "expected " << year << "-" << month << "-" << day << ", got "
                          << formatDate(noon);
            ++failures;
        }
        const int length = month == 2 && isLeap(year) ? 29 : lengths[month - 1];
        // Carries by hand: after December 31 the day becomes 32 and wraps to 1, the month becomes
        // 13 and wraps to 1, and the year goes up. After 9999-12-31 the year is 10000, which ends
        // the loop.
        if (++day > length) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        noon += TimeSpan::fromDays(1);
    }
}

// The count is -31536001. Plain integer division by 86400 gives day -365 with remainder -1, but
// the right split is day -366 with 86399 seconds, so the conversion has to round down and not
// towards zero.
TEST(WallClockDateTime, SecondsBefore1970BelongToTheEarlierDay) {
    const DateTime justBefore{-86400 * 365 - 1}; // 1968-12-31 23:59:59 (1969 is not a leap year)
    EXPECT_EQ(formatDate(justBefore), "1968-12-31 23:59:59");
    EXPECT_EQ(formatDate(justBefore + TimeSpan{1}), "1969-01-01 00:00:00");
}

TEST(WallClockParse, RejectsAnythingButTheExactForm) {
    // Covers layout, separators, digits and ranges. A sign in a digit's place is refused although
    // common number parsers accept one, and the day limit depends on month and year: April 31 and
    // 1900-02-29 both fail.
    const char* rejected[] = {
        "",
        "2026-01-01",
        "2026-01-01 10:00",
        "2026-01-01T10:00:00",
        "2026/01/01 10:00:00",
        "2026-01-01 10.00.00",
        "2026-1-01 10:00:00",
        "2026-01-01  10:00:00",
        " 2026-01-01 10:00:00",
        "2026-01-01 10:00:00 ",
        "2026-01-01 10:00:00Z",
        "2026-01-01 10:00:00.5",
        "+026-01-01 10:00:00",
        "2026-01-01 -1:00:00",
        "2026-0a-01 10:00:00",
        "0000-01-01 00:00:00",
        "2026-00-10 10:00:00",
        "2026-13-10 10:00:00",
        "2026-01-00 10:00:00",
        "2026-01-32 10:00:00",
        "2026-04-31 10:00:00",
        "2026-02-30 10:00:00",
        "2025-02-29 10:00:00",
        "1900-02-29 10:00:00",
        "2026-01-01 24:00:00",
        "2026-01-01 10:60:00",
        "2026-01-01 10:00:60",
    };
    // The quotes in the message make leading and trailing blanks visible.
    for (const char* text : rejected) EXPECT_EQ(parseDate(text), std::nullopt) << '"' << text << '"';
}

TEST(WallClockParse, StopsAtTheGivenLengthOfText) {
    const std::string text = "2026-03-14 09:30:05 and more";
    // The exact form is 19 characters long. The view ends there without a terminator while the
    // string runs on, so a parser that ignored the length would meet " and more" and refuse the
    // text.
    EXPECT_EQ(parseDate(std::string_view(text).substr(0, 19)), DateTime::fromCivil(2026, 3, 14, 9, 30, 5));
}

TEST(WallClockTimeSpan, AWholeDayNeedsAllTwentyFourHours) {
    const DateTime evening = DateTime::fromCivil(2026, 1, 1, 12);
    const TimeSpan almost = DateTime::fromCivil(2026, 1, 2, 11, 59) - evening;
    const TimeSpan full = DateTime::fromCivil(2026, 1, 2, 12) - evening;
    EXPECT_LT(almost.totalDays(), 1.0);
    // The cast drops the fraction: 23 h 59 min is 86340 s, or about 0.9993 days, and counts as 0
    // whole days.
    EXPECT_EQ(static_cast<int>(almost.totalDays()), 0);
    EXPECT_DOUBLE_EQ(full.totalDays(), 1.0);
    EXPECT_EQ(full, TimeSpan::fromHours(24));
    EXPECT_EQ(almost, TimeSpan::fromHours(23) + TimeSpan::fromMinutes(59));
    EXPECT_DOUBLE_EQ(almost.totalHours(), 23.0 + 59.0 / 60.0);
}

TEST(WallClockTimeSpan, DifferencesAcrossMonthsYearsAndLeapDays) {
    struct Case {
        DateTime from, to;
        double days;
    };
    // The last row crosses the epoch, from -21600 to 21600 seconds, which makes 43200 s or half a
    // day. The February rows differ only by the leap day of 2024.
    const Case cases[] = {
        {DateTime::fromCivil(2025, 12, 31, 12), DateTime::fromCivil(2026, 1, 1, 12), 1.0},
        {DateTime::fromCivil(2024, 2, 28), DateTime::fromCivil(2024, 3, 1), 2.0},
        {DateTime::fromCivil(2023, 2, 28), DateTime::fromCivil(2023, 3, 1), 1.0},
        {DateTime::fromCivil(2024, 1, 1), DateTime::fromCivil(2025, 1, 1), 366.0},
        {DateTime::fromCivil(1969, 12, 31, 18), DateTime::fromCivil(1970, 1, 1, 6), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatDate(c.from) + " to " + formatDate(c.to));
        EXPECT_DOUBLE_EQ((c.to - c.from).totalDays(), c.days);
        EXPECT_DOUBLE_EQ((c.from - c.to).totalDays(), -c.days);
        EXPECT_EQ(c.from + (c.to - c.from), c.to);
        EXPECT_EQ(c.to - (c.to - c.from), c.from);
    }
}

TEST(WallClockTimeSpan, FractionalFactoriesRoundToTheNearestSecond) {
    EXPECT_EQ(TimeSpan::fromHours(1.5).seconds, 5400);
    EXPECT_EQ(TimeSpan::fromDays(0.25).seconds, 21600);
    EXPECT_EQ(TimeSpan::fromMinutes(-0.5).seconds, -30);
    // 0.7 days is 60479.99999999999 s in binary; truncating would lose a second.
    EXPECT_EQ(TimeSpan::fromDays(0.7).seconds, 60480);
    // Halves go away from zero. Truncation or rounding to even would give 2 and -2 here.
    EXPECT_EQ(TimeSpan::fromSeconds(2.5).seconds, 3);
    EXPECT_EQ(TimeSpan::fromSeconds(-2.5).seconds, -3);
}

// Converting NaN or infinity to an integer is undefined in C++, so the factories have to catch
// both before they round; the agreed result is a span of 0.
TEST(WallClockTimeSpan, NonFiniteInputIsNoTimeAtAll) {
    EXPECT_EQ(TimeSpan::fromHours(std::numeric_limits<double>::quiet_NaN()).seconds, 0);
    EXPECT_EQ(TimeSpan::fromDays(std::numeric_limits<double>::infinity()).seconds, 0);
}

TEST(WallClockManualClock, StandsStillUntilSetOrAdvanced) {
    ManualClock clock;
    EXPECT_EQ(formatDate(clock.now()), "2026-01-01 12:00:00");
    clock.advance(TimeSpan::fromHours(13));
    EXPECT_EQ(formatDate(clock.now()), "2026-01-02 01:00:00");
    // A negative span moves the clock back, here across the turn of the year.
    clock.advance(TimeSpan::fromDays(-2));
    EXPECT_EQ(formatDate(clock.now()), "2025-12-31 01:00:00");
    clock.set(DateTime::fromCivil(2030, 6, 1));
    EXPECT_EQ(formatDate(clock.now()), "2030-06-01 00:00:00");

    // Code that holds only the base type must read the instant set on the manual clock.
    const WallClock& asWallClock = clock;
    EXPECT_EQ(asWallClock.now(), DateTime::fromCivil(2030, 6, 1));
}

} // namespace
} // namespace engine
