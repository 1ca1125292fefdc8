// The SQLite statements of CREATE / ALTER / DROP SEQUENCE (rows of the emulator's sequence
// table) and the Translation of the savepoint statements, which the OCI side carries out.
#pragma once

#include "../Translator.h"
#include "../tree/Ddl.h"

namespace ociemu::sql::emit {

void EmitSequenceDdl(const tree::DdlStatement& statement, Translation& out);
// The sequences of the identity columns of a new table, and the removal of a dropped table's.
void EmitIdentitySequences(const tree::TableElements& elements, Translation& out);
std::string DropIdentitySequenceSql(const std::string& storedTable);

} // namespace ociemu::sql::emit
