// The parent key of a foreign key written without its columns (REFERENCES t): the parent's
// primary key, of the table being defined when it refers to itself.
#pragma once

#include "../tree/Ddl.h"
#include "Catalog.h"

namespace ociemu::sql::analysis {

// Fills in the parent columns of each such foreign key of `elements` (of `table`); ORA-02268
// when the parent has no primary key, ORA-00942 when there is no parent.
void DefaultParentKeys(tree::TableElements& elements, const tree::ObjectName& table, Catalog& catalog);

} // namespace ociemu::sql::analysis
