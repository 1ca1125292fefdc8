// The ordered aggregate behind LISTAGG .. WITHIN GROUP (SQLite's own aggregates take no order):
// it keeps each row's value with its order keys and, at the end of the group, joins the values
// in that order with the delimiter. NULL values are left out; a group without values gives NULL;
// a result longer than VARCHAR2(4000) is ORA-01489.
#pragma once

#include <string_view>

struct sqlite3;

namespace ociemu::sql::functions {

// OCIEMU$LISTAGG(value, delimiter, key1, flags1, key2, flags2, ..)
constexpr std::string_view kListaggFunction = "OCIEMU$LISTAGG";
constexpr int kListaggDescending = 1;
constexpr int kListaggNullsFirst = 2;

void RegisterListagg(sqlite3* db);

} // namespace ociemu::sql::functions
