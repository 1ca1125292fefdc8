// INSERT, UPDATE and DELETE with their RETURNING .. INTO clause.
#pragma once

#include "Query.h"

namespace ociemu::sql::tree {

// A placeholder that receives a value (RETURNING .. INTO :x).
struct OutBind {
    std::string name; // upper-cased, without the colon
    int number = 0;   // 1-based, by first appearance in the statement
};

struct Returning {
    ExpressionList expressions; // RETURNING a, b
    std::vector<OutBind> into;  // INTO :x, :y
};

// The table a DML statement changes.
struct DmlTarget {
    ObjectName table;
    std::optional<Name> alias;
};

struct Insert {
    DmlTarget target;
    std::vector<Name> columns;         // (c1, c2); empty: every column
    std::vector<ExpressionPtr> values; // VALUES (..); a null entry is DEFAULT
    std::unique_ptr<Query> query;      // INSERT .. SELECT
    std::optional<Returning> returning;
};

struct Assignment {
    std::string defaultSql;    // filled by analysis: the column's DEFAULT as SQLite text, for SET c = DEFAULT
    std::vector<Name> columns; // SET c = v, or SET (c1, c2) = (subquery)
    ExpressionPtr value;       // null is DEFAULT
};

struct Update {
    DmlTarget target;
    std::vector<Assignment> assignments;
    ExpressionPtr where;
    std::optional<Returning> returning;
};

struct Delete {
    DmlTarget target;
    ExpressionPtr where;
    std::optional<Returning> returning;
};

} // namespace ociemu::sql::tree
