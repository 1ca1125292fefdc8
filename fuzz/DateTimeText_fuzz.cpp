// The date-time text parser on arbitrary text: it never crashes, and what it accepts is a real
// date-time whose text form reads back to the same value.
#include "DateTimeText.h"

#include "Quillon400/MBCSCodesetConverter.h"

#include <cstdint>
#include <cstdlib>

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
    SWCharString wide;
    SDateTime again;
    if (!wide.copyFrom(form.c_str()) || !ParseDateTimeText(wide, again) || again != value)
        std::abort();
    return 0;
}
