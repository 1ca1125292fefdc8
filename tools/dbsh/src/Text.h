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

// One argument of a command line: a run of non-blanks, or a text in double or single quotes
// (which may hold blanks; a doubled quote inside stands for one).
struct Argument {
    std::string value;   // without the quotes
    std::string written; // as it stands in the line, quotes included
    std::size_t end = 0; // offset just past the argument in the line
    bool quoted = false;
};
std::vector<Argument> SplitArguments(std::string_view text);

// Makes the C library read and measure text as UTF-8: the user's locale when it is a UTF-8 one,
// else C.UTF-8 for the character classes (the shell speaks UTF-8 whatever the locale says).
void UseUtf8Locale();
// The number of terminal cells UTF-8 text takes (wide characters count two, combining marks
// none); invalid bytes and characters the C library cannot measure count one each.
std::size_t DisplayWidth(std::string_view utf8);
// The code points of UTF-8 text (invalid bytes become U+FFFD).
std::u32string CodePoints(std::string_view utf8);
std::string Utf8Of(char32_t codePoint);

} // namespace dbsh
