// Describe of a select-list column: Oracle's type, size, precision and scale, taken from the type
// the SQL front-end gave the column or its expression, else from its first value.
// ParamDescriptor is the descriptor OCIParamGet hands out for one column.
#pragma once

#include "Handles.h"
#include "sql/Translator.h"

#include <string>

struct sqlite3_stmt;
struct sqlite3_value;

namespace ociemu {

class Statement;

struct ColumnInfo {
    std::string name;
    sql::ColumnDescription type;
    std::string table, column; // where the value comes from, when it is a plain column
};

// Column i of stmt. analysed: what the SQL front-end tells of the select-list column (its name, and
// its type when known; null: nothing); sample: a value of the column that is not NULL, if one was seen.
ColumnInfo DescribeResultColumn(sqlite3_stmt* stmt, int i, const sql::SelectColumn* analysed,
                                sqlite3_value* sample);

// Whether describe of column i needs a value of it to tell its type.
bool NeedsSampleValue(sqlite3_stmt* stmt, int i, const sql::SelectColumn* analysed);

class ParamDescriptor : public Handle {
public:
    static constexpr ub4 kType = OCI_DTYPE_PARAM;
    ParamDescriptor(Statement* owner, ColumnInfo info);
    Statement* Owner() const { return owner_; }
    const ColumnInfo& Info() const { return info_; }

private:
    Statement* owner_;
    ColumnInfo info_;
};

} // namespace ociemu
