// Oracle's date format models on arbitrary input: a format and a text (split at the first NUL
// byte) through TO_DATE's parser and TO_CHAR's formatter. No crash, no hang, no leak; a date the
// parser accepts is valid, its stored text reads back as the same date, and its day number
// maps back to it.
#include "sql/DateFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using ociemu::sql::DateTime;

namespace {

bool Same(const DateTime& a, const DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view format = input.substr(0, split);
    const std::string_view text =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    DateTime now;
    now.year = 2024;
    now.month = 6;
    DateTime parsed;
    ociemu::sql::SqlError error;
    if (ociemu::sql::ParseDate(text, format, now, parsed, error)) {
        Check(ociemu::sql::IsValidDate(parsed));
        DateTime back;
        Check(ociemu::sql::ParseStoredDate(ociemu::sql::StoredDateText(parsed), back) && Same(back, parsed));
        const bool inGap = parsed.year == 1582 && parsed.month == 10 && parsed.day > 4 && parsed.day < 15;
        Check(inGap || Same(ociemu::sql::DateOfSeconds(ociemu::sql::SecondsOf(parsed)), parsed));
        std::string shown;
        ociemu::sql::FormatDate(parsed, format, shown, error);
    }
    std::string shown;
    DateTime stored;
    if (ociemu::sql::ParseStoredDate(text, stored))
        ociemu::sql::FormatDate(stored, format, shown, error);
    return 0;
}
