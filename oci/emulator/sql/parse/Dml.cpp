// INSERT, UPDATE and DELETE.
#include "../FrontEndError.h"
#include "Internal.h"

namespace ociemu::sql::parse {
namespace {

using sqllexer::TokenKind;
using namespace tree;

DmlTarget Target(Cursor& c) {
    DmlTarget target;
    if (c.IsOperator("("))
        Raise(kOraUnimplemented); // changes through a subquery
    target.table = ParseObjectName(c, kOraInvalidTableName);
    if (c.IsOperator("@"))
        Raise(kOraUnimplemented);
    if (c.IsWord("PARTITION") && c.IsOperator("(", 1))
        Raise(kOraUnimplemented);
    target.alias = ParseOptionalAlias(c);
    return target;
}

bool AtReturning(const Cursor& c) {
    return c.IsWord("RETURNING") || c.IsWord("RETURN");
}

std::optional<Returning> ReturningClause(Cursor& c) {
    if (!AtReturning(c))
        return std::nullopt;
    c.Take();
    Returning returning;
    returning.expressions = ParseExpressionList(c);
    if (c.IsWord("BULK") && c.IsWord("COLLECT", 1))
        Raise(kOraUnimplemented);
    c.ExpectWord("INTO", kOraMissingInto);
    do {
        if (!c.Is(TokenKind::Placeholder))
            c.Fail(kOraBadBindName);
        OutBind bind;
        bind.name = sqllexer::PlaceholderName(c.Raw());
        c.Take();
        bind.number = c.PlaceholderNumber(bind.name);
        returning.into.push_back(std::move(bind));
    } while (c.AcceptOperator(","));
    if (returning.expressions.size() > returning.into.size())
        Raise(kOraNotEnoughValues);
    if (returning.expressions.size() < returning.into.size())
        Raise(kOraTooManyValues);
    return returning;
}

// An expression, or DEFAULT (a null entry).
ExpressionPtr ValueOrDefault(Cursor& c) {
    if (c.AcceptWord("DEFAULT"))
        return nullptr;
    return ParseExpression(c);
}

std::vector<Name> ColumnList(Cursor& c) {
    std::vector<Name> columns;
    c.ExpectOperator("(", kOraMissingLeftParen);
    do {
        Name column = c.TakeIdentifier(kOraInvalidIdentifier);
        // t.c: the qualifier names the table being changed
        while (c.AcceptOperator("."))
            column = c.TakeIdentifier(kOraInvalidIdentifier);
        columns.push_back(std::move(column));
    } while (c.AcceptOperator(","));
    c.ExpectOperator(")", kOraMissingRightParen);
    return columns;
}

} // namespace

std::unique_ptr<Insert> ParseInsert(Cursor& c) {
    c.Take(); // INSERT
    if (c.IsWord("ALL") || c.IsWord("FIRST"))
        Raise(kOraUnimplemented); // multi-table inserts
    c.ExpectWord("INTO", kOraMissingInto);
    auto insert = std::make_unique<Insert>();
    insert->target = Target(c);
    if (c.IsOperator("(") && !StartsQuery(c, 1))
        insert->columns = ColumnList(c);
    if (c.AcceptWord("VALUES")) {
        c.ExpectOperator("(", kOraMissingLeftParen);
        do {
            insert->values.push_back(ValueOrDefault(c));
            if (!c.IsOperator(",") && !c.IsOperator(")"))
                c.Fail(kOraMissingComma);
        } while (c.AcceptOperator(","));
        c.ExpectOperator(")", kOraMissingRightParen);
        insert->returning = ReturningClause(c);
    } else if (StartsQuery(c)) {
        insert->query = ParseQuery(c);
    } else {
        c.Fail(kOraMissingValues);
    }
    return insert;
}

std::unique_ptr<Update> ParseUpdate(Cursor& c) {
    c.Take(); // UPDATE
    auto update = std::make_unique<Update>();
    update->target = Target(c);
    c.ExpectWord("SET", kOraMissingSet);
    do {
        Assignment assignment;
        if (c.IsOperator("(")) {
            assignment.columns = ColumnList(c);
            c.ExpectOperator("=", kOraMissingEqual);
            if (!c.IsOperator("(") || !StartsQuery(c, 1))
                c.Fail(kOraMissingLeftParen);
            auto sub = std::make_unique<Subquery>();
            sub->offset = c.Offset();
            sub->query = ParseBracketedQuery(c);
            sub->end = c.EndOfTaken();
            assignment.value = std::move(sub);
        } else {
            Name column = c.TakeIdentifier(kOraInvalidIdentifier);
            while (c.AcceptOperator("."))
                column = c.TakeIdentifier(kOraInvalidIdentifier);
            assignment.columns.push_back(std::move(column));
            c.ExpectOperator("=", kOraMissingEqual);
            assignment.value = ValueOrDefault(c);
        }
        update->assignments.push_back(std::move(assignment));
    } while (c.AcceptOperator(","));
    if (c.AcceptWord("WHERE"))
        update->where = ParseExpression(c);
    update->returning = ReturningClause(c);
    return update;
}

std::unique_ptr<Delete> ParseDelete(Cursor& c) {
    c.Take(); // DELETE
    c.AcceptWord("FROM");
    auto del = std::make_unique<Delete>();
    del->target = Target(c);
    if (c.AcceptWord("WHERE"))
        del->where = ParseExpression(c);
    del->returning = ReturningClause(c);
    return del;
}

} // namespace ociemu::sql::parse
