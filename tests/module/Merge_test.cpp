// A MERGE through the module as a host drives it: the row count the client reports for it (the
// rows updated and inserted), with the rows it changed visible to a query afterwards.
#include "StatementTesting.h"

#include <cstdint>
#include <string>
#include <vector>

namespace statement_testing {
namespace {

class MergeThroughModule : public StatementTest {};

TEST_F(MergeThroughModule, RowCountIsTheRowsUpdatedAndInserted) {
    const std::string target = CreateTable("MRGT", "ID NUMBER(10) PRIMARY KEY, QTY NUMBER(10)");
    const std::string source = CreateTable("MRGS", "ID NUMBER(10), QTY NUMBER(10)");
    for (const char* row : {"(1, 10)", "(2, 20)"})
        Run("INSERT INTO " + target + " VALUES " + row);
    for (const char* row : {"(2, 5)", "(3, 7)", "(4, 8)"})
        Run("INSERT INTO " + source + " VALUES " + row);

    CStatementRef statement = NewStatement();
    statement->ExecuteDirect(Wide("MERGE INTO " + target + " T USING " + source +
                                  " S ON (T.ID = S.ID) WHEN MATCHED THEN UPDATE SET T.QTY = T.QTY + S.QTY "
                                  "WHEN NOT MATCHED THEN INSERT (ID, QTY) VALUES (S.ID, S.QTY)"));
    EXPECT_EQ(statement->GetRowCount(), 3u) << "one row updated, two inserted";

    CStatementRef query = Query("SELECT ID, QTY FROM " + target + " ORDER BY ID");
    std::vector<std::int32_t> quantities;
    while (query->FetchNext()) {
        std::int32_t quantity = 0;
        EXPECT_TRUE(query->GetNumber(2, quantity));
        quantities.push_back(quantity);
    }
    EXPECT_EQ(quantities, (std::vector<std::int32_t>{10, 25, 7, 8}));

    statement->ExecuteDirect(
        Wide("MERGE INTO " + target + " T USING " + source +
             " S ON (T.ID = S.ID) WHEN NOT MATCHED THEN INSERT (ID, QTY) VALUES (S.ID, 0)"));
    EXPECT_EQ(statement->GetRowCount(), 0u) << "every source row has its match now";
}

} // namespace
} // namespace statement_testing
