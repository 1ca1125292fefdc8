// Emission of the definition statements, locks, session settings and transaction control:
// the SQLite statements that carry one out, in order, and what the OCI side must do around
// them (commit before and after, take the write lock, change an account).
#pragma once

#include "../Translator.h"
#include "../tree/Ddl.h"

namespace ociemu::sql::emit {

void EmitDdl(const tree::DdlStatement& statement, Translation& out);

} // namespace ociemu::sql::emit
