// Upper-casing of unquoted names as Oracle stores them: ASCII letters and the letters of the
// common European alphabets written in UTF-8 (Latin-1, Latin Extended-A, Greek, Cyrillic). Bytes
// that are not UTF-8 stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace sqllexer::detail {

std::string UpperName(std::string_view text);

} // namespace sqllexer::detail
