// Date-times: the fields a value holds, the day of the week it answers, and which field
// combinations form a real date and time.
#include "Quillon400/SDateTime.h"

#include <gtest/gtest.h>

namespace {

const STimeZone& utc = STimeZone::TZ_UTC();

TEST(SDateTime, DefaultIsTheEpoch) {
    const SDateTime epoch;
    EXPECT_EQ(epoch, SDateTime(1970, 1, 1, 0, 0, 0, 0, utc));
    EXPECT_TRUE(epoch.IsValid());
}

TEST(SDateTime, HandsBackItsFields) {
    const SDateTime value(2024, 12, 25, 23, 59, 58, 999, utc);
    int year, month, day, dayOfWeek, hour, minute, second;
    value.GetDateTime(year, month, day, dayOfWeek, hour, minute, second, utc);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 25);
    EXPECT_EQ(dayOfWeek, 3);
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(minute, 59);
    EXPECT_EQ(second, 58);
    EXPECT_EQ(value.GetYear(utc), 2024);
    EXPECT_EQ(value.GetMonth(utc), 12);
    EXPECT_EQ(value.GetDay(utc), 25);
    EXPECT_EQ(value.GetHour(utc), 23);
    EXPECT_EQ(value.GetMinute(utc), 59);
    EXPECT_EQ(value.GetSecond(), 58);
    EXPECT_EQ(value.GetMillisecond(), 999);
}

TEST(SDateTime, PartsAreAssignable) {
    SDateTime value;
    value.Date() = SDate(2001, 2, 3);
    value.Time() = STime(4, 5, 6, 7);
    EXPECT_EQ(value, SDateTime(2001, 2, 3, 4, 5, 6, 7, utc));
    EXPECT_NE(value, SDateTime(2001, 2, 3, 4, 5, 6, 8, utc));
}

TEST(SDateTime, DayOfWeekFollowsTheGregorianCalendar) {
    struct Case {
        int year, month, day, dayOfWeek;
    };
    const Case cases[] = {{1970, 1, 1, 4}, {2000, 2, 29, 2},  {2000, 3, 1, 3},   {1900, 1, 1, 1},
                          {1, 1, 1, 1},    {1969, 12, 31, 3}, {9999, 12, 31, 5}, {2024, 2, 29, 4}};
    for (const Case& c : cases) {
        int year, month, day, dayOfWeek = -1, hour, minute, second;
        SDateTime(c.year, c.month, c.day, 0, 0, 0, 0, utc)
            .GetDateTime(year, month, day, dayOfWeek, hour, minute, second, utc);
        EXPECT_EQ(dayOfWeek, c.dayOfWeek) << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(SDateTime, IsValidOnlyForRealDatesAndTimes) {
    struct Case {
        int year, month, day, hour, minute, second, millisecond;
        bool valid;
    };
    const Case cases[] = {
        {2024, 2, 29, 0, 0, 0, 0, true},       {2023, 2, 29, 0, 0, 0, 0, false},
        {1900, 2, 29, 0, 0, 0, 0, false},      {2000, 2, 29, 0, 0, 0, 0, true},
        {2023, 4, 30, 0, 0, 0, 0, true},       {2023, 4, 31, 0, 0, 0, 0, false},
        {2023, 12, 31, 23, 59, 59, 999, true}, {2023, 0, 1, 0, 0, 0, 0, false},
        {2023, 13, 1, 0, 0, 0, 0, false},      {2023, 1, 0, 0, 0, 0, 0, false},
        {2023, 1, 32, 0, 0, 0, 0, false},      {2023, 1, 1, 24, 0, 0, 0, false},
        {2023, 1, 1, 0, 60, 0, 0, false},      {2023, 1, 1, 0, 0, 60, 0, false},
        {2023, 1, 1, 0, 0, 0, 1000, false},    {2023, 1, 1, -1, 0, 0, 0, false},
        {2023, 1, 1, 0, 0, 0, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond, utc).IsValid(),
                  c.valid)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second
            << "." << c.millisecond;
}

TEST(STimeZone, UtcIsOneObject) {
    EXPECT_EQ(&STimeZone::TZ_UTC(), &STimeZone::TZ_UTC());
}

} // namespace
