// LISTAGG(value [, delimiter]) WITHIN GROUP (ORDER BY ..) as an aggregate: the values of a group
// as one VARCHAR2(4000), in the order asked for, NULLs left out.
#pragma once

#include "../tree/Expression.h"

namespace ociemu::sql::analysis {

// The call's type and its arguments' conversions (its arguments and order keys analysed);
// ORA-02000 without WITHIN GROUP, ORA-00909 for a wrong count; what the emulator does not carry
// (the analytic form, DISTINCT, WITHIN GROUP of another function) is ORA-03001.
void TypeListagg(tree::Call& call);

} // namespace ociemu::sql::analysis
