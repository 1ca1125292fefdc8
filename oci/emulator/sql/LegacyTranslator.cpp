// The token-range translation, kept for the definition statements until they move onto the tree.
#include "Translator.h"

#include "Commands.h"
#include "Queries.h"
#include "Statement.h"

#include "oci.h"

namespace ociemu::sql {
namespace {

unsigned short StatementTypeOf(const std::vector<Token>& tokens) {
    if (tokens.empty())
        return OCI_STMT_UNKNOWN;
    const Token& first = tokens.front();
    if (IsOperator(first, "("))
        return OCI_STMT_SELECT;
    if (first.kind != TokenKind::Word)
        return OCI_STMT_UNKNOWN;
    static const struct {
        const char* word;
        unsigned short type;
    } types[] = {
        {"SELECT", OCI_STMT_SELECT},   {"WITH", OCI_STMT_SELECT},       {"UPDATE", OCI_STMT_UPDATE},
        {"DELETE", OCI_STMT_DELETE},   {"INSERT", OCI_STMT_INSERT},     {"CREATE", OCI_STMT_CREATE},
        {"DROP", OCI_STMT_DROP},       {"ALTER", OCI_STMT_ALTER},       {"BEGIN", OCI_STMT_BEGIN},
        {"DECLARE", OCI_STMT_DECLARE}, {"CALL", OCI_STMT_CALL},         {"EXPLAIN", OCI_STMT_EXPLAIN},
        {"MERGE", OCI_STMT_MERGE},     {"ROLLBACK", OCI_STMT_ROLLBACK}, {"COMMIT", OCI_STMT_COMMIT}};
    for (const auto& entry : types)
        if (first.text == entry.word)
            return entry.type;
    return OCI_STMT_UNKNOWN;
}

void TranslateQuery(const Statement& s, Translation& out) {
    QueryInfo info;
    out.sqlite.push_back(TranslateTopQuery(s, 0, s.size(), info));
    out.isQuery = true;
    out.forUpdate = info.forUpdate;
    out.noWait = info.noWait;
    out.hiddenTrailingColumns = info.hiddenColumns;
    out.targetTable = info.targetTable;
}

void TranslateTransactionEnd(const Statement& s, Translation& out) {
    int i = 1;
    if (s.IsWordAt(i, "WORK"))
        ++i;
    if (s.IsWordAt(0, "ROLLBACK") && s.IsWordAt(i, "TO"))
        Throw(kOraUnimplemented); // savepoints
    if (i != s.size())
        Throw(kOraNotProperlyEnded);
    out.transactionControl = true;
}

void Dispatch(const Statement& s, Translation& out) {
    const Token& first = s.at(0);
    if (IsOperator(first, "(") || IsWord(first, "SELECT") || IsWord(first, "WITH"))
        return TranslateQuery(s, out);
    if (first.kind != TokenKind::Word)
        Throw(kOraInvalidStatement);
    const std::string& word = first.text;
    if (word == "INSERT")
        return TranslateInsert(s, out);
    if (word == "UPDATE")
        return TranslateUpdate(s, out);
    if (word == "DELETE")
        return TranslateDelete(s, out);
    if (word == "CREATE")
        return TranslateCreate(s, out);
    if (word == "ALTER")
        return TranslateAlter(s, out);
    if (word == "DROP")
        return TranslateDrop(s, out);
    if (word == "TRUNCATE")
        return TranslateTruncate(s, out);
    if (word == "LOCK")
        return TranslateLock(s, out);
    if (word == "COMMIT" || word == "ROLLBACK")
        return TranslateTransactionEnd(s, out);
    if (word == "GRANT" || word == "REVOKE" || word == "COMMENT") {
        out.isDdl = true; // privileges and comments have no meaning in one schema per database
        return;
    }
    if (word == "MERGE" || word == "BEGIN" || word == "DECLARE" || word == "CALL" || word == "EXPLAIN" ||
        word == "SAVEPOINT" || word == "SET")
        Throw(kOraUnimplemented);
    Throw(kOraInvalidStatement);
}

} // namespace

bool LegacyTranslate(std::string_view oracleSql, Translation& out, SqlError& error) {
    out = Translation{};
    error = SqlError{};
    std::vector<Token> tokens;
    const bool lexed = Tokenize(oracleSql, tokens, error);
    out.statementType = StatementTypeOf(tokens);
    if (!lexed)
        return false;
    if (tokens.empty())
        return Fail(error, kOraInvalidStatement);
    try {
        Statement statement(std::move(tokens));
        Dispatch(statement, out);
        out.parameters = statement.parameters();
        return true;
    } catch (const TranslationError& e) {
        error = e.error();
        const unsigned short type = out.statementType;
        out = Translation{};
        out.statementType = type;
        return false;
    }
}

} // namespace ociemu::sql
