// SelectList: the column headers of a query, read from the text of its select list. The module
// has no describe, so the shell names a column only when the text shows its name: an alias
// ("COUNT(*) AS N", "1 ONE"), or a column reference ("NAME", "P.NAME"), upper-cased unless quoted.
// Every other column is shown by its number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dbsh {

// One entry per select-list item; an empty entry where the text shows no name. Empty as a whole
// when the list cannot be read (no SELECT, a "*" item, a set operation of several selects).
std::vector<std::string> SelectListNames(std::string_view sql);

// The headers of a result of columnCount columns: the names where they are known and the list
// matches the count, the 1-based column number otherwise.
std::vector<std::string> ColumnHeaders(std::string_view sql, std::size_t columnCount);

} // namespace dbsh
