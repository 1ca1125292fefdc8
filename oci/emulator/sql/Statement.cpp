#include "Statement.h"

#include <algorithm>
#include <iterator>

namespace ociemu::sql {

void Throw(int code) {
    throw TranslationError(SqlError{code, OracleText(code)});
}
void Throw(int code, std::string message) {
    throw TranslationError(SqlError{code, std::move(message)});
}
void ThrowIdentifier(std::string_view name) {
    SqlError error;
    FailIdentifier(error, ShownName(name));
    throw TranslationError(std::move(error));
}

namespace {


template <size_t N> bool Contains(const std::string_view (&sorted)[N], std::string_view word) {
    return std::binary_search(std::begin(sorted), std::end(sorted), word);
}

// Oracle's documented list of reserved words, sorted.
constexpr std::string_view kReserved[] = {
    "ACCESS",     "ADD",        "ALL",        "ALTER",   "AND",        "ANY",        "AS",        "ASC",
    "AUDIT",      "BETWEEN",    "BY",         "CHAR",    "CHECK",      "CLUSTER",    "COLUMN",    "COMMENT",
    "COMPRESS",   "CONNECT",    "CREATE",     "CURRENT", "DATE",       "DECIMAL",    "DEFAULT",   "DELETE",
    "DESC",       "DISTINCT",   "DROP",       "ELSE",    "EXCLUSIVE",  "EXISTS",     "FILE",      "FLOAT",
    "FOR",        "FROM",       "GRANT",      "GROUP",   "HAVING",     "IDENTIFIED", "IMMEDIATE", "IN",
    "INCREMENT",  "INDEX",      "INITIAL",    "INSERT",  "INTEGER",    "INTERSECT",  "INTO",      "IS",
    "LEVEL",      "LIKE",       "LOCK",       "LONG",    "MAXEXTENTS", "MINUS",      "MLSLABEL",  "MODE",
    "MODIFY",     "NOAUDIT",    "NOCOMPRESS", "NOT",     "NOWAIT",     "NULL",       "NUMBER",    "OF",
    "OFFLINE",    "ON",         "ONLINE",     "OPTION",  "OR",         "ORDER",      "PCTFREE",   "PRIOR",
    "PRIVILEGES", "PUBLIC",     "RAW",        "RENAME",  "RESOURCE",   "REVOKE",     "ROW",       "ROWID",
    "ROWNUM",     "ROWS",       "SELECT",     "SESSION", "SET",        "SHARE",      "SIZE",      "SMALLINT",
    "START",      "SUCCESSFUL", "SYNONYM",    "SYSDATE", "TABLE",      "THEN",       "TO",        "TRIGGER",
    "UID",        "UNION",      "UNIQUE",     "UPDATE",  "USER",       "VALIDATE",   "VALUES",    "VARCHAR",
    "VARCHAR2",   "VIEW",       "WHENEVER",   "WHERE",   "WITH"};

constexpr std::string_view kClauseWords[] = {
    "CROSS", "END",       "ESCAPE", "EXCEPT",    "FETCH",   "FIRST", "FULL",  "INNER",  "JOIN",
    "KEEP",  "LAST",      "LEFT",   "LIMIT",     "NATURAL", "NEXT",  "NULLS", "OFFSET", "ONLY",
    "OUTER", "PARTITION", "RETURN", "RETURNING", "RIGHT",   "TIES",  "USING", "WHEN",   "WITHIN"};

} // namespace

bool IsOracleReservedWord(std::string_view upperWord) {
    return Contains(kReserved, upperWord);
}

bool IsClauseKeyword(std::string_view upperWord) {
    return (IsOracleReservedWord(upperWord) && upperWord != "NULL" && upperWord != "SYSDATE" &&
            upperWord != "USER" && upperWord != "ROWNUM" && upperWord != "ROWID" && upperWord != "UID" &&
            upperWord != "LEVEL") ||
           Contains(kClauseWords, upperWord);
}


Statement::Statement(std::vector<Token> tokens) : tokens_(std::move(tokens)), partner_(tokens_.size(), -1) {
    std::vector<int> parens, cases;
    for (int i = 0; i < size(); ++i) {
        const Token& t = at(i);
        if (IsOperator(t, "(")) {
            parens.push_back(i);
        } else if (IsOperator(t, ")")) {
            if (parens.empty())
                Throw(kOraNotProperlyEnded);
            partner_[static_cast<size_t>(parens.back())] = i;
            partner_[static_cast<size_t>(i)] = parens.back();
            parens.pop_back();
        } else if (IsWord(t, "CASE")) {
            cases.push_back(i);
        } else if (IsWord(t, "END") && !cases.empty()) {
            partner_[static_cast<size_t>(cases.back())] = i;
            cases.pop_back();
        } else if (t.kind == TokenKind::Placeholder && placeholders_.count(t.text) == 0) {
            parameters_.push_back(t.text);
            placeholders_[t.text] = static_cast<int>(parameters_.size());
        }
    }
    if (!parens.empty())
        Throw(kOraMissingRightParen);
    if (!cases.empty())
        Throw(kOraMissingKeyword);
}

int Statement::NextUnit(int i) const {
    int partner = Partner(i);
    if (partner > i)
        return partner + 1;
    return i + 1;
}

int Statement::FindWord(int begin, int end, std::string_view word) const {
    for (int i = begin; i < end; i = NextUnit(i))
        if (IsWord(at(i), word))
            return i;
    return -1;
}



bool IsIdentifierToken(const Token& t) {
    return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedIdentifier;
}

std::string StoredName(const Token& t) {
    return t.kind == TokenKind::QuotedIdentifier ? SqliteName(t.text) : t.text;
}



} // namespace ociemu::sql
