// Keywords that are not reserved words are ordinary identifiers in every position: table,
// column, alias, qualified name, select list, WHERE, GROUP BY, ORDER BY, SET, INSERT list.
#include "OracleCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace oraclecases {
namespace {

const char* const kNaming = "sqlrf/Oracle-SQL-Reserved-Words.html (keywords that are not reserved); "
                            "sqlrf/Database-Object-Names-and-Qualifiers.html";

// Keywords that are not on the list: ordinary names.
const char* const kKeywords[] = {"MODEL",  "OFFSET", "TYPE",     "VALUE",  "NAME",   "KEY",      "TEXT",
                                 "STATUS", "COUNT",  "POSITION", "RESULT", "DATA",   "YEAR",     "MONTH",
                                 "DAY",    "FIRST",  "LAST",     "NEXT",   "NULLS",  "PERCENT",  "TIES",
                                 "LIMIT",  "LOCKED", "SKIP",     "WAIT",   "ESCAPE", "LEFT",     "RIGHT",
                                 "ZONE",   "RANGE",  "REPLACE",  "MERGE",  "ROLE",   "DEFERRED", "SUBSTR"};

// Every position a name can take, for one keyword as a table name and one as a column name.
std::vector<Case> KeywordCases() {
    std::vector<Case> cases;
    for (const std::string w : kKeywords) {
        const std::string table = "CREATE TABLE " + w + " (ID NUMBER, " + w + " VARCHAR2(10))";
        const std::vector<std::string> setup = {table,
                                                "INSERT INTO " + w + " (ID, " + w + ") VALUES (1, 'a')",
                                                "INSERT INTO " + w + " VALUES (2, 'b')"};
        cases.push_back({kNaming, table, Changes(0)});
        cases.push_back(
            {kNaming, "SELECT " + w + " FROM " + w + " ORDER BY " + w, Gives({{"a"}, {"b"}}), setup});
        cases.push_back({kNaming,
                         "SELECT " + w + "." + w + ", " + w + ".ID FROM " + w + " WHERE " + w + " = 'b'",
                         Gives({{"b", "2"}}), setup});
        cases.push_back({kNaming,
                         "SELECT X." + w + " FROM " + w + " X WHERE X." + w + " IN ('a') ORDER BY X." + w,
                         Gives({{"a"}}), setup});
        cases.push_back({kNaming, "SELECT " + w + ", COUNT(*) FROM " + w + " GROUP BY " + w + " ORDER BY 1",
                         Gives({{"a", "1"}, {"b", "1"}}), setup});
        cases.push_back({kNaming, "SELECT ID " + w + " FROM " + w + " ORDER BY " + w + " DESC",
                         Gives({{"2"}, {"1"}}), setup});
        cases.push_back(
            {kNaming, "SELECT ID AS " + w + " FROM " + w + " WHERE ID = 1", Gives({{"1"}}), setup});
        cases.push_back({kNaming, "UPDATE " + w + " SET " + w + " = 'c' WHERE " + w + " = 'a'",
                         Changes(1, ("SELECT " + w + " FROM " + w + " ORDER BY ID").c_str(), {{"c"}, {"b"}}),
                         setup});
        cases.push_back({kNaming, "DELETE FROM " + w + " WHERE " + w + " LIKE 'b%'", Changes(1), setup});
        cases.push_back({kNaming,
                         "SELECT " + w + " FROM " + w + " WHERE ID = 2 ORDER BY ID FETCH FIRST 1 ROWS ONLY",
                         Gives({{"b"}}), setup});
        cases.push_back({kNaming, "SELECT MAX(" + w + ") FROM " + w, Gives({{"b"}}), setup});
    }
    return cases;
}

TEST(OracleCases, KeywordsAsNames) {
    RunTable("keywords as names", {}, KeywordCases());
}

} // namespace
} // namespace oraclecases
