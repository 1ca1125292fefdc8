// The date-time text parser on arbitrary text: it never crashes, and what it accepts is a real
// date-time whose text form reads back to the same value (for every year whose text form is
// a number).
#include "DateTimeText.h"

#include "Quillon400/MBCSCodesetConverter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SWCharString text = MBCSCodesetConverter::ExplicitCodesetToT(data, size, 1);
    SDateTime untouched(1999, 12, 31, 23, 59, 58, 997, STimeZone::TZ_UTC());
    SDateTime value = untouched;
    if (!ParseDateTimeText(text, value)) {
        if (value != untouched)
            std::abort(); // a refusal must leave the output as it was
        return 0;
    }
    if (!value.IsValid())
        std::abort();
    SAnsiString form = FormatDateTimeText(value);
    // The year is signed decimal text with "0" put in front up to 4 characters, so years from -999
    // to -1 come out as "00-6" or "-999", which only the second form reads back as a number.
    int year = 0, month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0;
    value.GetDateTime(year, month, day, dayOfWeek, hour, minute, second, STimeZone::TZ_UTC());
    std::string yearText = std::to_string(year);
    if (yearText.size() < 4)
        yearText.insert(0, 4 - yearText.size(), '0');
    if (std::string(form.c_str()).compare(0, yearText.size() + 1, yearText + " ") != 0)
        std::abort();
    if (year < 0 && yearText[0] == '0')
        return 0;
    SWCharString wide;
    SDateTime again;
    if (!wide.copyFrom(form.c_str()) || !ParseDateTimeText(wide, again) || again != value)
        std::abort();
    return 0;
}
