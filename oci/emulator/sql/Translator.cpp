// Translate: parse, then (with a connection) analyse against the dictionary and emit.
#include "Translator.h"

#include "FrontEndError.h"
#include "analysis/Analyzer.h"
#include "emit/Emitter.h"
#include "parse/Parser.h"

#include "oci.h"

#include <sqllexer/Lexer.h>

#include <cctype>
#include <new>

namespace ociemu::sql {
namespace {

std::string FirstWord(std::string_view sql) {
    sqllexer::Lexer lexer(sql);
    sqllexer::Token t;
    while (lexer.Next(t)) {
        if (t.kind == sqllexer::TokenKind::Comment || t.kind == sqllexer::TokenKind::Space)
            continue;
        if (t.kind == sqllexer::TokenKind::Operator && t.Raw(sql) == "(")
            return "(";
        return t.kind == sqllexer::TokenKind::Word ? sqllexer::WordName(t.Raw(sql)) : std::string();
    }
    return std::string();
}

unsigned short StatementTypeOf(const std::string& first) {
    static const struct {
        const char* word;
        unsigned short type;
    } types[] = {
        {"(", OCI_STMT_SELECT},        {"SELECT", OCI_STMT_SELECT},   {"WITH", OCI_STMT_SELECT},
        {"UPDATE", OCI_STMT_UPDATE},   {"DELETE", OCI_STMT_DELETE},   {"INSERT", OCI_STMT_INSERT},
        {"CREATE", OCI_STMT_CREATE},   {"DROP", OCI_STMT_DROP},       {"ALTER", OCI_STMT_ALTER},
        {"BEGIN", OCI_STMT_BEGIN},     {"DECLARE", OCI_STMT_DECLARE}, {"CALL", OCI_STMT_CALL},
        {"EXPLAIN", OCI_STMT_EXPLAIN}, {"MERGE", OCI_STMT_MERGE},     {"ROLLBACK", OCI_STMT_ROLLBACK},
        {"COMMIT", OCI_STMT_COMMIT}};
    for (const auto& entry : types)
        if (first == entry.word)
            return entry.type;
    return OCI_STMT_UNKNOWN;
}

} // namespace

bool Translate(std::string_view oracleSql, sqlite3* db, Translation& out, SqlError& error) {
    out = Translation{};
    error = SqlError{};
    const std::string first = FirstWord(oracleSql);
    out.statementType = StatementTypeOf(first);
    try {
        tree::Statement statement = parse::ParseStatement(oracleSql);
        out.parameters = statement.parameters;
        out.isQuery = statement.kind == tree::Statement::Kind::Query;
        if (db == nullptr)
            return true;
        analysis::SqliteCatalog catalog(db);
        analysis::AnalyzeStatement(statement, catalog);
        emit::EmitStatement(statement, out);
        return true;
    } catch (const FrontEndError& e) {
        error = e.error();
    } catch (const std::bad_alloc&) {
        error = OracleError(kOraOutOfProcessMemory, {"0", "sql front end", "translation"});
    }
    const unsigned short type = out.statementType;
    out = Translation{};
    out.statementType = type;
    return false;
}

} // namespace ociemu::sql
