// The parser's entry points for the statements of tree/Sequence.h; each starts behind the
// words that chose it (CREATE SEQUENCE, ALTER SEQUENCE, SAVEPOINT, ROLLBACK [WORK] TO).
#pragma once

#include "../tree/Sequence.h"
#include "Cursor.h"

#include <memory>

namespace ociemu::sql::parse {

std::unique_ptr<tree::DdlStatement> ParseCreateSequence(Cursor& cursor);
std::unique_ptr<tree::DdlStatement> ParseAlterSequence(Cursor& cursor);
std::unique_ptr<tree::DdlStatement> ParseDropSequence(Cursor& cursor);
// GENERATED .. AS IDENTITY [(options)], from the word GENERATED.
std::shared_ptr<tree::IdentityClause> ParseIdentityClause(Cursor& cursor);
std::unique_ptr<tree::DdlStatement> ParseSavepoint(Cursor& cursor);
std::unique_ptr<tree::DdlStatement> ParseRollbackTo(Cursor& cursor);

} // namespace ociemu::sql::parse
