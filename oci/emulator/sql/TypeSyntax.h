// Reading an Oracle data type from the tokens of a statement (column definitions, CAST),
// with Oracle's errors for a type it does not know or a size out of range.
#pragma once

#include "ColumnTypes.h"
#include "Statement.h"

namespace ociemu::sql {

// Reads the type starting at i and moves i behind it. Throws ORA-00902 for an unknown type
// and Oracle's range errors for bad lengths, precisions and scales.
OracleColumnType ReadOracleType(const Statement& s, int& i, int end);

} // namespace ociemu::sql
