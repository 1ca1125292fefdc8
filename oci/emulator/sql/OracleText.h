// Text helpers of the SQL functions: characters of UTF-8 text (Oracle counts characters,
// not bytes, in AL32UTF8), case mapping beyond ASCII, and the text Oracle gives a number.
#pragma once

#include <string>
#include <string_view>

namespace ociemu::sql {

// Code points of UTF-8 text; bytes that do not form a character count as one each.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
size_t CountCharacters(std::string_view text);

std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);

// A number as Oracle writes it with TO_CHAR and in implicit conversions: no exponent,
// no trailing zeros, no zero before the decimal point ("0.5" is ".5", "-0.25" is "-.25").
std::string OracleNumberText(double value);
std::string OracleNumberText(long long value);

} // namespace ociemu::sql
