// What the parser's units share: the pieces of the grammar that appear in more than one
// kind of statement.
#pragma once

#include "Parser.h"

namespace ociemu::sql::parse {

// A query starts at the cursor (SELECT, WITH, or brackets around one).
bool StartsQuery(const Cursor& cursor, std::size_t ahead = 0);
// expr [ASC | DESC] [NULLS FIRST | LAST], separated by commas.
std::vector<tree::OrderItem> ParseOrderByList(Cursor& cursor);
// A comma-separated list of expressions.
tree::ExpressionList ParseExpressionList(Cursor& cursor);
// ( query ): the brackets included; ORA-00907 when the query does not end at ')'.
std::unique_ptr<tree::Query> ParseBracketedQuery(Cursor& cursor);
// A query that may end with FOR UPDATE (the statement's own query).
std::unique_ptr<tree::Query> ParseTopQuery(Cursor& cursor);
// [schema.]name of a table, view or other object: ORA-00903 when it is no name.
tree::ObjectName ParseObjectName(Cursor& cursor, int code);
// WITHIN GROUP (ORDER BY ..), at WITHIN: the order in the window's orderBy.
std::unique_ptr<tree::Window> ParseWithinGroup(Cursor& cursor);
// An alias: an identifier that is not a reserved word (none when the next word is one).
std::optional<tree::Name> ParseOptionalAlias(Cursor& cursor);

} // namespace ociemu::sql::parse

namespace ociemu::sql::parse {

// Each starts at the statement's first word.
std::unique_ptr<tree::Insert> ParseInsert(Cursor& cursor);
std::unique_ptr<tree::Update> ParseUpdate(Cursor& cursor);
std::unique_ptr<tree::Delete> ParseDelete(Cursor& cursor);
std::unique_ptr<tree::Merge> ParseMerge(Cursor& cursor);

} // namespace ociemu::sql::parse
