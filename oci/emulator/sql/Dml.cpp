// INSERT, UPDATE and DELETE, with RETURNING ... INTO and ROWNUM limits.
#include "Commands.h"

#include "Expressions.h"
#include "Queries.h"

#include "oci.h"

namespace ociemu::sql {
namespace {

struct Alias {
    std::string rendered; // empty when the statement gives none
};

Alias ReadAlias(const Statement& s, int& i, int end) {
    Alias alias;
    if (i < end && IsIdentifierToken(s.at(i)) &&
        !(s.at(i).kind == TokenKind::Word && IsClauseKeyword(s.at(i).text))) {
        alias.rendered = RenderName(s.at(i));
        ++i;
    }
    return alias;
}

int FindReturning(const Statement& s, int begin, int end) {
    int r = s.FindWord(begin, end, "RETURNING");
    return r >= 0 ? r : s.FindWord(begin, end, "RETURN");
}

// RETURNING c1, c2 INTO :a, :b in [begin, end); the changed rows' rowids come back instead.
void ReadReturning(const Statement& s, int begin, int end, Translation& out) {
    const int into = s.FindWord(begin + 1, end, "INTO");
    if (into < 0)
        Throw(kOraMissingInto);
    for (int i = begin + 1; i < into;) {
        int last = i;
        while (s.IsOperatorAt(last + 1, ".") && last + 2 < into)
            last += 2;
        if (!IsIdentifierToken(s.at(last)))
            Throw(kOraUnimplemented);
        out.returningColumns.push_back(StoredName(s.at(last)));
        i = last + 1;
        if (i < into && !s.IsOperatorAt(i, ","))
            Throw(kOraUnimplemented); // expressions other than column names
        if (i < into)
            ++i;
    }
    for (int i = into + 1; i < end;) {
        if (s.at(i).kind != TokenKind::Placeholder)
            Throw(kOraBadBindName);
        out.returningInto.push_back(s.at(i).text);
        ++i;
        if (i < end && !s.IsOperatorAt(i, ","))
            Throw(kOraNotProperlyEnded);
        if (i < end)
            ++i;
    }
    if (out.returningColumns.empty())
        Throw(kOraMissingExpression);
    if (out.returningColumns.size() > out.returningInto.size())
        Throw(kOraNotEnoughValues);
    if (out.returningColumns.size() < out.returningInto.size())
        Throw(kOraTooManyValues);
}

// WHERE of UPDATE or DELETE; a ROWNUM limit picks the first rows that pass the rest.
std::string DmlCondition(const Statement& s, int begin, int end, const TableName& table, const Alias& alias) {
    ExpressionWriter writer(s);
    RownumCondition condition = SplitRownumCondition(s, begin, end);
    std::string text = ConjunctsText(writer, condition);
    if (!condition.hasLimit)
        return text;
    const std::string rowid = alias.rendered.empty() ? std::string("rowid") : alias.rendered + ".rowid";
    std::string sub =
        "SELECT " + rowid + " FROM " + table.rendered + (alias.rendered.empty() ? "" : " " + alias.rendered);
    if (!text.empty())
        sub += " WHERE " + text;
    return rowid + " IN (" + sub + " LIMIT " + condition.limit + ")";
}

std::string AliasClause(const Alias& alias) {
    return alias.rendered.empty() ? std::string() : " AS " + alias.rendered;
}

} // namespace

TableName ReadTableName(const Statement& s, int& i, int end) {
    if (i >= end || !IsIdentifierToken(s.at(i)))
        Throw(kOraInvalidTableName);
    if (s.IsOperatorAt(i + 1, ".")) {
        if (i + 2 >= end || !IsIdentifierToken(s.at(i + 2)))
            Throw(kOraInvalidTableName);
        i += 2; // the schema: every account of a database sees the same tables
    }
    const Token& t = s.at(i);
    if (s.IsOperatorAt(i + 1, "@"))
        Throw(kOraUnimplemented);
    if (t.kind == TokenKind::Word && IsOracleReservedWord(t.text))
        Throw(kOraInvalidTableName);
    if (IsReservedObjectName(t.text))
        Throw(kOraTableNotExist);
    ++i;
    return TableName{StoredName(t), RenderName(t)};
}

void TranslateInsert(const Statement& s, Translation& out) {
    const int end = s.size();
    int i = 1;
    if (!s.IsWordAt(i, "INTO"))
        Throw(kOraMissingInto);
    ++i;
    TableName table = ReadTableName(s, i, end);
    Alias alias = ReadAlias(s, i, end);
    out.targetTable = table.stored;
    ExpressionWriter writer(s);
    std::string sql = "INSERT INTO " + table.rendered + AliasClause(alias);
    if (s.IsOperatorAt(i, "(") && !IsQueryGroup(s, i)) {
        const int close = s.Partner(i);
        if (close == i + 1)
            Throw(kOraMissingExpression);
        sql += " (" + writer.RangeText(i + 1, close) + ")";
        i = close + 1;
    }
    const int returning = FindReturning(s, i, end);
    const int sourceEnd = returning >= 0 ? returning : end;
    if (s.IsWordAt(i, "VALUES")) {
        ++i;
        if (!s.IsOperatorAt(i, "("))
            Throw(kOraMissingLeftParen);
        const int close = s.Partner(i);
        if (close == i + 1)
            Throw(kOraMissingExpression);
        sql += " VALUES (" + writer.RangeText(i + 1, close) + ")";
        i = close + 1;
        if (i != sourceEnd)
            Throw(kOraNotProperlyEnded);
    } else if (s.IsWordAt(i, "SELECT") || s.IsWordAt(i, "WITH") ||
               (s.IsOperatorAt(i, "(") && IsQueryGroup(s, i))) {
        if (returning >= 0)
            Throw(kOraNotProperlyEnded);
        sql += " " + TranslateSubquery(s, i, end);
    } else {
        Throw(kOraMissingValues);
    }
    if (returning >= 0) {
        ReadReturning(s, returning, end, out);
        sql += " RETURNING rowid";
    }
    out.statementType = OCI_STMT_INSERT;
    out.sqlite.push_back(std::move(sql));
}

void TranslateUpdate(const Statement& s, Translation& out) {
    const int end = s.size();
    int i = 1;
    TableName table = ReadTableName(s, i, end);
    Alias alias = ReadAlias(s, i, end);
    out.targetTable = table.stored;
    if (!s.IsWordAt(i, "SET"))
        Throw(kOraMissingSet);
    ++i;
    const int returning = FindReturning(s, i, end);
    const int bodyEnd = returning >= 0 ? returning : end;
    const int where = s.FindWord(i, bodyEnd, "WHERE");
    const int setEnd = where >= 0 ? where : bodyEnd;
    if (setEnd == i)
        Throw(kOraMissingExpression);
    ExpressionWriter writer(s);
    std::string sql = "UPDATE " + table.rendered + AliasClause(alias) + " SET " + writer.RangeText(i, setEnd);
    if (where >= 0)
        sql += " WHERE " + DmlCondition(s, where + 1, bodyEnd, table, alias);
    if (returning >= 0) {
        ReadReturning(s, returning, end, out);
        sql += " RETURNING rowid";
    }
    out.statementType = OCI_STMT_UPDATE;
    out.sqlite.push_back(std::move(sql));
}

void TranslateDelete(const Statement& s, Translation& out) {
    const int end = s.size();
    int i = 1;
    if (s.IsWordAt(i, "FROM"))
        ++i;
    TableName table = ReadTableName(s, i, end);
    Alias alias = ReadAlias(s, i, end);
    out.targetTable = table.stored;
    const int returning = FindReturning(s, i, end);
    const int bodyEnd = returning >= 0 ? returning : end;
    std::string sql = "DELETE FROM " + table.rendered + AliasClause(alias);
    if (s.IsWordAt(i, "WHERE")) {
        sql += " WHERE " + DmlCondition(s, i + 1, bodyEnd, table, alias);
    } else if (i != bodyEnd) {
        Throw(kOraNotProperlyEnded);
    }
    if (returning >= 0) {
        ReadReturning(s, returning, end, out);
        sql += " RETURNING rowid";
    }
    out.statementType = OCI_STMT_DELETE;
    out.sqlite.push_back(std::move(sql));
}

} // namespace ociemu::sql
