// The wrapping library as a host meets it: the module loads it by InitializeDBEnvironment(true),
// CreateDatabaseWrapper hands out its proxies, and a session on the test target works through
// them as without them, while the trace file receives one JSON line per event: the connect
// (without the password), each SQL text, each execution with its time and, after DML, its row
// count, the end of each fetch loop, the transaction events and every error with its type and
// code. Bound values and passwords never reach the file, and every handle is freed again.
#include "WrapperTesting.h"

#include <oci.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace wrapper_testing;

namespace {

// The process id in the name keeps two test runs on one machine out of each other's trace. The
// object is a function-local static, so it is built on the first call, which SetUpTestSuite makes
// while setting the environment variable.
TraceFile& Trace() {
    static TraceFile file((std::filesystem::temp_directory_path() /
                           ("dbwrapperwrapper-module-" + std::to_string(getpid()) + ".jsonl"))
                              .string());
    return file;
}

// The library is set up once for the whole suite, while each test starts from its own mark in the
// one shared trace file. Tables made through CreateTable are remembered and dropped in TearDown,
// so a test that stops early leaves none of them behind.
class WrapperModule : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The library reads its setting once, so it must be in place before the module loads it.
        setenv("DBWRAPPERWRAPPER_TRACE", Trace().path().c_str(), 1);
        // The error comes back as an owned pointer instead of being thrown: null means success,
        // and the unique_ptr deletes it otherwise.
        std::unique_ptr<CDatabase::Error> error(
            ModuleHost::instance().exports().InitializeDBEnvironment(true));
        if (error)
            initError() = "InitializeDBEnvironment(true) failed: " + Utf8(error->m_message) + " (code " +
                          std::to_string(error->m_code) + ")";
    }
    // Carries the outcome of the suite setup to the tests. An empty text means success. A failure
    // is stored here instead of being asserted on the spot, so that each test reports it in its
    // own SetUp.
    static std::string& initError() {
        static std::string text;
        return text;
    }

    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to call
        // CreateDatabaseWrapper after a failed initialization. TearDown still runs and has to cope
        // with an empty m_tables.
        ASSERT_EQ(initError(), "");
        if (const EmulatorControl* emulator = EmulatorControl::get())
            emulator->ClearFailures();
        // A byte offset into the trace, taken last in SetUp. Lines written by earlier tests lie
        // before it and do not disturb the exact line counts that the tests assert.
        m_mark = Trace().mark();
    }
    // Injected failures are cleared before the tables are dropped. One that a test armed but never
    // used up could otherwise hit the cleanup's own connect or DROP. A connection is opened only
    // if the test made a table.
    void TearDown() override {
        if (const EmulatorControl* emulator = EmulatorControl::get())
            emulator->ClearFailures();
        if (!m_tables.empty()) {
            DatabasePtr db = ConnectedDatabase();
            for (const std::string& table : m_tables)
                DropTableIfExists(*db, table);
        }
    }

    // A proxy from CreateDatabaseWrapper, logged on to the test target.
    static DatabasePtr WrappedConnection() {
        // This function returns a value, so it cannot use ASSERT_TRUE, which needs a void
        // function. An empty pointer is therefore reported here and still returned, and the
        // callers stop on it with their own ASSERT_TRUE(db).
        DatabasePtr db(ModuleHost::instance().exports().CreateDatabaseWrapper());
        EXPECT_TRUE(db) << "CreateDatabaseWrapper gave nothing although wrapping is on";
        if (db) {
            const TestTarget& target = TestTarget::current();
            db->Connect(0, target.connectIdentifier, target.user, target.password, 0);
        }
        return db;
    }
    std::string CreateTable(CDatabase& db, const std::string& tag, const std::string& columns) {
        std::string name = UniqueTableName(tag);
        RunSql(db, "CREATE TABLE " + name + " (" + columns + ")");
        // Recorded only after the CREATE has returned. If RunSql throws, the name is not listed
        // for the cleanup.
        m_tables.push_back(name);
        return name;
    }
    // The count is what the given connection can see, uncommitted work of its own included. Pass a
    // second connection to learn what has really been committed.
    static int Count(CDatabase& db, const std::string& table) {
        CStatementRef statement = db.CreateStatement();
        statement->ExecuteDirect(Wide("SELECT COUNT(*) FROM " + table));
        statement->DefineColumns();
        // No table can have -1 rows, so a failed fetch cannot pass for an empty table in the
        // caller's comparison.
        int count = -1;
        EXPECT_TRUE(statement->FetchNext());
        EXPECT_TRUE(statement->GetNumber(1, count));
        return count;
    }
    std::vector<TraceLine> newLines() const { return Trace().linesSince(m_mark); }

private:
    std::size_t m_mark = 0;
    std::vector<std::string> m_tables;
};

// The execute line that follows the prepare line of sql.
const TraceLine* ExecutionOf(const std::vector<TraceLine>& lines, const std::string& sql) {
    // Finds the first prepare line with exactly this text, then the next execute line with the
    // same statement number, so lines of other statements in between do not matter. If no execute
    // follows that prepare, the search moves on to a later prepare of the same text. The result
    // points into lines, so the caller must keep the vector alive and unchanged while using it.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].event() != "prepare" || lines[i].text("sql") != sql)
            continue;
        for (std::size_t k = i + 1; k < lines.size(); ++k)
            if (lines[k].event() == "execute" && lines[k].number("statement") == lines[i].number("statement"))
                return &lines[k];
    }
    ADD_FAILURE() << "no execution of " << sql << " in:\n" << Describe(lines);
    // The failure is already reported at this point. Callers test the pointer and skip their
    // detailed checks instead of dereferencing null.
    return nullptr;
}

TEST_F(WrapperModule, ASessionWorksThroughTheProxiesAndEachEventIsTraced) {
    // The checks run inside a lambda, so a failing ASSERT leaves only the lambda. Nothing that
    // depends on it may follow the FailOnDatabaseError call in the test body.
    FailOnDatabaseError([&] {
        const TestTarget& target = TestTarget::current();
        DatabasePtr db = WrappedConnection();
        ASSERT_TRUE(db);
        EXPECT_EQ(Utf8(db->GetUserName()), Utf8(target.user));
        const std::string table = CreateTable(*db, "WRAP", "ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40)");
        const std::string insert = "INSERT INTO " + table + " (ID, NAME) VALUES (:1, :2)";
        const std::string update = "UPDATE " + table + " SET NAME = 'changed' WHERE ID >= 2";
        const std::string query = "SELECT ID, NAME FROM " + table + " ORDER BY ID";
        {
            // The inner block ends the statement's life before Disconnect is called on its
            // connection.
            CStatementRef statement = db->CreateStatement();
            statement->Prepare(Wide(insert));
            statement->PredefineRow(2);
            statement->BindParameter(1, CT_Integer, 0);
            statement->BindParameter(2, CT_WideString, 40);
            // One Prepare and three executions with new values: the trace must show three separate
            // execute lines, each with a row count of 1, although the SQL text was prepared once.
            for (int id = 1; id <= 3; ++id) {
                statement->SetNumber(1, std::int32_t(id), false);
                statement->SetString(2, Wide("bound-value-" + std::to_string(id)), false);
                statement->Execute();
            }
            // Of the rows 1, 2 and 3 the condition ID >= 2 matches two. This is where the later
            // row count of 2 and the two names 'changed' come from.
            statement->ExecuteDirect(Wide(update));
            statement->ExecuteDirect(Wide(query));
            EXPECT_EQ(statement->DefineColumns(), 2u);
            std::vector<std::string> rows;
            // The loop has to run until FetchNext returns false, since it is the end of the loop
            // that is traced, with the three rows counted on the way.
            while (statement->FetchNext()) {
                std::int32_t id = 0;
                SWCharString name;
                EXPECT_TRUE(statement->GetNumber(1, id));
                EXPECT_TRUE(statement->GetString(2, name));
                rows.push_back(std::to_string(id) + " " + Utf8(name));
            }
            EXPECT_EQ(rows, (std::vector<std::string>{"1 bound-value-1", "2 changed", "3 changed"}));
        }
        db->Disconnect();

        std::vector<TraceLine> lines = newLines();
        std::vector<TraceLine> connects = Events(lines, "connect");
        ASSERT_EQ(connects.size(), 1u) << Describe(lines);
        EXPECT_EQ(connects[0].text("database"), Utf8(target.connectIdentifier));
        EXPECT_EQ(connects[0].text("user"), Utf8(target.user));
        const long long connection = connects[0].number("connection");

        std::vector<TraceLine> executes = Events(lines, "execute");
        // Fatal, because the loop below indexes into the list. In order of execution, index 0 is
        // the CREATE TABLE sent through the proxy, 1 to 3 are the INSERTs, 4 is the UPDATE and 5
        // the SELECT.
        ASSERT_EQ(executes.size(), 6u) << "the CREATE, three INSERTs, the UPDATE and the SELECT:\n"
                                       << Describe(lines);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(executes[i].text("operation"), "Execute") << executes[i].raw;
            EXPECT_EQ(executes[i].number("rows"), 1) << executes[i].raw;
        }
        if (const TraceLine* line = ExecutionOf(lines, update)) {
            EXPECT_EQ(line->number("rows"), 2) << line->raw;
        }
        if (const TraceLine* line = ExecutionOf(lines, query)) {
            EXPECT_FALSE(line->has("rows")) << "a query's rows are counted while fetched: " << line->raw;
        }
        for (const TraceLine& line : executes) {
            EXPECT_GE(line.number("elapsed_us"), 0) << line.raw;
            EXPECT_EQ(line.number("connection"), connection) << line.raw;
        }
        std::vector<TraceLine> fetchEnds = Events(lines, "fetch_end");
        ASSERT_EQ(fetchEnds.size(), 1u) << Describe(lines);
        EXPECT_EQ(fetchEnds[0].number("rows"), 3);
        EXPECT_EQ(Events(lines, "disconnect").size(), 1u) << Describe(lines);

        // The whole file is searched, not just the lines since the mark, so text leaked by an
        // earlier test in this process would be found too. The three bound strings share the
        // prefix "bound-value", so one search covers them.
        const std::string file = Trace().contents();
        EXPECT_EQ(file.find("bound-value"), std::string::npos) << "a bound value is in the trace";
        EXPECT_EQ(file.find(Utf8(target.password)), std::string::npos) << "the password is in the trace";
    });
}

TEST_F(WrapperModule, TransactionsAreTracedAndTakeEffect) {
    FailOnDatabaseError([&] {
        DatabasePtr db = WrappedConnection();
        ASSERT_TRUE(db);
        const std::string table = CreateTable(*db, "WTX", "N NUMBER(10)");
        db->SetAutoCommit(false);
        RunSql(*db, "INSERT INTO " + table + " (N) VALUES (1)");
        db->Rollback();
        EXPECT_EQ(Count(*db, table), 0);
        EXPECT_TRUE(db->GetAutoCommit()) << "Rollback turns auto-commit on again";
        // Needed a second time because Rollback has just switched auto-commit on. Without it the
        // next INSERT would be committed by itself and Commit would prove nothing.
        db->SetAutoCommit(false);
        RunSql(*db, "INSERT INTO " + table + " (N) VALUES (2)");
        db->Commit();
        // The writing connection would see its own row even without a commit, so a second one does
        // the counting. The single row it finds is the one with N = 2, as the first was rolled
        // back.
        DatabasePtr observer = ConnectedDatabase();
        EXPECT_EQ(Count(*observer, table), 1) << "the commit reached the server";

        // Only calls made by the host show up as autocommit events. Commit and Rollback turn the
        // mode on again by themselves without an "autocommit on" line, hence four events and not
        // six.
        std::vector<std::string> events;
        for (const TraceLine& line : newLines())
            if (line.event() == "autocommit" || line.event() == "commit" || line.event() == "rollback")
                events.push_back(line.event() +
                                 (line.has("on") ? (line.boolean("on") ? " on" : " off") : ""));
        EXPECT_EQ(events,
                  (std::vector<std::string>{"autocommit off", "rollback", "autocommit off", "commit"}));
    });
}

TEST_F(WrapperModule, ErrorsReachTheHostAsTheirTypeAndAreTracedWithTypeAndCode) {
    FailOnDatabaseError([&] {
        DatabasePtr db = WrappedConnection();
        ASSERT_TRUE(db);
        const std::string table = CreateTable(*db, "WERR", "ID NUMBER(10) PRIMARY KEY");
        // The row whose key the first case inserts again, to provoke the duplicate key error.
        RunSql(*db, "INSERT INTO " + table + " (ID) VALUES (1)");
        struct Case {
            const char* what;
            int injectedOracleError; // 0: the SQL itself fails
            std::string sql;
            std::string type;
            std::int32_t code;
        };
        // Codes 1, 60, 600 and 3113 must each arrive as a derived error type, while 942 stays the
        // plain Error. The first two cases come from real SQL and run on every target. The other
        // three need the emulator.
        const std::vector<Case> cases = {
            {"duplicate key", 0, "INSERT INTO " + table + " (ID) VALUES (1)", "DuplicateIndexKeyError", 1},
            {"missing table", 0, "SELECT * FROM " + UniqueTableName("MISSING"), "Error", 942},
            {"deadlock", 60, "UPDATE " + table + " SET ID = 2", "DeadlockError", 60},
            {"internal error", 600, "UPDATE " + table + " SET ID = 2", "DatabaseDriverError", 600},
            {"end of the session", 3113, "UPDATE " + table + " SET ID = 2", "BadDatabaseConnectionError",
             3113},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.injectedOracleError) {
                const EmulatorControl* emulator = EmulatorControl::get();
                if (!emulator)
                    continue; // a real server cannot be made to fail on demand
                ASSERT_EQ(emulator->InjectFailure("OCIStmtExecute", 1, OCI_ERROR, c.injectedOracleError), 0);
            }
            // Each case takes its own mark, so the error lines of the cases before it are not
            // counted and exactly one is expected.
            std::size_t mark = Trace().mark();
            CStatementRef statement = db->CreateStatement();
            Caught caught = CatchFamily([&] { statement->ExecuteDirect(Wide(c.sql)); });
            EXPECT_EQ(caught.type, c.type);
            EXPECT_EQ(caught.code, c.code);

            std::vector<TraceLine> lines = Trace().linesSince(mark);
            std::vector<TraceLine> errors = Events(lines, "error");
            ASSERT_EQ(errors.size(), 1u) << Describe(lines);
            EXPECT_EQ(errors[0].text("operation"), "ExecuteDirect");
            // The type is compared twice with the same expectation: once as the exception caught
            // by the host and once as the name in the trace. The two cannot drift apart unnoticed.
            EXPECT_EQ(errors[0].text("type"), c.type);
            EXPECT_EQ(errors[0].number("code"), c.code);
            EXPECT_EQ(errors[0].text("message"), caught.message) << "the host's message, unchanged";
            EXPECT_TRUE(Events(lines, "execute").empty()) << Describe(lines);
        }
    });
}

TEST_F(WrapperModule, AWrongPasswordIsTracedWithoutEitherPassword) {
    FailOnDatabaseError([&] {
        const TestTarget& target = TestTarget::current();
        DatabasePtr first = WrappedConnection(); // the account exists from here on
        ASSERT_TRUE(first);
        // The wrong password starts with the right one, so a leak of the wrong one would also trip
        // the search for the right one. The process id makes the text unlikely to occur in the
        // file by chance.
        const std::string wrong = Utf8(target.password) + "-wrong-" + std::to_string(getpid());
        DatabasePtr db(ModuleHost::instance().exports().CreateDatabaseWrapper());
        ASSERT_TRUE(db);
        Caught caught =
            CatchFamily([&] { db->Connect(0, target.connectIdentifier, target.user, Wide(wrong), 0); });
        EXPECT_EQ(caught.type, "Error");
        EXPECT_EQ(caught.code, 1017);

        // The trace since the mark also holds the successful connect of first. Filtering for
        // errors leaves just the refused logon, whose line must still name the database and user.
        std::vector<TraceLine> errors = Events(newLines(), "error");
        ASSERT_EQ(errors.size(), 1u) << Describe(newLines());
        EXPECT_EQ(errors[0].text("operation"), "Connect");
        EXPECT_EQ(errors[0].number("code"), 1017);
        EXPECT_EQ(errors[0].text("database"), Utf8(target.connectIdentifier));
        EXPECT_EQ(errors[0].text("user"), Utf8(target.user));
        const std::string file = Trace().contents();
        EXPECT_EQ(file.find(wrong), std::string::npos) << "the wrong password is in the trace";
        EXPECT_EQ(file.find(Utf8(target.password)), std::string::npos) << "the password is in the trace";
    });
}

TEST_F(WrapperModule, ReleasingTheProxiesFreesEveryHandle) {
    REQUIRE_EMULATOR_CONTROL();
    FailOnDatabaseError([&] {
        const EmulatorControl* emulator = EmulatorControl::get();
        // Taken before the connection exists and compared again after the block has ended, so
        // whatever connecting, executing and fetching allocated has to be gone by then.
        const int before = emulator->LiveCount(0);
        {
            DatabasePtr db = WrappedConnection();
            ASSERT_TRUE(db);
            // Counted after the logon, so statement handles that the connection may hold for
            // itself are part of the baseline. The checks below then see just the one statement
            // made here.
            const int statementsBefore = emulator->LiveCount(OCI_HTYPE_STMT);
            CStatementRef statement = db->CreateStatement();
            statement->ExecuteDirect(u"SELECT 1 FROM DUAL");
            statement->DefineColumns();
            while (statement->FetchNext()) {
            }
            CStatementRef second = statement; // one more reference on the statement proxy
            statement.reset();
            EXPECT_EQ(emulator->LiveCount(OCI_HTYPE_STMT), statementsBefore + 1)
                << "a reference is still held";
            second.reset();
            EXPECT_EQ(emulator->LiveCount(OCI_HTYPE_STMT), statementsBefore)
                << "the statement went with its proxy";
            // The pair leaves the reference count where it was. If release ended the connection
            // regardless of the count, the service context check below would find none left.
            db->addRef();
            db->release();
            EXPECT_GT(emulator->LiveCount(OCI_HTYPE_SVCCTX), 0) << "the host still holds the connection";
        } // the last reference of the connection proxy: the connection disconnects and goes
        EXPECT_EQ(emulator->LiveCount(0), before) << "handles left behind by the proxies' objects";
    });
}

} // namespace
