// Analysis of the definition statements: the rules Oracle checks on a definition itself,
// before it looks at the database (one primary key, no column twice, constraints over columns
// of the table, what ALTER TABLE .. ADD may add).
#pragma once

#include "../tree/Ddl.h"

namespace ociemu::sql::analysis {

void AnalyseDdl(tree::DdlStatement& statement);

} // namespace ociemu::sql::analysis
