#include "Ddl.h"

#include "../FrontEndError.h"

#include <algorithm>

namespace ociemu::sql::analysis {
namespace {

using Kind = OracleColumnType::Kind;

tree::ColumnDefinition* FindColumn(tree::TableElements& elements, const tree::Name& name) {
    auto column = std::find_if(elements.columns.begin(), elements.columns.end(),
                               [&](const tree::ColumnDefinition& c) { return c.name == name; });
    return column == elements.columns.end() ? nullptr : &*column;
}

void CheckDistinctColumns(const tree::TableElements& elements) {
    for (auto c = elements.columns.begin(); c != elements.columns.end(); ++c)
        for (auto earlier = elements.columns.begin(); earlier != c; ++earlier)
            if (earlier->name == c->name)
                Raise(kOraDuplicateColumn);
}

void CheckOnePrimaryKey(const tree::TableElements& elements) {
    int primaryKeys = 0;
    for (const tree::ColumnDefinition& column : elements.columns)
        primaryKeys += static_cast<int>(std::count_if(
            column.keys.begin(), column.keys.end(), [](const tree::KeyConstraint& k) { return k.primary; }));
    primaryKeys += static_cast<int>(std::count_if(elements.keys.begin(), elements.keys.end(),
                                                  [](const tree::KeyConstraint& k) { return k.primary; }));
    if (primaryKeys > 1)
        Raise(kOraOnePrimaryKey);
}

// A table key names columns of the table; the columns of a primary key never hold NULL.
void ResolveTableKeys(tree::TableElements& elements) {
    for (const tree::KeyConstraint& key : elements.keys) {
        for (const tree::Name& name : key.columns) {
            tree::ColumnDefinition* column = FindColumn(elements, name);
            if (!column)
                RaiseInvalidIdentifier(name.stored);
            column->notNull = column->notNull || key.primary;
        }
    }
}

void AnalyseCreateTable(tree::CreateTable& create) {
    if (create.elements.columns.empty())
        Raise(kOraInvalidIdentifier, ": invalid identifier");
    CheckDistinctColumns(create.elements);
    CheckOnePrimaryKey(create.elements);
    ResolveTableKeys(create.elements);
    for (const tree::Name& name : create.lobStorageColumns) {
        const tree::ColumnDefinition* column = FindColumn(create.elements, name);
        if (!column || (column->type.kind != Kind::Blob && column->type.kind != Kind::Clob))
            RaiseInvalidIdentifier(name.stored);
    }
}

// ALTER TABLE .. ADD takes columns (with named keys) and named keys; the rest is not
// implemented.
void AnalyseAlterTableAdd(tree::AlterTableAdd& add) {
    if (!add.elements.checks.empty())
        Raise(kOraUnimplemented);
    for (const tree::KeyConstraint& key : add.elements.keys)
        if (key.name.empty())
            Raise(kOraUnimplemented);
    for (const tree::ColumnDefinition& column : add.elements.columns) {
        if (!column.checks.empty())
            Raise(kOraUnimplemented);
        for (const tree::KeyConstraint& key : column.keys)
            if (key.name.empty())
                Raise(kOraUnimplemented);
    }
    CheckDistinctColumns(add.elements);
}

} // namespace

void AnalyseDdl(tree::DdlStatement& statement) {
    switch (statement.kind) {
    case tree::DdlKind::CreateTable:
        return AnalyseCreateTable(tree::As<tree::CreateTable>(statement));
    case tree::DdlKind::AlterTableAdd:
        return AnalyseAlterTableAdd(tree::As<tree::AlterTableAdd>(statement));
    default:
        return;
    }
}

} // namespace ociemu::sql::analysis
