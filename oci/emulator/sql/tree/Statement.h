// One parsed statement: a query, a DML statement, or one of the statements of tree/Ddl.h
// (definitions, locks, sessions, transaction control).
#pragma once

#include "Dml.h"
#include "Merge.h"

#include <memory>
#include <string>
#include <vector>

namespace ociemu::sql::tree {

struct DdlStatement; // tree/Ddl.h

struct Statement {
    enum class Kind { Query, Insert, Update, Delete, Merge, Ddl } kind = Kind::Query;
    std::unique_ptr<Query> query;
    std::unique_ptr<Insert> insert;
    std::unique_ptr<Update> update;
    std::unique_ptr<Delete> del;
    std::unique_ptr<Merge> merge;
    std::unique_ptr<DdlStatement> ddl;

    std::vector<std::string> parameters; // placeholder names by first appearance (Bind::number - 1)
    bool drawsSequence = false;          // filled by analysis: a NEXTVAL is drawn (analysis/Sequences.h)

    Statement();
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
};

} // namespace ociemu::sql::tree
