// Date-times. Every date-time of the access layer is in UTC, the only zone of STimeZone; a
// value holds year, month, day, hour, minute, second and millisecond as wall-clock fields.
#pragma once

#include "Quillon400/Export.h"

class QUILLON400_API STimeZone {
public:
    static const STimeZone& TZ_UTC();

private:
    STimeZone() = default;
};

class QUILLON400_API SDate {
public:
    SDate() = default;
    SDate(int year, int month, int day) : m_year(year), m_month(month), m_day(day) {}
    int GetYear() const { return m_year; }
    int GetMonth() const { return m_month; }
    int GetDay() const { return m_day; }
    friend bool operator==(const SDate& a, const SDate& b) {
        return a.m_year == b.m_year && a.m_month == b.m_month && a.m_day == b.m_day;
    }

private:
    int m_year = 1970;
    int m_month = 1;
    int m_day = 1;
};

class QUILLON400_API STime {
public:
    STime() = default;
    STime(int hour, int minute, int second, int millisecond)
        : m_hour(hour), m_minute(minute), m_second(second), m_millisecond(millisecond) {}
    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }
    int GetSecond() const { return m_second; }
    int GetMillisecond() const { return m_millisecond; }
    friend bool operator==(const STime& a, const STime& b) {
        return a.m_hour == b.m_hour && a.m_minute == b.m_minute && a.m_second == b.m_second &&
               a.m_millisecond == b.m_millisecond;
    }

private:
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    int m_millisecond = 0;
};

class QUILLON400_API SDateTime {
public:
    SDateTime() = default; // 1970-01-01 00:00:00.000 UTC
    SDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
              const STimeZone& zone);

    SDate& Date() { return m_date; }
    const SDate& Date() const { return m_date; }
    STime& Time() { return m_time; }
    const STime& Time() const { return m_time; }

    // dayOfWeek (0 Sunday .. 6 Saturday) is the value callers usually ignore.
    void GetDateTime(int& year, int& month, int& day, int& dayOfWeek, int& hour, int& minute, int& second,
                     const STimeZone& zone) const;
    int GetYear(const STimeZone& /*zone*/) const { return m_date.GetYear(); }
    int GetMonth(const STimeZone& /*zone*/) const { return m_date.GetMonth(); }
    int GetDay(const STimeZone& /*zone*/) const { return m_date.GetDay(); }
    int GetHour(const STimeZone& /*zone*/) const { return m_time.GetHour(); }
    int GetMinute(const STimeZone& /*zone*/) const { return m_time.GetMinute(); }
    int GetSecond() const { return m_time.GetSecond(); }
    int GetMillisecond() const { return m_time.GetMillisecond(); }

    // True when the fields form a real date and time of day (month 1-12, day of that month,
    // hour 0-23, minute and second 0-59, millisecond 0-999).
    bool IsValid() const;

    friend bool operator==(const SDateTime& a, const SDateTime& b) {
        return a.m_date == b.m_date && a.m_time == b.m_time;
    }
    friend bool operator!=(const SDateTime& a, const SDateTime& b) { return !(a == b); }

private:
    SDate m_date;
    STime m_time;
};
