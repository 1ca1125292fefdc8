// The row-limiting clause through the module as a host drives it: FetchNext hands out exactly
// the rows the clause lets through, in the query's order, and then answers false.
#include "StatementTesting.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace statement_testing {
namespace {

class RowLimitingThroughModule : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        table_ = CreateTable("RLIM", "ID NUMBER(9), SCORE NUMBER(9)");
        for (const char* row : {"(1, 50)", "(2, 90)", "(3, 70)", "(4, 90)", "(5, 10)"})
            Run("INSERT INTO " + table_ + " VALUES " + row);
    }

    std::vector<std::int32_t> Ids(const std::string& clause) {
        CStatementRef query = Query("SELECT ID FROM " + table_ + " ORDER BY SCORE DESC, ID " + clause);
        std::vector<std::int32_t> ids;
        while (query->FetchNext()) {
            std::int32_t id = 0;
            EXPECT_TRUE(query->GetNumber(1, id));
            ids.push_back(id);
        }
        return ids;
    }

    std::string table_;
};

// Oracle's SQL Language Reference, SELECT, row_limiting_clause.
TEST_F(RowLimitingThroughModule, FetchNextStopsWhereTheClauseEnds) {
    struct Case {
        const char* clause;
        std::vector<std::int32_t> ids;
    };
    const Case cases[] = {
        {"FETCH FIRST 2 ROWS ONLY", {2, 4}},
        {"OFFSET 1 ROWS FETCH NEXT 2 ROWS ONLY", {4, 3}},
        {"OFFSET 4 ROWS", {5}},
        {"OFFSET 5 ROWS", {}},
        {"FETCH FIRST 40 PERCENT ROWS ONLY", {2, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(c.clause), c.ids) << c.clause;
}

TEST_F(RowLimitingThroughModule, WithTiesKeepsTheRowsEqualToTheLast) {
    CStatementRef query =
        Query("SELECT ID FROM " + table_ + " ORDER BY SCORE DESC FETCH FIRST 1 ROWS WITH TIES");
    std::vector<std::int32_t> ids;
    while (query->FetchNext()) {
        std::int32_t id = 0;
        EXPECT_TRUE(query->GetNumber(1, id));
        ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 4})) << "both rows with the highest score";
}

} // namespace
} // namespace statement_testing
