// Definition statements (tables, indexes, views, users), locks, sessions and transaction
// control. A placeholder: its nodes are defined with the parsing of those statements.
#pragma once

namespace ociemu::sql::tree {

struct DdlStatement {
    virtual ~DdlStatement() = default;
};

} // namespace ociemu::sql::tree
