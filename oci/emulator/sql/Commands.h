// Translation of the statements other than queries. Each function fills the Translation
// of a statement whose first word it handles, or throws TranslationError.
#pragma once

#include "Statement.h"

namespace ociemu::sql {

bool LegacyTranslate(std::string_view oracleSql, Translation& out, SqlError& error);

void TranslateInsert(const Statement& s, Translation& out);
void TranslateUpdate(const Statement& s, Translation& out);
void TranslateDelete(const Statement& s, Translation& out);

void TranslateCreate(const Statement& s, Translation& out);
void TranslateAlter(const Statement& s, Translation& out);
void TranslateDrop(const Statement& s, Translation& out);
void TranslateTruncate(const Statement& s, Translation& out);
void TranslateLock(const Statement& s, Translation& out);

// A table named in a statement: schema qualifier dropped (one schema per database).
struct TableName {
    std::string stored;   // the name as stored: unquoted names upper-cased
    std::string rendered; // how translated SQL names it
};
// Reads [schema.]table at i, moves i behind it; Oracle's errors for a name that cannot be one.
TableName ReadTableName(const Statement& s, int& i, int end);

} // namespace ociemu::sql
