// MERGE INTO target USING source ON (condition) with its WHEN MATCHED and WHEN NOT MATCHED
// clauses, each at most once, in either order.
#include "../FrontEndError.h"
#include "Internal.h"

namespace ociemu::sql::parse {
namespace {

using namespace tree;

std::optional<Name> AliasBefore(Cursor& c, std::string_view nextWord) {
    if (c.IsWord(nextWord))
        return std::nullopt;
    return ParseOptionalAlias(c);
}

DmlTarget MergeTarget(Cursor& c) {
    DmlTarget target;
    if (c.IsOperator("("))
        Raise(kOraUnimplemented); // merging into a subquery
    target.table = ParseObjectName(c, kOraInvalidTableName);
    if (c.IsOperator("@"))
        Raise(kOraUnimplemented);
    target.alias = AliasBefore(c, "USING");
    return target;
}

FromItemPtr MergeSource(Cursor& c) {
    auto source = std::make_unique<FromItem>();
    source->offset = c.Offset();
    if (c.IsOperator("(")) {
        if (!StartsQuery(c, 1))
            c.Fail(kOraMissingSelect);
        source->kind = FromItem::Kind::Subquery;
        source->subquery = ParseBracketedQuery(c);
    } else {
        source->table = ParseObjectName(c, kOraInvalidTableName);
        if (c.IsOperator("@"))
            Raise(kOraUnimplemented);
    }
    source->alias = AliasBefore(c, "ON");
    return source;
}

Name ColumnName(Cursor& c) {
    Name column = c.TakeIdentifier(kOraInvalidIdentifier);
    while (c.AcceptOperator(".")) // t.c: the qualifier names the target
        column = c.TakeIdentifier(kOraInvalidIdentifier);
    return column;
}

ExpressionPtr ValueOrDefault(Cursor& c) {
    if (c.AcceptWord("DEFAULT"))
        return nullptr;
    return ParseExpression(c);
}

MergeUpdate UpdateClause(Cursor& c) {
    c.ExpectWord("UPDATE", kOraMissingKeyword);
    c.ExpectWord("SET", kOraMissingSet);
    MergeUpdate update;
    do {
        Assignment assignment;
        assignment.columns.push_back(ColumnName(c));
        c.ExpectOperator("=", kOraMissingEqual);
        assignment.value = ValueOrDefault(c);
        update.assignments.push_back(std::move(assignment));
    } while (c.AcceptOperator(","));
    if (c.AcceptWord("WHERE"))
        update.where = ParseExpression(c);
    if (c.AcceptWord("DELETE")) {
        c.ExpectWord("WHERE", kOraMissingKeyword);
        update.deleteWhere = ParseExpression(c);
    }
    return update;
}

MergeInsert InsertClause(Cursor& c) {
    c.ExpectWord("INSERT", kOraMissingKeyword);
    MergeInsert insert;
    if (c.AcceptOperator("(")) {
        do
            insert.columns.push_back(ColumnName(c));
        while (c.AcceptOperator(","));
        c.ExpectOperator(")", kOraMissingRightParen);
    }
    c.ExpectWord("VALUES", kOraMissingValues);
    c.ExpectOperator("(", kOraMissingLeftParen);
    do {
        insert.values.push_back(ValueOrDefault(c));
        if (!c.IsOperator(",") && !c.IsOperator(")"))
            c.Fail(kOraMissingComma);
    } while (c.AcceptOperator(","));
    c.ExpectOperator(")", kOraMissingRightParen);
    if (c.AcceptWord("WHERE"))
        insert.where = ParseExpression(c);
    return insert;
}

} // namespace

std::unique_ptr<Merge> ParseMerge(Cursor& c) {
    c.Take(); // MERGE
    c.ExpectWord("INTO", kOraMissingInto);
    auto merge = std::make_unique<Merge>();
    merge->target = MergeTarget(c);
    c.ExpectWord("USING", kOraMissingKeyword);
    merge->source = MergeSource(c);
    c.ExpectWord("ON", kOraMissingOn);
    c.ExpectOperator("(", kOraMissingLeftParen);
    merge->on = ParseExpression(c);
    c.ExpectOperator(")", kOraMissingRightParen);
    while (c.IsWord("WHEN")) {
        c.Take();
        const bool matched = !c.AcceptWord("NOT");
        c.ExpectWord("MATCHED", kOraMissingKeyword);
        c.ExpectWord("THEN", kOraMissingKeyword);
        if (matched && !merge->update)
            merge->update = UpdateClause(c);
        else if (!matched && !merge->insert)
            merge->insert = InsertClause(c);
        else
            c.Fail(kOraNotProperlyEnded);
    }
    if (!merge->update && !merge->insert)
        c.Fail(kOraMissingKeyword);
    if (c.IsWord("LOG") && c.IsWord("ERRORS", 1))
        Raise(kOraUnimplemented);
    return merge;
}

} // namespace ociemu::sql::parse
