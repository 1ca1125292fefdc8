// Small text helpers of the shell: conversions between the UTF-8 the terminal speaks and the
// 16-bit text of the interfaces, and the trimming, splitting and case folding the parsers use.
#pragma once

#include "Quillon400/SWCharString.h"

#include <string>
#include <string_view>
#include <vector>

namespace dbsh {

// UTF-8 to 16-bit text; invalid sequences become U+FFFD.
SWCharString Wide(std::string_view utf8);
// 16-bit text to UTF-8 (a lone surrogate becomes U+FFFD).
std::string Utf8(const SWCharString& text);
// Strict form for content that must not change silently (CLOB files): false on invalid UTF-8.
bool WideStrict(std::string_view utf8, SWCharString& out);

std::string Trim(std::string_view text);
std::string Upper(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// Splits at runs of blanks.
std::vector<std::string> SplitWords(std::string_view text);
// Number of characters (code points) of UTF-8 text, the width a terminal gives it.
std::size_t DisplayWidth(std::string_view utf8);

} // namespace dbsh
