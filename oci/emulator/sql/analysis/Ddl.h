// Analysis of the definition statements: the rules Oracle checks on a definition itself (one
// primary key, no column twice, constraints over columns of the table, what ALTER TABLE .. ADD
// may add) and against the dictionary (the table and columns named exist, no index on a LOB),
// and the analysis of the expressions and queries they hold.
#pragma once

#include "../tree/Ddl.h"
#include "Catalog.h"

namespace ociemu::sql::analysis {

void AnalyzeDdl(tree::DdlStatement& statement, Catalog& catalog);

} // namespace ociemu::sql::analysis
