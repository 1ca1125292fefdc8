// Recursive-descent parsing of Oracle SQL into the nodes of tree/. Each function starts at
// the cursor's position, moves it behind what it read and raises Oracle's syntax error
// (ORA-00900 ... 00936) at the place Oracle gives it.
#pragma once

#include "../tree/Statement.h"
#include "Cursor.h"

namespace ociemu::sql::parse {

// An expression or condition (Oracle's operator precedence, from OR down to unary signs).
tree::ExpressionPtr ParseExpression(Cursor& cursor);
// A query: [WITH ..] blocks and set operators [ORDER BY ..] [OFFSET/FETCH ..] [FOR UPDATE ..].
std::unique_ptr<tree::Query> ParseQuery(Cursor& cursor);
// Oracle's datatype syntax (CAST .. AS type, column definitions): ORA-00902 for an unknown
// type, Oracle's range errors for bad lengths, precisions and scales.
OracleColumnType ParseDatatype(Cursor& cursor);

// The whole statement text (one statement, no terminator).
tree::Statement ParseStatement(std::string_view text);

// Definition statements and the others of tree/Ddl.h: null when the statement at the cursor
// is none of them (its first word is SELECT, INSERT, ...).
std::unique_ptr<tree::DdlStatement> ParseDdlStatement(Cursor& cursor);

} // namespace ociemu::sql::parse
