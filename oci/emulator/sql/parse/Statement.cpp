// One whole statement: its first word chooses the grammar; nothing may follow it.
#include "../FrontEndError.h"
#include "../tree/Ddl.h"
#include "Internal.h"

namespace ociemu::sql::parse {

tree::Statement ParseStatement(std::string_view text) {
    Cursor c(text);
    if (c.AtEnd())
        Raise(kOraInvalidStatement);
    tree::Statement statement;
    if (StartsQuery(c)) {
        statement.kind = tree::Statement::Kind::Query;
        statement.query = ParseTopQuery(c);
    } else if (c.IsWord("INSERT")) {
        statement.kind = tree::Statement::Kind::Insert;
        statement.insert = ParseInsert(c);
    } else if (c.IsWord("UPDATE")) {
        statement.kind = tree::Statement::Kind::Update;
        statement.update = ParseUpdate(c);
    } else if (c.IsWord("DELETE")) {
        statement.kind = tree::Statement::Kind::Delete;
        statement.del = ParseDelete(c);
    } else if (c.IsWord("MERGE")) {
        statement.kind = tree::Statement::Kind::Merge;
        statement.merge = ParseMerge(c);
    } else if ((statement.ddl = ParseDdlStatement(c))) {
        statement.kind = tree::Statement::Kind::Ddl;
    } else {
        static constexpr std::string_view unsupported[] = {"BEGIN",     "DECLARE", "CALL",
                                                           "EXPLAIN", "SAVEPOINT", "SET"};
        for (std::string_view word : unsupported)
            if (c.IsWord(word))
                Raise(kOraUnimplemented);
        c.Fail(kOraInvalidStatement);
    }
    c.ExpectEnd(kOraNotProperlyEnded);
    statement.parameters = c.Parameters();
    return statement;
}

} // namespace ociemu::sql::parse
