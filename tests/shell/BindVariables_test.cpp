// How statements meet the session's variables: placeholders numbered in order of first
// appearance, the kind each value is bound as; and which statements stay out of the history.
#include "BindVariables.h"
#include "LineSource.h"

#include <gtest/gtest.h>

namespace {

TEST(Placeholders, AreNumberedByFirstAppearanceOutsideLiteralsAndComments) {
    struct Case {
        const char* sql;
        const char* numbered;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"SELECT * FROM T WHERE A = :a AND B = :B", "SELECT * FROM T WHERE A = :1 AND B = :2", {"A", "B"}},
        {"UPDATE T SET A = :X WHERE B = :y OR C = :x",
         "UPDATE T SET A = :1 WHERE B = :2 OR C = :1",
         {"X", "Y"}},
        {"SELECT ':A', \":B\" FROM T -- :C\nWHERE D = :D /* :E */",
         "SELECT ':A', \":B\" FROM T -- :C\nWHERE D = :1 /* :E */",
         {"D"}},
        {"INSERT INTO T VALUES (:2, :1)", "INSERT INTO T VALUES (:1, :2)", {"2", "1"}},
        {"SELECT 1 FROM DUAL", "SELECT 1 FROM DUAL", {}},
        {"BEGIN :R := 1; END;", "BEGIN :1 := 1; END;", {"R"}},
        // In stored code :NEW and :OLD belong to the trigger.
        {"CREATE TRIGGER TR BEFORE INSERT ON T FOR EACH ROW BEGIN :NEW.A := 1; END;",
         "CREATE TRIGGER TR BEFORE INSERT ON T FOR EACH ROW BEGIN :NEW.A := 1; END;",
         {}},
    };
    for (const Case& c : cases) {
        dbsh::NumberedStatement numbered = dbsh::NumberPlaceholders(c.sql);
        EXPECT_EQ(numbered.sql, c.numbered) << c.sql;
        EXPECT_EQ(numbered.names, c.names) << c.sql;
    }
}

TEST(Variables, AreBoundAsTheirValueReads) {
    struct Case {
        dbsh::Variable variable;
        const char* kind;
    };
    const Case cases[] = {
        {{"5", false}, "number"},
        {{"-12", false}, "number"},
        {{"2.25", false}, "number"},
        {{"1e3", false}, "number"},
        {{"99999999999", false}, "number"}, // past 32 bits: a double
        {{"5", true}, "text"},
        {{"2024-01-02", false}, "date-time"},
        {{"2024-01-02 03:04:05", false}, "date-time"},
        {{"2024-13-02", false}, "text"},
        {{"it's", false}, "text"},
        {{"", false}, "text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dbsh::VariableKind(c.variable), c.kind) << c.variable.value;
}

TEST(History, LeavesOutStatementsThatMayHoldAPassword) {
    struct Case {
        const char* statement;
        bool secret;
    };
    const Case cases[] = {
        {"CREATE USER X IDENTIFIED BY secret", true},
        {"CREATE USER X IDENTIFIED\nBY secret;", true}, // the password on a continuation line
        {"alter user x identified by \"p w\"", true},
        {"SELECT PASSWORD FROM ACCOUNTS", true},
        {"SELECT 'identified' FROM DUAL", false}, // a literal's text, not a word of the statement
        {"SELECT 1 FROM DUAL -- identified", false},
        {"SELECT ID FROM T", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dbsh::MayHoldSecret(c.statement), c.secret) << c.statement;
}

} // namespace
