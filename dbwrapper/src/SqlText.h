// SqlText: what tracing needs to know of a statement's text. The kind of statement decides
// whether the tracing proxy may ask for a row count after an execution; the redaction keeps the
// passwords of account statements (IDENTIFIED BY ...) out of every trace, the module's own and
// the proxy's.
#pragma once

#include "Quillon400/SWCharString.h"

enum class SqlKind {
    Query, // SELECT or WITH: its rows are counted while they are fetched
    Dml,   // INSERT, UPDATE, DELETE, MERGE: the client library knows the rows it touched
    Other, // DDL, PL/SQL blocks, anything else
};

// The kind named by the first keyword, after blanks, comments and opening parentheses.
SqlKind ClassifySql(const SWCharString& sql);

// The text with the password after every "IDENTIFIED BY" (the hash after "IDENTIFIED BY VALUES",
// and the old password after a "REPLACE" that follows) replaced by "***", whatever comments and
// blanks stand between the words; literals, comments and all other text are kept as they are.
SWCharString RedactSecrets(const SWCharString& sql);
