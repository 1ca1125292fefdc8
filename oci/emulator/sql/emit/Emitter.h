// Emission of SQLite text from an analysed statement, with Oracle's meaning kept where SQLite
// differs: ROWNUM counted before grouping and sorting, NULLs sorted as the largest values, DUAL,
// MINUS, lazy DECODE/NVL2/COALESCE as CASE, exact division, date arithmetic and Oracle's
// implicit conversions through the emulator's SQL functions, RETURNING and FOR UPDATE as the
// OCI layer carries them out. Fills the typed Translation record.
#pragma once

#include "../Translator.h"
#include "../tree/Statement.h"

#include <string>

namespace ociemu::sql::emit {

void EmitStatement(const tree::Statement& statement, Translation& out);
// A query or an expression alone (a view's query, a column's DEFAULT or CHECK).
std::string EmitQuery(const tree::Query& query);
std::string EmitExpression(const tree::Expression& expression);

} // namespace ociemu::sql::emit
