// Statements as a host drives them: preparing and executing (iteration counts, commit on success,
// prefetch), running several texts, fetching, row counts, recovery after a failure, tracing, and
// the statement handle's lifetime.
#include "StatementTesting.h"

#include "Quillon400/Trace.h"

#include <oci.h>

#include <string>
#include <vector>

using namespace statement_testing;

namespace {

class StatementExecution : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        table = CreateTable("STMT", "ID NUMBER(10), NAME VARCHAR2(20)");
    }

    int CountRows(CDatabase& connection, const std::string& where = "") {
        CStatementRef statement = connection.CreateStatement();
        statement->ExecuteDirect(
            Wide("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where)));
        statement->DefineColumns();
        EXPECT_TRUE(statement->FetchNext());
        std::int32_t count = -1;
        EXPECT_TRUE(statement->GetNumber(1, count));
        return count;
    }

    std::string table;
};

struct ExecutionCase {
    const char* what;
    std::string sql; // "%T" stands for the test's table
    bool autoCommit;
    long long iterations;
    long long mode;
};

std::string WithTable(std::string sql, const std::string& table) {
    for (std::size_t at = sql.find("%T"); at != std::string::npos; at = sql.find("%T"))
        sql.replace(at, 2, table);
    return sql;
}

TEST_F(StatementExecution, IterationCountIsZeroForQueriesAndOneOtherwiseAndModeFollowsAutoCommit) {
    REQUIRE_EMULATOR_CONTROL();
    const std::vector<ExecutionCase> cases = {
        {"select, auto-commit on", "SELECT ID FROM %T", true, 0, OCI_COMMIT_ON_SUCCESS},
        {"select, auto-commit off", "SELECT ID FROM %T", false, 0, OCI_DEFAULT},
        {"insert, auto-commit on", "INSERT INTO %T (ID, NAME) VALUES (1, 'a')", true, 1,
         OCI_COMMIT_ON_SUCCESS},
        {"insert, auto-commit off", "INSERT INTO %T (ID, NAME) VALUES (2, 'b')", false, 1, OCI_DEFAULT},
        {"update", "UPDATE %T SET NAME = 'c' WHERE ID = 1", true, 1, OCI_COMMIT_ON_SUCCESS},
        {"delete, auto-commit off", "DELETE FROM %T WHERE ID = 2", false, 1, OCI_DEFAULT},
        {"create table", "CREATE TABLE %T_X (ID NUMBER)", true, 1, OCI_COMMIT_ON_SUCCESS},
        {"drop table", "DROP TABLE %T_X", true, 1, OCI_COMMIT_ON_SUCCESS},
    };
    const EmulatorControl* emulator = EmulatorControl::get();
    for (const ExecutionCase& c : cases) {
        SCOPED_TRACE(c.what);
        db->SetAutoCommit(c.autoCommit);
        CStatementRef statement = NewStatement();
        emulator->ClearCallLog();
        statement->ExecuteDirect(Wide(WithTable(c.sql, table)));

        std::vector<LoggedCall> executes = LoggedCallsOf("OCIStmtExecute");
        ASSERT_EQ(executes.size(), 1u) << Describe(executes);
        EXPECT_EQ(executes[0]["iters"], c.iterations) << executes[0].line;
        EXPECT_EQ(executes[0]["rowoff"], 0) << executes[0].line;
        EXPECT_EQ(executes[0]["mode"], c.mode) << executes[0].line;

        // The statement type is asked before executing.
        std::vector<LoggedCall> gets = LoggedCallsOf("OCIAttrGet");
        ASSERT_FALSE(gets.empty());
        EXPECT_EQ(gets[0]["attrtype"], OCI_ATTR_STMT_TYPE) << gets[0].line;
        if (!c.autoCommit)
            db->Commit();
    }
}

TEST_F(StatementExecution, AutoCommitOnCommitsEachStatementAndOffLeavesTheTransactionOpen) {
    DatabasePtr other = ConnectedDatabase();

    RunSql(*db, "INSERT INTO " + table + " (ID, NAME) VALUES (1, 'committed')");
    EXPECT_EQ(CountRows(*other), 1) << "with auto-commit on, another session sees the row at once";

    db->SetAutoCommit(false);
    RunSql(*db, "INSERT INTO " + table + " (ID, NAME) VALUES (2, 'open')");
    EXPECT_EQ(CountRows(*db), 2) << "the own session sees its open change";
    EXPECT_EQ(CountRows(*other), 1) << "with auto-commit off, the change is not committed";
    EXPECT_FALSE(db->GetAutoCommit());

    db->Rollback();
    EXPECT_EQ(CountRows(*db), 1);
    EXPECT_TRUE(db->GetAutoCommit());
}

TEST_F(StatementExecution, EveryPrepareAsksForAThousandRowsOfPrefetchBeforePreparing) {
    REQUIRE_EMULATOR_CONTROL();
    const EmulatorControl* emulator = EmulatorControl::get();
    CStatementRef statement = NewStatement();
    emulator->ClearCallLog();
    statement->Prepare(Wide("SELECT ID FROM " + table));
    statement->Prepare(Wide("SELECT NAME FROM " + table));

    std::vector<LoggedCall> calls = ParseCallLog(emulator->log());
    std::vector<std::string> names;
    for (const LoggedCall& call : calls)
        names.push_back(call.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"OCIAttrSet", "OCIStmtPrepare", "OCIAttrSet", "OCIStmtPrepare"}))
        << Describe(calls);
    for (const LoggedCall& call : calls) {
        if (call.name != "OCIAttrSet")
            continue;
        EXPECT_EQ(call["trghndltyp"], OCI_HTYPE_STMT) << call.line;
        EXPECT_EQ(call["attrtype"], OCI_ATTR_PREFETCH_ROWS) << call.line;
        EXPECT_EQ(call["value"], 1000) << call.line;
        EXPECT_EQ(call["size"], 0) << call.line;
    }
    for (const LoggedCall& call : calls) {
        if (call.name != "OCIStmtPrepare")
            continue;
        EXPECT_EQ(call["language"], OCI_NTV_SYNTAX) << call.line;
        EXPECT_EQ(call["mode"], OCI_DEFAULT) << call.line;
    }
}

TEST_F(StatementExecution, PreparingASecondTextReusesTheStatement) {
    const EmulatorControl* emulator = EmulatorControl::get();
    const int handlesBefore = emulator ? emulator->LiveCount(OCI_HTYPE_STMT) : 0;
    CStatementRef statement = NewStatement();

    statement->Prepare(Wide("INSERT INTO " + table + " (ID, NAME) VALUES (7, 'seven')"));
    statement->Execute();
    statement->Prepare(Wide("SELECT ID, NAME FROM " + table));
    statement->Execute();
    ASSERT_EQ(statement->DefineColumns(), 2u);
    ASSERT_TRUE(statement->FetchNext());
    std::int32_t id = 0;
    SWCharString name;
    EXPECT_TRUE(statement->GetNumber(1, id));
    EXPECT_TRUE(statement->GetString(2, name));
    EXPECT_EQ(id, 7);
    EXPECT_EQ(Utf8(name), "seven");
    EXPECT_FALSE(statement->FetchNext());

    // Executing a prepared query again re-runs it.
    statement->Execute();
    statement->DefineColumns();
    EXPECT_TRUE(statement->FetchNext());
    EXPECT_FALSE(statement->FetchNext());

    if (emulator) {
        EXPECT_EQ(emulator->LiveCount(OCI_HTYPE_STMT), handlesBefore + 1) << "one handle for the statement";
    }
}

TEST_F(StatementExecution, ExecuteDirectAllRunsTheTextsInOrderAndStopsAtTheFirstFailure) {
    CStatementRef statement = NewStatement();
    statement->ExecuteDirectAll(SIArray<SWCharString>());
    EXPECT_EQ(CountRows(*db), 0);

    SIArray<SWCharString> texts;
    texts.Append(Wide("INSERT INTO " + table + " (ID, NAME) VALUES (1, 'first')"));
    texts.Append(Wide("INSERT INTO " + table + "_MISSING (ID) VALUES (2)"));
    texts.Append(Wide("INSERT INTO " + table + " (ID, NAME) VALUES (3, 'third')"));
    try {
        statement->ExecuteDirectAll(texts);
        FAIL() << "the second text names a table that does not exist";
    } catch (const CDatabase::Error& e) {
        EXPECT_EQ(e.m_code, 942) << Utf8(e.m_message);
    }
    EXPECT_EQ(CountRows(*db, "ID = 1"), 1) << "the first text ran";
    EXPECT_EQ(CountRows(*db, "ID = 3"), 0) << "the third text never ran";

    texts.RemoveAll();
    texts.Append(Wide("INSERT INTO " + table + " (ID, NAME) VALUES (4, 'x')"));
    texts.Append(Wide("UPDATE " + table + " SET NAME = 'y' WHERE ID = 4"));
    statement->ExecuteDirectAll(texts);
    EXPECT_EQ(CountRows(*db, "NAME = 'y'"), 1);
}

TEST_F(StatementExecution, FetchNextAnswersEachRowOnceThenFalse) {
    CStatementRef empty = Query("SELECT ID FROM " + table);
    EXPECT_FALSE(empty->FetchNext()) << "a query without rows";

    for (int id = 1; id <= 3; ++id)
        Run("INSERT INTO " + table + " (ID, NAME) VALUES (" + std::to_string(id) + ", 'n')");
    CStatementRef statement = Query("SELECT ID FROM " + table + " ORDER BY ID");
    std::vector<std::int32_t> ids;
    while (statement->FetchNext()) {
        std::int32_t id = 0;
        EXPECT_TRUE(statement->GetNumber(1, id));
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3}));

    // After the end, executing again starts the rows over.
    statement->Execute();
    EXPECT_TRUE(statement->FetchNext());
}

TEST_F(StatementExecution, RowCountIsTheClientsCountForTheLastExecution) {
    struct RowCountCase {
        const char* sql;
        std::uint32_t rows;
    };
    const std::vector<RowCountCase> cases = {
        {"INSERT INTO %T (ID, NAME) VALUES (1, 'a')", 1}, {"INSERT INTO %T (ID, NAME) VALUES (2, 'a')", 1},
        {"INSERT INTO %T (ID, NAME) VALUES (3, 'b')", 1}, {"UPDATE %T SET NAME = 'c' WHERE NAME = 'a'", 2},
        {"UPDATE %T SET NAME = 'd' WHERE ID > 100", 0},   {"DELETE FROM %T", 3},
    };
    CStatementRef statement = NewStatement();
    for (const RowCountCase& c : cases) {
        std::string sql = WithTable(c.sql, table);
        statement->ExecuteDirect(Wide(sql));
        EXPECT_EQ(statement->GetRowCount(), c.rows) << sql;
    }

    for (int id = 1; id <= 3; ++id)
        Run("INSERT INTO " + table + " (ID, NAME) VALUES (" + std::to_string(id) + ", 'q')");
    CStatementRef query = Query("SELECT ID FROM " + table);
    EXPECT_EQ(query->GetRowCount(), 0u) << "no row fetched yet";
    ASSERT_TRUE(query->FetchNext());
    ASSERT_TRUE(query->FetchNext());
    EXPECT_EQ(query->GetRowCount(), 2u) << "rows fetched so far";
}

TEST_F(StatementExecution, AStatementStaysUsableAfterAFailedExecution) {
    Run("CREATE UNIQUE INDEX " + table + "_U ON " + table + " (ID)");
    CStatementRef statement = NewStatement();
    statement->ExecuteDirect(Wide("INSERT INTO " + table + " (ID, NAME) VALUES (1, 'one')"));

    struct FailureCase {
        std::string sql;
        std::int32_t code;
    };
    const std::vector<FailureCase> failures = {
        {"SELECT ID FROM " + table + "_NONE", 942},
        {"INSERT INTO " + table + " (ID, NAME) VALUES (1, 'again')", 1},
        {"SELEC ID FROM " + table, 900},
    };
    for (const FailureCase& f : failures) {
        try {
            statement->ExecuteDirect(Wide(f.sql));
            ADD_FAILURE() << "no error for " << f.sql;
        } catch (const CDatabase::Error& e) {
            EXPECT_EQ(e.m_code, f.code) << f.sql << ": " << Utf8(e.m_message);
        }
        statement->ExecuteDirect(Wide("SELECT ID FROM " + table));
        ASSERT_EQ(statement->DefineColumns(), 1u);
        ASSERT_TRUE(statement->FetchNext()) << "after " << f.sql;
        std::int32_t id = 0;
        EXPECT_TRUE(statement->GetNumber(1, id));
        EXPECT_EQ(id, 1);
    }
}

TEST_F(StatementExecution, FlagsAnswerFalseInEveryState) {
    CStatementRef statement = NewStatement();
    EXPECT_FALSE(statement->QueryFlag());
    EXPECT_FALSE(statement->QueryDefaultFlag());
    statement->ExecuteDirect(Wide("SELECT ID FROM " + table));
    statement->DefineColumns();
    EXPECT_FALSE(statement->QueryFlag());
    EXPECT_FALSE(statement->QueryDefaultFlag());
    EXPECT_FALSE(statement->FetchNext());
    EXPECT_FALSE(statement->QueryFlag());
    EXPECT_FALSE(statement->QueryDefaultFlag());
}

// Collects trace lines while it lives.
class TraceCapture {
public:
    TraceCapture() {
        SetTraceSink(&TraceCapture::record, this);
        SetTraceEnabled(true);
    }
    ~TraceCapture() {
        SetTraceEnabled(false);
        SetTraceSink(nullptr, nullptr);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    std::vector<std::string> lines;

private:
    static void record(int, const char*, int, const char* message, void* context) {
        static_cast<TraceCapture*>(context)->lines.push_back(message);
    }
};

TEST_F(StatementExecution, PrepareAndExecuteTraceTheirTexts) {
    CStatementRef statement = NewStatement();
    const std::string sql = "SELECT NAME FROM " + table + " WHERE NAME = 'ä'";
    std::vector<std::string> lines;
    {
        TraceCapture capture;
        statement->ExecuteDirect(Wide(sql));
        lines = capture.lines;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Prepare: SQL: " + sql, "Prepared statement Execute"}));
}

TEST_F(StatementExecution, TracesNeverShowTheSecretOfAnAccountStatement) {
    // Preparing is local to the client, so nothing is created on the server.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CREATE USER DBWT_TRACE IDENTIFIED BY \"Se cret1\"", "CREATE USER DBWT_TRACE IDENTIFIED BY ***"},
        {"alter user DBWT_TRACE identified by plain2 replace old3",
         "alter user DBWT_TRACE identified by *** replace ***"},
        {"SELECT 'IDENTIFIED' FROM DUAL", "SELECT 'IDENTIFIED' FROM DUAL"},
    };
    for (const auto& [sql, traced] : cases) {
        CStatementRef statement = NewStatement();
        TraceCapture capture;
        statement->Prepare(Wide(sql));
        EXPECT_EQ(capture.lines, (std::vector<std::string>{"Prepare: SQL: " + traced})) << sql;
    }
}

TEST_F(StatementExecution, ReleasingAStatementFreesEveryHandleAndDescriptorItMade) {
    REQUIRE_EMULATOR_CONTROL();
    const EmulatorControl* emulator = EmulatorControl::get();
    Run("INSERT INTO " + table + " (ID, NAME) VALUES (1, 'a')");
    const int before = emulator->LiveCount(0);
    {
        CStatementRef statement = NewStatement();
        EXPECT_GT(emulator->LiveCount(OCI_HTYPE_STMT), 0);
        statement->ExecuteDirect(Wide("SELECT ID, NAME FROM " + table));
        statement->DefineColumns();
        EXPECT_TRUE(statement->FetchNext());
        EXPECT_EQ(emulator->LiveCount(OCI_DTYPE_PARAM), 0) << "column descriptors are freed after describing";

        statement->Prepare(Wide("INSERT INTO " + table + " (ID, NAME) VALUES (:1, :2)"));
        statement->PredefineRow(2);
        statement->BindParameter(1, CT_Integer, 0);
        statement->BindParameter(2, CT_String, 20);
        statement->SetNumber(1, 2, false);
        statement->SetString(2, SWCharString(u"b"), false);
        statement->Execute();
    }
    EXPECT_EQ(emulator->LiveCount(0), before)
        << "statement " << emulator->LiveCount(OCI_HTYPE_STMT) << ", define "
        << emulator->LiveCount(OCI_HTYPE_DEFINE) << ", bind " << emulator->LiveCount(OCI_HTYPE_BIND);
}

TEST_F(StatementExecution, AFailedHandleAllocationGivesNoStatementAndLeavesNothingBehind) {
    REQUIRE_EMULATOR_CONTROL();
    const EmulatorControl* emulator = EmulatorControl::get();
    const int before = emulator->LiveCount(0);
    AssertCapture asserts;
    ASSERT_EQ(emulator->InjectFailure("OCIHandleAlloc", 1, OCI_INVALID_HANDLE, 0), 0);
    try {
        CStatementRef statement = db->CreateStatement();
        ADD_FAILURE() << "CreateStatement made a statement without a handle";
    } catch (const CDatabase::Error& e) {
        EXPECT_EQ(e.m_code, 0);
        EXPECT_EQ(Utf8(e.m_message), "Programmer error. Check ASSERT log.");
    }
    EXPECT_EQ(emulator->LiveCount(0), before);

    // The connection goes on making statements.
    CStatementRef statement = NewStatement();
    statement->ExecuteDirect(Wide("SELECT ID FROM " + table));
    statement->DefineColumns();
    EXPECT_FALSE(statement->FetchNext());
}

} // namespace
