// Oracle dates as the emulator stores them ('YYYY-MM-DD HH:MM:SS', '-YYYY-...' before 1 AD, UTC
// wall clock, second precision; from -4712-01-01 to 9999-12-31, no year 0) and Oracle's date format models
// for TO_CHAR and TO_DATE: YYYY YYY YY Y RRRR RR MM MON MONTH DD DDD D DY DAY HH HH12 HH24 MI SS SSSSS AM PM
// A.M. P.M. FM FX, punctuation and "quoted text".
#pragma once

#include "Translator.h"

#include <string>
#include <string_view>

namespace ociemu::sql {

struct DateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int microsecond = 0;
};

// Oracle's default NLS_DATE_FORMAT, used when TO_CHAR or TO_DATE get no format.
constexpr std::string_view kDefaultDateFormat = "DD-MON-RR";

constexpr int kMinYear = -4712;
constexpr int kMaxYear = 9999;

bool ParseStoredDate(std::string_view text, DateTime& out);
std::string StoredDateText(const DateTime& date);
bool IsValidDate(const DateTime& date);
// The date in the session's default format DD-MON-RR: what TO_CHAR(d) gives and what a DATE
// fetched as text reads.
std::string DefaultDateText(const DateTime& date);

// Days since 1970-01-01 (negative before), and seconds since its midnight, for date arithmetic.
long long DayNumber(const DateTime& date);
DateTime DateOfDayNumber(long long days);
long long SecondsOf(const DateTime& date);
DateTime DateOfSeconds(long long seconds);
DateTime CurrentUtc();
int DaysInMonth(int year, int month);

// TO_CHAR(date, format).
bool FormatDate(const DateTime& date, std::string_view format, std::string& out, SqlError& error);
// TO_DATE(text, format); fields the format leaves out take Oracle's defaults (this year, this
// month, day 1, midnight).
bool ParseDate(std::string_view text, std::string_view format, const DateTime& now, DateTime& out,
               SqlError& error);

} // namespace ociemu::sql
