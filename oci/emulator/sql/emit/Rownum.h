// ROWNUM in a WHERE clause with Oracle's meaning: the top-level AND terms ROWNUM <= n, < n, = n,
// >= n, > n (or mirrored, with a number or a placeholder) become a limit on the rows that pass
// the other terms, counted before grouping and sorting; the emission applies the limit.
#pragma once

#include "../tree/Expression.h"

#include <string>
#include <vector>

namespace ociemu::sql::emit {

struct RownumSplit {
    std::vector<const tree::Expression*> rest; // the other terms
    std::vector<std::string> limits;           // SQLite expressions of the row counts
};

// The WHERE condition's terms with the ROWNUM limits taken out (none for a null condition).
RownumSplit SplitWhere(const tree::Expression* where);
// The limits of one condition as one SQLite expression (the smallest of them).
std::string CombinedLimit(const std::vector<std::string>& limits);

} // namespace ociemu::sql::emit
