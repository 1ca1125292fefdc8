// CREATE / ALTER / DROP SEQUENCE and the savepoint statements (SAVEPOINT name, ROLLBACK TO
// [SAVEPOINT] name), as nodes under DdlStatement.
#pragma once

#include "../Sequences.h"
#include "Ddl.h"

#include <cstdint>
#include <optional>

namespace ociemu::sql::tree {

// The options as written; an absent one keeps Oracle's default (CREATE) or the current value
// (ALTER).
struct SequenceOptions {
    std::optional<std::int64_t> startWith, increment;
    std::optional<std::int64_t> minValue, maxValue; // MINVALUE n / MAXVALUE n
    bool noMinValue = false, noMaxValue = false;    // NOMINVALUE / NOMAXVALUE
    std::optional<bool> cycle, order;
    std::optional<std::int64_t> cache; // CACHE n; 0 for NOCACHE
    bool any = false;                  // at least one option was written
};

struct CreateSequence : DdlStatement {
    CreateSequence() : DdlStatement(DdlKind::CreateSequence) {}
    ObjectName sequence;
    SequenceOptions options;
    SequenceDefinition definition; // filled by analysis: the options with Oracle's defaults
};

struct AlterSequence : DdlStatement {
    AlterSequence() : DdlStatement(DdlKind::AlterSequence) {}
    ObjectName sequence;
    SequenceOptions options;
    SequenceDefinition definition; // filled by analysis: the sequence as it becomes
};

// GENERATED [ALWAYS | BY DEFAULT] AS IDENTITY [(options)] of a column.
struct IdentityClause {
    bool always = true;
    bool onNull = false; // BY DEFAULT ON NULL
    SequenceOptions options;
    SequenceDefinition definition; // filled by analysis: the column's sequence
};

// SAVEPOINT name / ROLLBACK [WORK] TO [SAVEPOINT] name.
struct SavepointStatement : DdlStatement {
    explicit SavepointStatement(bool rollbackTo) : DdlStatement(DdlKind::Savepoint), rollbackTo(rollbackTo) {}
    const bool rollbackTo;
    Name name;
};

} // namespace ociemu::sql::tree
