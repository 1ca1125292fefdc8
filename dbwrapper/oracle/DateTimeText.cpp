// Writing and reading the space-separated text form of a date-time.
#include "DateTimeText.h"

#include "Quillon400/SIArray.h"
#include "Quillon400/SStringHelper.h"
#include "Quillon400/StringConv.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The decimal text of value with "0" characters put in front of its digits until they are
// minWidth. A sign stays in front of the zeros (year -6 is "-0006"): zeros put in front of the
// sign would make a text that reads back as no number at all.
std::string ZeroFilled(int value, std::size_t minWidth) {
    std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    if (digits.size() < minWidth)
        digits.insert(0, minWidth - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

constexpr std::size_t DateTimeWordCount = 7;

} // namespace

SAnsiString FormatDateTimeText(const SDateTime& value) {
    int year = 0, month = 0, day = 0, dayOfWeek = 0, hour = 0, minute = 0, second = 0;
    value.GetDateTime(year, month, day, dayOfWeek, hour, minute, second, STimeZone::TZ_UTC());

    std::string text = ZeroFilled(year, 4);
    for (int field : {month, day, hour, minute, second})
        text += ' ' + ZeroFilled(field, 2);
    text += ' ' + ZeroFilled(value.GetMillisecond(), 3);
    return SAnsiString(text.c_str(), text.size());
}

bool ParseDateTimeText(const SWCharString& text, SDateTime& out) {
    SIArray<SWCharString> words;
    SStringHelper::makeWords(text, words, u" ", false, false);
    if (words.GetSize() < DateTimeWordCount)
        return false;

    std::int16_t year = 0;
    std::uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::uint16_t millisecond = 0;
    // A word that is not a number of its field's type makes the whole text unreadable: taking
    // some other value for that field would give a wrong date silently.
    const bool numbers = SWCharStringConv::FromString(words[0], year, 10) &&
                         SWCharStringConv::FromString(words[1], month, 10) &&
                         SWCharStringConv::FromString(words[2], day, 10) &&
                         SWCharStringConv::FromString(words[3], hour, 10) &&
                         SWCharStringConv::FromString(words[4], minute, 10) &&
                         SWCharStringConv::FromString(words[5], second, 10) &&
                         SWCharStringConv::FromString(words[6], millisecond, 10);
    if (!numbers)
        return false;

    const SDateTime value(year, month, day, hour, minute, second, millisecond, STimeZone::TZ_UTC());
    if (!value.IsValid())
        return false;
    out = value;
    return true;
}
