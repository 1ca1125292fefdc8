// Analysis of MERGE: the target and the source in one scope for the ON condition, the SET values
// and the WHERE conditions, the source alone for the inserted values; Oracle's MERGE rules
// (ORA-38104 for a column of the ON condition that SET changes).
#pragma once

#include "../tree/Merge.h"
#include "Catalog.h"

namespace ociemu::sql::analysis {

void AnalyzeMerge(tree::Merge& merge, Catalog& catalog);

} // namespace ociemu::sql::analysis
