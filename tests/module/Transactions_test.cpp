// Auto-commit and explicit transactions as a second connection to the same database sees them:
// with auto-commit on every statement is visible at once; with it off nothing is visible until
// Commit, and Rollback takes the work back. Either ends the transaction and turns auto-commit on.
#include "ModuleFixtures.h"
#include "StatementTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Transactions : public statement_testing::StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        observer = ConnectedDatabase();
        table = CreateTable("TX", "N NUMBER(10)");
    }
    void TearDown() override {
        observer.reset();
        StatementTest::TearDown();
    }

    // The rows of the table as the second connection sees them.
    int RowsSeenByObserver() {
        CStatementRef statement = observer->CreateStatement();
        statement->ExecuteDirect(Wide("SELECT COUNT(*) FROM " + table));
        statement->DefineColumns();
        int count = -1;
        EXPECT_TRUE(statement->FetchNext());
        EXPECT_TRUE(statement->GetNumber(1, count));
        return count;
    }

    DatabasePtr observer;
    std::string table;
};

TEST_F(Transactions, AutoCommitOnMakesEveryStatementVisibleAtOnce) {
    ASSERT_TRUE(db->GetAutoCommit()) << "a new connection commits every statement";
    Run("INSERT INTO " + table + " (N) VALUES (1)");
    EXPECT_EQ(RowsSeenByObserver(), 1);
    Run("INSERT INTO " + table + " (N) VALUES (2)");
    EXPECT_EQ(RowsSeenByObserver(), 2);
}

TEST_F(Transactions, ExplicitTransactionsEndWithCommitOrRollback) {
    struct Case {
        const char* name;
        bool commit;
        int rowsAfter;
    };
    const Case cases[] = {{"commit", true, 2}, {"rollback", false, 0}};
    for (const Case& c : cases) {
        Run("DELETE FROM " + table);
        db->SetAutoCommit(false);
        EXPECT_FALSE(db->GetAutoCommit());
        Run("INSERT INTO " + table + " (N) VALUES (1)");
        Run("INSERT INTO " + table + " (N) VALUES (2)");
        EXPECT_EQ(RowsSeenByObserver(), 0) << c.name << ": nothing is visible before the transaction ends";
        if (c.commit)
            db->Commit();
        else
            db->Rollback();
        EXPECT_TRUE(db->GetAutoCommit()) << c.name << " turns auto-commit on again";
        EXPECT_EQ(RowsSeenByObserver(), c.rowsAfter) << c.name;
        // Auto-commit is on again: the next statement is visible at once.
        Run("INSERT INTO " + table + " (N) VALUES (3)");
        EXPECT_EQ(RowsSeenByObserver(), c.rowsAfter + 1) << c.name;
    }
}

TEST_F(Transactions, SetAutoCommitMakesNoCall) {
    REQUIRE_EMULATOR_CONTROL();
    const EmulatorControl* emulator = EmulatorControl::get();
    emulator->ClearCallLog();
    db->SetAutoCommit(false);
    db->SetAutoCommit(true);
    db->GetAutoCommit();
    EXPECT_EQ(emulator->log(), "");
}

} // namespace
