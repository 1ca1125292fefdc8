// The rules on a query block's expressions that compare expressions with one another: in a
// grouped block every column outside an aggregate stands inside a GROUP BY expression
// (ORA-00979, ORA-00937), and after DISTINCT the ORDER BY names only what is selected
// (ORA-01791). Expressions compare as GROUP BY compares them: the same columns (as analysis
// resolved them), literals, operators and calls.
#pragma once

#include "../tree/Query.h"

#include <vector>

namespace ociemu::sql::analysis {

bool SameExpression(const tree::Expression& a, const tree::Expression& b);
bool SameOptional(const tree::ExpressionPtr& a, const tree::ExpressionPtr& b);
bool SameList(const tree::ExpressionList& a, const tree::ExpressionList& b);

// e is made only of GROUP BY expressions, aggregates, constants and outer columns.
bool IsGrouped(const tree::Expression& e, const tree::ExpressionList& groupBy);
// Raises ORA-00937 / ORA-00979 for a select-list item, HAVING or ORDER BY item that is not.
void CheckGrouping(const tree::QueryBlock& b, const std::vector<tree::OrderItem>* orderBy);

// e is an alias, an expression of the select list, or made only of those and constants.
bool IsSelected(const tree::Expression& e, const tree::QueryBlock& b);
// A column of the block's own tables appears in e outside the select list's expressions.
bool ContainsColumn(const tree::Expression& e, const tree::QueryBlock& b);
// An ORDER BY name that analysis resolved to a select-list alias (unqualified).
bool IsSelectAlias(const tree::ColumnRef& ref);

} // namespace ociemu::sql::analysis
