// Analytic calls (a call with OVER): the functions that exist only as analytic ones (ROW_NUMBER,
// RANK, LAG ...) with their types, and Oracle's rules for every window (ORA-30484 for such a
// function without OVER, ORA-30485 where its window needs an ORDER BY, ORA-30483 where
// analytic functions cannot stand).
#pragma once

#include "../tree/Window.h"

#include <string>

namespace ociemu::sql::analysis {

// ROW_NUMBER, RANK, DENSE_RANK, CUME_DIST, PERCENT_RANK, NTILE, LAG, LEAD, FIRST_VALUE,
// LAST_VALUE.
bool IsAnalyticFunction(const std::string& name);
// Gives such a call, its arguments analysed, its type, its SQLite function and its arguments'
// conversions; raises Oracle's error for a missing OVER, a wrong count, a window without the
// ORDER BY or with a windowing clause the function does not take.
void TypeAnalyticCall(tree::Call& call);
// The checks of any call's window (analysed already): no analytic call inside it, the windowing
// clause's offsets as Oracle takes them, DISTINCT only without ORDER BY (ORA-30487).
void CheckWindow(const tree::Call& call);

} // namespace ociemu::sql::analysis
