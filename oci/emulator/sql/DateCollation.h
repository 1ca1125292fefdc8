// The collation of DATE columns. A stored date ('YYYY-MM-DD HH:MM:SS', '-YYYY-...' before 1 AD)
// orders as text from 1 AD on, but before it the larger year is the earlier one ('-4712' comes
// before '-0001'): the collation puts every stored date in time order, so that comparisons,
// ORDER BY, MIN/MAX, GROUP BY and indexes on a DATE column follow the calendar.
#pragma once

#include <string_view>

struct sqlite3;

namespace ociemu::sql {

// Written after a DATE column's declared type; registered on every session connection.
constexpr std::string_view kDateCollation = "OCIEMU_DATE";

// <0, 0, >0 as a is before, the same as, or after b; texts that are no stored date compare as
// text, after the dates that sort before them.
int CompareStoredDates(std::string_view a, std::string_view b);

bool InstallDateCollation(sqlite3* db);

} // namespace ociemu::sql
