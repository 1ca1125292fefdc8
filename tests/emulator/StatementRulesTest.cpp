// Oracle's rules of statement execution: statement types known after prepare, SQL errors shown
// at execution, iteration counts, the fetch sequence, row counts and commit rules.
#include "OciTestSupport.h"

using namespace ocitest;

namespace {

class StatementRulesTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        s_->Run("CREATE TABLE T (ID NUMBER(9), NAME VARCHAR2(30))");
        s_->Run("INSERT INTO T (ID, NAME) VALUES (1, 'one')");
        s_->Run("INSERT INTO T (ID, NAME) VALUES (2, 'two')");
        ASSERT_EQ(OCI_SUCCESS, s_->Commit());
    }
    int Count(Session& s, const std::string& table = "T") {
        std::vector<std::string> v = s.Column("SELECT COUNT(*) FROM " + table);
        return v.empty() ? -1 : std::stoi(v[0]);
    }
};

TEST_F(StatementRulesTest, StatementTypeIsKnownAfterPrepare) {
    struct Case {
        const char* sql;
        ub2 type;
    };
    const Case cases[] = {
        {"SELECT * FROM T", OCI_STMT_SELECT},
        {"select id from t where id = 1", OCI_STMT_SELECT},
        {"UPDATE T SET NAME = 'x'", OCI_STMT_UPDATE},
        {"DELETE FROM T", OCI_STMT_DELETE},
        {"INSERT INTO T (ID) VALUES (3)", OCI_STMT_INSERT},
        {"CREATE TABLE X (A NUMBER)", OCI_STMT_CREATE},
        {"DROP TABLE T", OCI_STMT_DROP},
        {"ALTER TABLE T ADD (Z NUMBER)", OCI_STMT_ALTER},
        {"COMMIT", OCI_STMT_COMMIT},
        {"ROLLBACK", OCI_STMT_ROLLBACK},
        {"SELECT * FROM NO_SUCH_TABLE", OCI_STMT_SELECT},
    };
    for (const Case& c : cases) {
        Stmt st(*s_);
        ASSERT_EQ(OCI_SUCCESS, st.Prepare(c.sql)) << c.sql;
        EXPECT_EQ(c.type, st.Type()) << c.sql;
    }
}

TEST_F(StatementRulesTest, ErrorsInTheSqlShowAtExecution) {
    Stmt st(*s_);
    EXPECT_EQ(OCI_SUCCESS, st.Prepare("SELECT * FROM NO_SUCH_TABLE"));
    EXPECT_EQ(OCI_ERROR, st.Execute(0));
    EXPECT_EQ(942, s_->LastError().code);
    EXPECT_EQ(OCI_SUCCESS, st.Prepare("SELEKT 1 FROM DUAL"));
    EXPECT_EQ(OCI_STMT_UNKNOWN, st.Type());
    EXPECT_EQ(OCI_ERROR, st.Execute(1));
    EXPECT_EQ(900, s_->LastError().code);
    // The same handle runs a good statement afterwards.
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT NAME FROM T WHERE ID = 2"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
    char name[31];
    ASSERT_EQ(OCI_SUCCESS, st.Define(1, name, sizeof name, SQLT_STR));
    ASSERT_EQ(OCI_SUCCESS, st.Fetch());
    EXPECT_STREQ("two", name);
}

TEST_F(StatementRulesTest, IterationCounts) {
    Stmt dml(*s_);
    ASSERT_EQ(OCI_SUCCESS, dml.Prepare("UPDATE T SET NAME = 'x'"));
    EXPECT_EQ(OCI_ERROR, dml.Execute(0));
    EXPECT_EQ("ORA-24333: zero iteration count\n", s_->LastError().text);
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), s_->Column("SELECT NAME FROM T ORDER BY ID"));

    Stmt query(*s_);
    ASSERT_EQ(OCI_SUCCESS, query.Prepare("SELECT ID FROM T ORDER BY ID"));
    EXPECT_EQ(OCI_ERROR, query.Execute(1)) << "execute-and-fetch needs defines";
    EXPECT_EQ("ORA-24374: define not done before fetch or execute and fetch\n", s_->LastError().text);
    int id = 0;
    ASSERT_EQ(OCI_SUCCESS, query.Define(1, &id, sizeof id, SQLT_INT));
    ASSERT_EQ(OCI_SUCCESS, query.Execute(1)) << "iters 1 fetches the first row";
    EXPECT_EQ(1, id);
    EXPECT_EQ(1u, query.RowCount());
    ASSERT_EQ(OCI_SUCCESS, query.Fetch());
    EXPECT_EQ(2, id);

    ASSERT_EQ(OCI_SUCCESS, query.Execute(0)) << "iters 0 fetches nothing";
    EXPECT_EQ(0u, query.RowCount());
    ASSERT_EQ(OCI_SUCCESS, query.Fetch());
    EXPECT_EQ(1, id);
}

TEST_F(StatementRulesTest, FetchSequence) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT ID FROM T WHERE ID = 1"));
    int id = 0;
    ASSERT_EQ(OCI_SUCCESS, st.Define(1, &id, sizeof id, SQLT_INT));
    EXPECT_EQ(OCI_ERROR, st.Fetch());
    EXPECT_EQ("ORA-24338: statement handle not executed\n", s_->LastError().text);
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
    EXPECT_EQ(OCI_SUCCESS, st.Fetch());
    EXPECT_EQ(OCI_NO_DATA, st.Fetch());
    EXPECT_EQ(OCI_ERROR, st.Fetch());
    EXPECT_EQ("ORA-01002: fetch out of sequence\n", s_->LastError().text);

    Stmt dml(*s_);
    ASSERT_EQ(OCI_SUCCESS, dml.Prepare("DELETE FROM T WHERE ID = 99"));
    ASSERT_EQ(OCI_SUCCESS, dml.Execute(1));
    EXPECT_EQ(OCI_ERROR, dml.Fetch());
    EXPECT_EQ(24374, s_->LastError().code);

    Stmt empty(*s_);
    ASSERT_EQ(OCI_SUCCESS, empty.Prepare("SELECT ID FROM T WHERE 0 = 1"));
    ASSERT_EQ(OCI_SUCCESS, empty.Execute(0));
    ASSERT_EQ(OCI_SUCCESS, empty.Define(1, &id, sizeof id, SQLT_INT));
    EXPECT_EQ(OCI_NO_DATA, empty.Fetch());
}

TEST_F(StatementRulesTest, RowCountsOfDmlAndQueries) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("UPDATE T SET NAME = 'x' WHERE ID > 0"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(1));
    EXPECT_EQ(2u, st.RowCount());
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("DELETE FROM T WHERE ID = 42"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(1));
    EXPECT_EQ(0u, st.RowCount());
}

TEST_F(StatementRulesTest, CommitRules) {
    Session other(DbPath());
    ASSERT_TRUE(other.ok());
    // Rollback undoes an open change.
    s_->Run("INSERT INTO T (ID) VALUES (3)");
    EXPECT_EQ(3, Count(*s_));
    ASSERT_EQ(OCI_SUCCESS, s_->Rollback());
    EXPECT_EQ(2, Count(*s_));
    // OCI_COMMIT_ON_SUCCESS commits at once.
    s_->Run("INSERT INTO T (ID) VALUES (4)", OCI_COMMIT_ON_SUCCESS);
    EXPECT_EQ(3, Count(other));
    // DDL commits what was open before it.
    s_->Run("INSERT INTO T (ID) VALUES (5)");
    s_->Run("CREATE TABLE U (A NUMBER)");
    ASSERT_EQ(OCI_SUCCESS, s_->Rollback());
    EXPECT_EQ(4, Count(*s_));
    EXPECT_EQ(4, Count(other));
    // COMMIT and ROLLBACK as SQL.
    s_->Run("INSERT INTO T (ID) VALUES (6)");
    s_->Run("ROLLBACK");
    EXPECT_EQ(4, Count(other));
    s_->Run("INSERT INTO T (ID) VALUES (7)");
    s_->Run("COMMIT");
    EXPECT_EQ(5, Count(other));
    // A failed DML statement leaves the rest of the transaction alone.
    s_->Run("INSERT INTO T (ID) VALUES (8)");
    EXPECT_EQ(OCI_ERROR, s_->Exec("INSERT INTO NO_SUCH (ID) VALUES (9)", OCI_COMMIT_ON_SUCCESS));
    EXPECT_EQ(6, Count(*s_));
    EXPECT_EQ(5, Count(other)) << "no commit after a failed execution";
    ASSERT_EQ(OCI_SUCCESS, s_->Commit());
    EXPECT_EQ(6, Count(other));
}

TEST_F(StatementRulesTest, LogoffCommitsWhatIsOpen) {
    {
        Session writer(DbPath());
        writer.Run("INSERT INTO T (ID) VALUES (10)");
    }
    EXPECT_EQ(3, Count(*s_));
}

TEST_F(StatementRulesTest, EmptyStringLiteralIsNull) {
    s_->Run("INSERT INTO T (ID, NAME) VALUES (3, '')");
    EXPECT_EQ((std::vector<std::string>{"1"}), s_->Column("SELECT COUNT(*) FROM T WHERE NAME IS NULL"));
}

// A bound fraction is rounded to the column's scale, and RETURNING hands back what was stored.
TEST_F(StatementRulesTest, BoundNumbersAreRoundedToTheScaleAndReturnedRounded) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO T (ID, NAME) VALUES (:v, 'x') RETURNING ID INTO :r"));
    double value = 10.6;
    double returned = 0;
    sb2 ind = -1;
    ASSERT_EQ(OCI_SUCCESS, st.BindByName("v", &value, sizeof value, SQLT_FLT));
    ASSERT_EQ(OCI_SUCCESS, st.BindByName("r", &returned, sizeof returned, SQLT_FLT, &ind));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(1)) << s_->LastError().text;
    EXPECT_EQ(11.0, returned);
    EXPECT_EQ(0, ind);
    EXPECT_EQ((std::vector<std::string>{"11"}), s_->Column("SELECT ID FROM T WHERE NAME = 'x'"));
}

TEST_F(StatementRulesTest, DualExists) {
    EXPECT_EQ((std::vector<std::string>{"X"}), s_->Column("SELECT DUMMY FROM DUAL"));
}

} // namespace
