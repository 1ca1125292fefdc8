#include "Describe.h"

#include "Statement.h"

#include <sqlite3.h>

namespace ociemu {
namespace {

void Number(sql::ColumnDescription& d) {
    d.dataType = SQLT_NUM;
    d.dataSize = 22;
    d.precision = 0;
    d.scale = -127;
    d.oracleTypeName = "NUMBER";
}

// An expression has no declared type: numbers are NUMBER, a string literal is CHAR of its length,
// other text VARCHAR2(4000), bytes a BLOB.
void InferFromValue(sqlite3_value* sample, const std::string& name, sql::ColumnDescription& d) {
    int type = sample ? sqlite3_value_type(sample) : SQLITE_NULL;
    d = sql::ColumnDescription{};
    d.nullable = true;
    switch (type) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        Number(d);
        return;
    case SQLITE_BLOB:
        d.dataType = SQLT_BLOB;
        d.dataSize = 4000;
        d.oracleTypeName = "BLOB";
        return;
    case SQLITE_TEXT:
        if (!name.empty() && name.front() == '\'') {
            int bytes = sqlite3_value_bytes(sample);
            d.dataType = SQLT_AFC;
            d.dataSize = static_cast<unsigned short>(bytes > 0 ? bytes : 1);
            d.charSize = d.dataSize;
            d.oracleTypeName = "CHAR";
            return;
        }
        [[fallthrough]];
    default:
        d.dataType = SQLT_CHR;
        d.dataSize = 4000;
        d.charSize = 4000;
        d.oracleTypeName = "VARCHAR2";
        return;
    }
}

} // namespace

bool NeedsSampleValue(sqlite3_stmt* stmt, int i, const sql::SelectColumn* analysed) {
    if (analysed != nullptr && analysed->typeKnown)
        return false;
    sql::ColumnDescription ignored;
    const char* declared = sqlite3_column_decltype(stmt, i);
    return declared == nullptr || !sql::DescribeDeclaredType(declared, ignored);
}

ColumnInfo DescribeResultColumn(sqlite3_stmt* stmt, int i, const sql::SelectColumn* analysed,
                                sqlite3_value* sample) {
    ColumnInfo info;
    const char* name = sqlite3_column_name(stmt, i);
    info.name = analysed != nullptr ? analysed->name : name ? name : "";
    const char* declared = sqlite3_column_decltype(stmt, i);
    if (analysed != nullptr && analysed->typeKnown)
        info.type = analysed->type;
    else if (declared == nullptr || !sql::DescribeDeclaredType(declared, info.type))
        InferFromValue(sample, info.name, info.type);
    const char* table = sqlite3_column_table_name(stmt, i);
    const char* column = sqlite3_column_origin_name(stmt, i);
    if (table && column) {
        info.table = table;
        info.column = column;
        // NOT NULL is a property of the table's column, not of its declared type.
        int notNull = 0;
        if (sqlite3_table_column_metadata(sqlite3_db_handle(stmt), sqlite3_column_database_name(stmt, i),
                                          table, column, nullptr, nullptr, &notNull, nullptr,
                                          nullptr) == SQLITE_OK)
            info.type.nullable = notNull == 0;
    }
    info.name = sql::ShownName(info.name);
    return info;
}

ParamDescriptor::ParamDescriptor(Statement* owner, ColumnInfo info)
    : Handle(kType, owner->Env()), owner_(owner), info_(std::move(info)) {}

} // namespace ociemu
