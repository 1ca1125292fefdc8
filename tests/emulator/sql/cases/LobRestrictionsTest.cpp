// What Oracle refuses on LOBs: comparison, ORDER BY, GROUP BY, DISTINCT, the set operators that
// compare rows, aggregates, joins on a LOB, and an index on a LOB column; and what it allows
// (LIKE, IS NULL, UNION ALL, functions that read the LOB).
#include "OracleCases.h"

#include <gtest/gtest.h>

namespace oraclecases {
namespace {

const char* const kRestrictions = "adlob LOB-restrictions.html (LOB Restrictions)";
const char* const kSqlRestrictions = "adlob restrictions-on-SQL-operations-on-LOBs.html";
const char* const kCompare = "sqlrf/Comparison-Conditions.html (large objects cannot be compared)";
const char* const kIndex = "sqlrf/CREATE-INDEX.html; errmg ORA-02327";
const char* const kLike = "sqlrf/Pattern-matching-Conditions.html (LIKE on CLOB)";

const std::vector<std::string> kLobs = {
    "CREATE TABLE M (ID NUMBER, C CLOB, B BLOB)",    "INSERT INTO M VALUES (1, 'abc', NULL)",
    "INSERT INTO M VALUES (2, 'xyz', EMPTY_BLOB())", "INSERT INTO M VALUES (3, EMPTY_CLOB(), NULL)",
    "INSERT INTO M VALUES (4, NULL, NULL)",
};

TEST(OracleCases, LobRestrictions) {
    RunTable("lob restrictions", kLobs,
             {
                 {kCompare, "SELECT ID FROM M WHERE C = 'abc'", Fails(932, "got CLOB")},
                 {kCompare, "DELETE FROM M WHERE C = EMPTY_CLOB()", Fails(932, "got CLOB")},
                 {kCompare, "UPDATE M SET ID = 0 WHERE C <> 'x'", Fails(932, "got CLOB")},
                 {kCompare, "SELECT ID FROM M WHERE C > 'a'", Fails(932, "got CLOB")},
                 {kCompare, "SELECT ID FROM M WHERE C BETWEEN 'a' AND 'b'", Fails(932, "got CLOB")},
                 {kCompare, "SELECT ID FROM M WHERE C IN ('abc', 'xyz')", Fails(932, "got CLOB")},
                 {kCompare, "SELECT ID FROM M WHERE B = B", Fails(932, "got BLOB")},
                 {kCompare, "SELECT CASE C WHEN 'abc' THEN 1 END FROM M", Fails(932, "got CLOB")},
                 {kSqlRestrictions, "SELECT X.ID FROM M X, M Y WHERE X.C = Y.C", Fails(932, "got CLOB")},
                 {kSqlRestrictions, "SELECT ID FROM M ORDER BY C", Fails(932, "got CLOB")},
                 {kSqlRestrictions, "SELECT ID FROM M ORDER BY B DESC", Fails(932, "got BLOB")},
                 {kSqlRestrictions, "SELECT C, COUNT(*) FROM M GROUP BY C", Fails(932, "got CLOB")},
                 {kSqlRestrictions, "SELECT DISTINCT C FROM M", Fails(932, "got CLOB")},
                 {kSqlRestrictions, "SELECT UNIQUE B FROM M", Fails(932, "got BLOB")},
                 {kSqlRestrictions, "SELECT C FROM M UNION SELECT C FROM M", Fails(932, "got CLOB")},
                 {kSqlRestrictions, "SELECT C FROM M INTERSECT SELECT C FROM M", Fails(932, "got CLOB")},
                 {kSqlRestrictions, "SELECT C FROM M MINUS SELECT C FROM M", Fails(932, "got CLOB")},
                 {kRestrictions, "SELECT MAX(C) FROM M", Fails(932, "got CLOB")},
                 {kIndex, "CREATE INDEX MI ON M (C)", Fails(2327)},
                 {kIndex, "CREATE INDEX MI ON M (ID, B)", Fails(2327)},
                 {kIndex, "CREATE UNIQUE INDEX MI ON M (C)", Fails(2327)},
                 {kRestrictions, "CREATE TABLE X (C CLOB PRIMARY KEY)", Fails(2329)},
                 {kRestrictions, "CREATE TABLE X (ID NUMBER, B BLOB, UNIQUE (B))", Fails(2329)},
                 // Allowed: reading, LIKE, null tests, UNION ALL.
                 {kSqlRestrictions, "SELECT C FROM M WHERE ID = 1", Gives({{"abc"}})},
                 {kSqlRestrictions, "SELECT C FROM M WHERE ID < 3 UNION ALL SELECT C FROM M WHERE ID = 1",
                  GivesInAnyOrder({{"abc"}, {"xyz"}, {"abc"}})},
                 {kLike, "SELECT ID FROM M WHERE C LIKE 'ab%'", Gives({{"1"}})},
                 {kLike, "SELECT ID FROM M WHERE ID < 3 AND C NOT LIKE 'ab%'", Gives({{"2"}})},
                 {kRestrictions, "SELECT ID FROM M WHERE C IS NULL", Gives({{"4"}})},
                 {kRestrictions, "SELECT ID FROM M WHERE B IS NOT NULL", Gives({{"2"}})},
                 {kRestrictions, "SELECT LENGTH(C) FROM M WHERE ID IN (1, 4) ORDER BY ID",
                  Gives({{"3"}, {nullptr}})},
                 {kRestrictions, "SELECT SUBSTR(C, 2, 1) FROM M WHERE ID = 2", Gives({{"y"}})},
                 {kRestrictions, "SELECT COUNT(*) FROM M WHERE C IS NOT NULL", Gives({{"3"}})},
                 {kRestrictions, "SELECT COUNT(*) FROM M WHERE LENGTH(C) > 2", Gives({{"2"}})},
                 {kRestrictions, "SELECT UPPER(C), C || 'x', INSTR(C, 'b') FROM M WHERE ID = 1",
                  Gives({{"ABC", "abcx", "2"}})},
                 {kRestrictions, "SELECT NVL(C, 'none') FROM M WHERE ID = 4", Gives({{"none"}})},
                 {kRestrictions, "UPDATE M SET C = 'new' WHERE ID = 1",
                  Changes(1, "SELECT C FROM M WHERE ID = 1", {{"new"}})},
             });
}

} // namespace
} // namespace oraclecases
