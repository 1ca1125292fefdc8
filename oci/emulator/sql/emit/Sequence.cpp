#include "Sequence.h"

#include "../SqlNames.h"
#include "../tree/Sequence.h"

#include <string>

namespace ociemu::sql::emit {
namespace {

std::string NextSql(const SequenceDefinition& d) {
    return d.next ? std::to_string(*d.next) : std::string("NULL");
}

std::string InsertSql(const SequenceDefinition& d) {
    return "INSERT INTO " + SequencesTableSql() + " VALUES (" + QuoteLiteral(d.name) + ", " +
           std::to_string(d.minValue) + ", " + std::to_string(d.maxValue) + ", " +
           std::to_string(d.increment) + ", " + (d.cycle ? "1" : "0") + ", " + (d.order ? "1" : "0") + ", " +
           std::to_string(d.cache) + ", " + NextSql(d) + ", " +
           (d.identityColumn.empty() ? std::string("NULL") : QuoteLiteral(d.identityColumn)) + ", " +
           (d.identityAlways   ? "1"
            : d.identityOnNull ? "2"
                               : "0") +
           ")";
}

std::string UpdateSql(const SequenceDefinition& d) {
    return "UPDATE " + SequencesTableSql() + " SET \"MIN_VALUE\" = " + std::to_string(d.minValue) +
           ", \"MAX_VALUE\" = " + std::to_string(d.maxValue) +
           ", \"INCREMENT_BY\" = " + std::to_string(d.increment) +
           ", \"CYCLE_FLAG\" = " + (d.cycle ? "1" : "0") + ", \"ORDER_FLAG\" = " + (d.order ? "1" : "0") +
           ", \"CACHE_SIZE\" = " + std::to_string(d.cache) + ", \"NEXT_NUMBER\" = " + NextSql(d) +
           " WHERE \"NAME\" = " + QuoteLiteral(d.name);
}

} // namespace

void EmitIdentitySequences(const tree::TableElements& elements, Translation& out) {
    for (const tree::ColumnDefinition& column : elements.columns)
        if (column.identity)
            out.sqlite.push_back(InsertSql(column.identity->definition));
}

std::string DropIdentitySequenceSql(const std::string& storedTable) {
    return "DELETE FROM " + SequencesTableSql() +
           " WHERE \"NAME\" = " + QuoteLiteral(IdentitySequenceName(storedTable));
}

void EmitSequenceDdl(const tree::DdlStatement& statement, Translation& out) {
    switch (statement.kind) {
    case tree::DdlKind::CreateSequence:
        out.sqlite.push_back(InsertSql(tree::As<tree::CreateSequence>(statement).definition));
        return;
    case tree::DdlKind::AlterSequence:
        out.sqlite.push_back(UpdateSql(tree::As<tree::AlterSequence>(statement).definition));
        return;
    case tree::DdlKind::DropSequence:
        out.sqlite.push_back("DELETE FROM " + SequencesTableSql() + " WHERE \"NAME\" = " +
                             QuoteLiteral(tree::As<tree::DropObject>(statement).name.object.stored));
        return;
    case tree::DdlKind::Savepoint: {
        const auto& savepoint = tree::As<tree::SavepointStatement>(statement);
        out.isDdl = false;
        out.savepoint =
            savepoint.rollbackTo ? Translation::Savepoint::RollbackTo : Translation::Savepoint::Set;
        out.savepointName = savepoint.name.stored;
        return;
    }
    default:
        return;
    }
}

} // namespace ociemu::sql::emit
