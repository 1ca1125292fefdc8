// Emission of LISTAGG .. WITHIN GROUP: a call of the emulator's ordered aggregate
// OCIEMU$LISTAGG(value, delimiter, key1, flags1, key2, flags2, ..), flags 1 for descending and
// 2 for NULLs first (Oracle's default: first when descending).
#pragma once

#include "../tree/Expression.h"

#include <string>

namespace ociemu::sql::emit {

std::string ListaggText(const tree::Call& call);

} // namespace ociemu::sql::emit
