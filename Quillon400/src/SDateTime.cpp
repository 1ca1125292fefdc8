#include "Quillon400/SDateTime.h"

namespace {

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar (negative before),
// by counting in 400-year eras that start on March 1st.
long long daysFromCivil(long long year, unsigned month, unsigned day) {
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

} // namespace

const STimeZone& STimeZone::TZ_UTC() {
    static const STimeZone utc;
    return utc;
}

SDateTime::SDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                     const STimeZone& /*zone: UTC is the only one*/)
    : m_date(year, month, day), m_time(hour, minute, second, millisecond) {}

void SDateTime::GetDateTime(int& year, int& month, int& day, int& dayOfWeek, int& hour, int& minute,
                            int& second, const STimeZone& /*zone*/) const {
    year = m_date.GetYear();
    month = m_date.GetMonth();
    day = m_date.GetDay();
    hour = m_time.GetHour();
    minute = m_time.GetMinute();
    second = m_time.GetSecond();
    dayOfWeek = 0;
    if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        // 1970-01-01 was a Thursday.
        const long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
        dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);
    }
}

bool SDateTime::IsValid() const {
    const int month = m_date.GetMonth();
    const int day = m_date.GetDay();
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(m_date.GetYear(), month))
        return false;
    return m_time.GetHour() >= 0 && m_time.GetHour() <= 23 && m_time.GetMinute() >= 0 &&
           m_time.GetMinute() <= 59 && m_time.GetSecond() >= 0 && m_time.GetSecond() <= 59 &&
           m_time.GetMillisecond() >= 0 && m_time.GetMillisecond() <= 999;
}
