// MERGE through the OCI calls: its statement type, the row count of rows merged for each element
// of an array execution, and a failing MERGE leaving nothing of itself behind while the
// transaction's earlier changes stay.
#include "OciTestSupport.h"

namespace ocitest {
namespace {

class MergeStatementTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        s_->Run("CREATE TABLE STOCK (ID NUMBER PRIMARY KEY, QTY NUMBER NOT NULL)");
        s_->Run("INSERT INTO STOCK VALUES (1, 10)");
        s_->Run("INSERT INTO STOCK VALUES (2, 20)");
        s_->Commit();
    }
    static constexpr const char* kUpsert = "MERGE INTO STOCK T USING DUAL ON (T.ID = :id) "
                                           "WHEN MATCHED THEN UPDATE SET QTY = QTY + :qty "
                                           "WHEN NOT MATCHED THEN INSERT VALUES (:id, :qty)";
};

TEST_F(MergeStatementTest, StatementTypeIsMergeAfterPrepare) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare(kUpsert));
    EXPECT_EQ(OCI_STMT_MERGE, st.Type());
}

TEST_F(MergeStatementTest, ArrayExecutionCountsEveryElementsRows) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare(kUpsert));
    int ids[3] = {1, 3, 2};
    int quantities[3] = {5, 7, 1};
    ASSERT_EQ(OCI_SUCCESS, st.BindByName(":id", ids, sizeof ids[0], SQLT_INT));
    ASSERT_EQ(OCI_SUCCESS, st.BindByName(":qty", quantities, sizeof quantities[0], SQLT_INT));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(3)) << s_->LastError().text;
    EXPECT_EQ(3u, st.RowCount());
    EXPECT_EQ((std::vector<std::string>{"15", "21", "7"}), s_->Column("SELECT QTY FROM STOCK ORDER BY ID"));
}

TEST_F(MergeStatementTest, FailingMergeTakesBackItsOwnStepsOnly) {
    s_->Run("UPDATE STOCK SET QTY = 11 WHERE ID = 1");
    // Row 2 is updated first, then the insert of 3 without a quantity fails.
    const sword rc = s_->Exec("MERGE INTO STOCK T USING (SELECT 2 ID, 5 Q FROM DUAL UNION ALL SELECT 3, NULL "
                              "FROM DUAL) S ON (T.ID = S.ID) WHEN MATCHED THEN UPDATE SET QTY = S.Q "
                              "WHEN NOT MATCHED THEN INSERT VALUES (S.ID, S.Q)");
    ASSERT_EQ(OCI_ERROR, rc);
    EXPECT_EQ(1400, s_->LastError().code);
    EXPECT_EQ((std::vector<std::string>{"11", "20"}), s_->Column("SELECT QTY FROM STOCK ORDER BY ID"));
    ASSERT_EQ(OCI_SUCCESS, s_->Rollback());
    EXPECT_EQ((std::vector<std::string>{"10", "20"}), s_->Column("SELECT QTY FROM STOCK ORDER BY ID"));
}

} // namespace
} // namespace ocitest
