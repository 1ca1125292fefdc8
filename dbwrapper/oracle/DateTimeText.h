// The text form of a date-time in string columns and parameters: year, month, day, hour,
// minute, second and millisecond of the UTC value as zero-padded decimal numbers of at least
// 4, 2, 2, 2, 2, 2 and 3 digits, separated by single spaces ("2007 03 04 05 06 07 008").
#pragma once

#include "Quillon400/SAnsiString.h"
#include "Quillon400/SDateTime.h"
#include "Quillon400/SWCharString.h"

// The text form of value.
SAnsiString FormatDateTimeText(const SDateTime& value);

// Reads the text form (words separated by spaces; words after the seventh are ignored). Answers
// false and leaves out unchanged when there are fewer than seven words, a word is not a decimal
// number of its field's type, or the fields do not form a real date and time of day.
bool ParseDateTimeText(const SWCharString& text, SDateTime& out);
