// The date unit under every date of Oracle's range: day numbers and calendar dates map onto each
// other one to one from -4712-01-01 to 9999-12-31 (Julian before 1582-10-15, Gregorian after,
// no year 0), and the default format's fast path writes what the format model writes.
#include "DateFormat.h"

#include <gtest/gtest.h>

namespace ociemu::sql::test {
namespace {

DateTime Date(int year, int month, int day) {
    DateTime d;
    d.year = year;
    d.month = month;
    d.day = day;
    return d;
}

// The calendar's next day, counted by hand: the last day of a month, of a year, the year 1 BC to
// 1 AD, and the ten days of 1582 that neither calendar has.
DateTime NextDay(DateTime d) {
    if (d.year == 1582 && d.month == 10 && d.day == 4)
        return Date(1582, 10, 15);
    if (++d.day <= DaysInMonth(d.year, d.month))
        return d;
    d.day = 1;
    if (++d.month <= 12)
        return d;
    d.month = 1;
    d.year = d.year == -1 ? 1 : d.year + 1;
    return d;
}

TEST(DateUnit, EveryDayOfOraclesRangeHasItsOwnDayNumber) {
    DateTime d = Date(kMinYear, 1, 1);
    long long number = DayNumber(d);
    long long days = 0;
    while (true) {
        const DateTime back = DateOfDayNumber(number);
        ASSERT_TRUE(back.year == d.year && back.month == d.month && back.day == d.day)
            << StoredDateText(d) << " came back as " << StoredDateText(back);
        ASSERT_EQ(DayNumber(d), number) << StoredDateText(d);
        ASSERT_TRUE(IsValidDate(d)) << StoredDateText(d);
        if (d.year == kMaxYear && d.month == 12 && d.day == 31)
            break;
        d = NextDay(d);
        ++number;
        ++days;
    }
    EXPECT_GT(days, 5373000);
}

TEST(DateUnit, KnowsTheCalendarsOfOracle) {
    EXPECT_EQ(DayNumber(Date(1970, 1, 1)), 0);
    EXPECT_EQ(DayNumber(Date(2000, 1, 1)), 10957);
    EXPECT_EQ(DayNumber(Date(1582, 10, 15)) - DayNumber(Date(1582, 10, 4)), 1);
    // Oracle's Julian day numbers ('J'): 2299160 for 1582-10-04, 2299161 for 1582-10-15,
    // 5373484 for 9999-12-31, 2440588 for 1970-01-01.
    EXPECT_EQ(DayNumber(Date(9999, 12, 31)) - DayNumber(Date(1582, 10, 15)), 5373484 - 2299161);
    EXPECT_EQ(DayNumber(Date(1582, 10, 4)), 2299160 - 2440588);
    EXPECT_EQ(DaysInMonth(1500, 2), 29); // Julian: every fourth year
    EXPECT_EQ(DaysInMonth(1700, 2), 28); // Gregorian: not a century unless by 400
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(-1, 2), 29); // 1 BC is the year before 1 AD, a leap year
    EXPECT_FALSE(IsValidDate(Date(0, 1, 1)));
    EXPECT_FALSE(IsValidDate(Date(kMinYear - 1, 12, 31)));
    EXPECT_FALSE(IsValidDate(Date(kMaxYear + 1, 1, 1)));
}

TEST(DateUnit, DefaultFormatTextIsTheFormatModelsText) {
    for (const DateTime& d : {Date(1987, 11, 30), Date(2000, 1, 1), Date(1, 1, 1), Date(-4712, 1, 1),
                              Date(9999, 12, 31), Date(1582, 10, 4), Date(2009, 10, 5)}) {
        std::string modelled;
        SqlError error;
        ASSERT_TRUE(FormatDate(d, kDefaultDateFormat, modelled, error)) << error.message;
        EXPECT_EQ(DefaultDateText(d), modelled) << StoredDateText(d);
    }
    EXPECT_EQ(DefaultDateText(Date(1987, 11, 30)), "30-NOV-87");
}

TEST(DateUnit, StoredTextCarriesTheYearsBeforeChrist) {
    DateTime d = Date(-4712, 1, 1);
    d.hour = 23;
    d.minute = 59;
    d.second = 58;
    EXPECT_EQ(StoredDateText(d), "-4712-01-01 23:59:58");
    DateTime back;
    ASSERT_TRUE(ParseStoredDate("-0001-12-31 00:00:00", back));
    EXPECT_EQ(back.year, -1);
    EXPECT_FALSE(ParseStoredDate("0000-01-01 00:00:00", back));
    EXPECT_FALSE(ParseStoredDate("-4713-12-31 00:00:00", back));
    EXPECT_FALSE(ParseStoredDate("2001-02-29 00:00:00", back));
}

} // namespace
} // namespace ociemu::sql::test
