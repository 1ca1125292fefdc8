// SampleSchema: the small schema of the demo database, built through the SQL generator and the
// statement interface like any host would build its own: two tables that between them use
// every column type, two indexes, and a few rows with NULLs, CLOB texts and BLOB bytes. The LOB
// contents are written through the locators that the generator's RETURNING clause hands back,
// inside one transaction that is committed at the end.
#pragma once

#include "dbwrapper/CDatabase.h"
#include "dbwrapper/CSQLGenerator.h"

namespace dbsh {

// On a connected, empty database; throws what the module throws.
void BuildSampleSchema(CDatabase& database, CSQLGenerator& generator);

} // namespace dbsh
