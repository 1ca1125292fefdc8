// Translation of Oracle queries: WITH, set operations (MINUS becomes EXCEPT), DUAL,
// ROWNUM limits with Oracle's meaning (rows are counted as they pass the WHERE clause,
// before grouping and sorting), Oracle's placement of NULLs in ORDER BY, FETCH FIRST and
// FOR UPDATE. Also the ROWNUM limit of UPDATE and DELETE conditions.
#pragma once

#include "Expressions.h"

#include <string>
#include <utility>
#include <vector>

namespace ociemu::sql {

struct QueryInfo {
    bool forUpdate = false;
    bool noWait = false; // FOR UPDATE ... NOWAIT
    int hiddenColumns = 0;
    std::string targetTable;
    std::vector<std::string> selectListTypes;
};

// The statement's outermost query in [begin, end).
std::string TranslateTopQuery(const Statement& s, int begin, int end, QueryInfo& info);

// A WHERE condition split into its top-level AND terms, with the ROWNUM limits taken out.
struct RownumCondition {
    std::vector<std::pair<int, int>> conjuncts; // the remaining terms
    bool hasLimit = false;
    std::string limit; // SQLite expression of the number of rows
};
RownumCondition SplitRownumCondition(const Statement& s, int begin, int end);
// The remaining terms joined with AND, empty when there are none.
std::string ConjunctsText(ExpressionWriter& writer, const RownumCondition& condition);

} // namespace ociemu::sql
