// The definitions' side of the constraint bookkeeping (see Constraints.h of the SQL code): the
// key each constraint is recorded under (a CHECK's SQLite name), the statements that record a
// definition's constraints, the triggers that name a foreign key a child row violates, and the
// statements that forget the constraints of a dropped table or column.
#pragma once

#include "../tree/Ddl.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ociemu::sql::emit {

// The key of the `n`-th constraint of kind `letter` written with a column (`column`, its SQLite
// name) or with the table (`column` empty), or of the constraint named `name`.
std::string ConstraintKey(const std::string& table, const std::string& column, char letter, std::size_t n,
                          const tree::Name& name);

// Run after the definition of `table` (CREATE TABLE, or ALTER TABLE .. ADD of `elements`).
std::vector<std::string> RecordConstraints(const tree::TableElements& elements, const std::string& table);

std::string ForgetConstraints(const std::string& table);
std::string ForgetColumnConstraints(const std::string& table, const std::string& column);

} // namespace ociemu::sql::emit
