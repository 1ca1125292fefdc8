// Emission of MERGE as SQLite statements run in order inside one savepoint.
#pragma once

#include "../Translator.h"
#include "../tree/Merge.h"

namespace ociemu::sql::emit {

void EmitMerge(const tree::Merge& merge, Translation& out);

} // namespace ociemu::sql::emit
