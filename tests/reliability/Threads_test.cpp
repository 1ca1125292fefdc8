// Several threads, each with a connection of its own, run thousands of inserts, queries and
// catalogue calls against one database while sharing one SQL generator. Inserts are committed one
// by one (auto-commit); now and then a thread inserts inside a transaction and rolls it back. At
// the end a fresh connection must find every committed row and no other. The emulator has a single
// writer per database file, so writers wait for each other; a writer that waits too long gets
// ORA-00054, and one whose read snapshot went stale ORA-00060: the host retries those, as the
// emulator documents them, and the test counts the retries.
#include "ModuleFixtures.h"

#include "dbwrapper/CSQLGenerator.h"
#include "dbwrapper/CStatement.h"

#include "Quillon400/Trace.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 6;
constexpr int kOperationsPerThread =
    600; // each one insert; every 5th also a query, every 20th a catalogue call
constexpr int kRollbackEvery = 25;
constexpr int kMaxRetries = 200;

struct ThreadResult {
    std::set<int> committed;
    std::vector<std::string> problems;
    int operations = 0;
    int retries = 0;
};

bool Retryable(const CDatabase::Error& e) {
    return e.m_code == 54 || e.m_code == 60;
}

class Worker {
public:
    Worker(int index, const std::string& table, CSQLGenerator& generator, ThreadResult& result)
        : m_index(index), m_table(table), m_generator(generator), m_result(result) {}

    void run() {
        try {
            m_db = ConnectedDatabase();
        } catch (const CDatabase::Error& e) {
            m_result.problems.push_back("connect: " + Utf8(e.m_message));
            return;
        }
        CSQLGenerator::Columns columns;
        for (const char* name : {"ID", "THREAD_NO", "TXT"})
            columns.Append({Wide(name), CT_Integer, 0, true});
        m_insertSql = m_generator.GetParameterizedInsert(columns, Wide(m_table));
        for (int i = 0; i < kOperationsPerThread; ++i) {
            const int id = m_index * 100000 + i;
            if (i % kRollbackEvery == kRollbackEvery - 1)
                withRetries("rolled-back insert", [&] { insertAndRollBack(-id - 1); });
            withRetries("insert", [&] { insert(id, true); });
            m_result.committed.insert(id);
            ++m_result.operations;
            if (i % 5 == 0)
                withRetries("query", [&] { checkOwnRows(); });
            if (i % 20 == 0)
                withRetries("catalogue", [&] { checkCatalogue(); });
        }
        m_db->Disconnect();
    }

private:
    template <class Operation> void withRetries(const char* what, Operation operation) {
        for (int attempt = 0;; ++attempt) {
            try {
                operation();
                return;
            } catch (const CDatabase::Error& e) {
                if (!Retryable(e) || attempt == kMaxRetries) {
                    m_result.problems.push_back(std::string(what) + ": " + Utf8(e.m_message) + " (" +
                                                std::to_string(e.m_code) + ")");
                    throw;
                }
                ++m_result.retries;
                try {
                    m_db->Rollback(); // ends whatever the failed attempt left open
                } catch (const CDatabase::Error&) {
                }
            }
        }
    }

    void insert(int id, bool autoCommit) {
        m_db->SetAutoCommit(autoCommit);
        CStatementRef statement = m_db->CreateStatement();
        statement->Prepare(m_insertSql);
        statement->PredefineRow(3);
        for (std::uint16_t p = 1; p <= 3; ++p)
            statement->BindParameter(p, CT_Integer, 0);
        statement->SetNumber(1, id, false);
        statement->SetNumber(2, m_index, false);
        statement->SetNumber(3, id % 977, false);
        statement->Execute();
    }

    void insertAndRollBack(int id) {
        insert(id, false);
        m_db->Rollback();
        ++m_result.operations;
    }

    void checkOwnRows() {
        CStatementRef query = m_db->CreateStatement();
        query->ExecuteDirect(Wide("SELECT COUNT(*), MIN(ID) FROM " + m_table +
                                  " WHERE THREAD_NO = " + std::to_string(m_index)));
        query->DefineColumns();
        std::int32_t count = -1;
        if (!query->FetchNext() || !query->GetNumber(1, count))
            m_result.problems.push_back("query: no count");
        else if (count != static_cast<std::int32_t>(m_result.committed.size()))
            m_result.problems.push_back("query: " + std::to_string(count) + " rows of thread " +
                                        std::to_string(m_index) + ", expected " +
                                        std::to_string(m_result.committed.size()));
        ++m_result.operations;
    }

    void checkCatalogue() {
        CDatabase::ColumnMap columns;
        m_db->GetColumns(Wide(m_table), u"", columns);
        if (columns.size() != 3)
            m_result.problems.push_back("catalogue: " + std::to_string(columns.size()) + " columns");
        if (!m_db->TableExists(Wide(m_table), u"ID, TXT"))
            m_result.problems.push_back("catalogue: TableExists answered false");
        ++m_result.operations;
    }

    int m_index;
    std::string m_table;
    CSQLGenerator& m_generator;
    ThreadResult& m_result;
    DatabasePtr m_db;
    SWCharString m_insertSql;
};

TEST(ConcurrentConnections, EachThreadsConnectionKeepsEveryCommittedRowAndNoOther) {
    const std::string table = UniqueTableName("THR");
    DatabasePtr setup = ConnectedDatabase();
    RunSql(*setup,
           "CREATE TABLE " + table + " (ID NUMBER(10) NOT NULL, THREAD_NO NUMBER(10), TXT NUMBER(10))");
    RunSql(*setup, "CREATE UNIQUE INDEX " + table + "_PK ON " + table + " (ID)");
    GeneratorPtr generator = NewGenerator();
    ASSERT_TRUE(generator);

    std::vector<ThreadResult> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Worker worker(t, table, *generator, results[t]);
            try {
                worker.run();
            } catch (const CDatabase::Error&) {
                // already recorded as a problem
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    std::set<int> committed;
    int operations = 0, retries = 0;
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        for (const std::string& problem : results[t].problems)
            ADD_FAILURE() << problem;
        committed.insert(results[t].committed.begin(), results[t].committed.end());
        operations += results[t].operations;
        retries += results[t].retries;
    }

    std::set<int> found;
    DatabasePtr check = ConnectedDatabase();
    {
        CStatementRef query = check->CreateStatement();
        query->ExecuteDirect(Wide("SELECT ID FROM " + table));
        query->DefineColumns();
        while (query->FetchNext()) {
            std::int32_t id = 0;
            ASSERT_TRUE(query->GetNumber(1, id));
            EXPECT_TRUE(found.insert(id).second) << "row " << id << " stored twice";
        }
    }
    EXPECT_EQ(found.size(), static_cast<std::size_t>(kThreads * kOperationsPerThread));
    EXPECT_TRUE(found == committed) << found.size() << " rows found, " << committed.size() << " committed";
    for (int id : found)
        if (committed.count(id) == 0) {
            ADD_FAILURE() << "row " << id << " was never committed";
            break;
        }
    std::printf(
        "threads: %d threads, %d operations, %zu committed rows found, %d retries after ORA-00054/00060\n",
        kThreads, operations, found.size(), retries);
    DropTableIfExists(*check, table);
}

// Tracing switched on and off by one thread while others run statements on connections of their
// own: every trace site reads the switch while it changes (ThreadSanitizer checks the reads).
TEST(ConcurrentConnections, TracingSwitchedWhileConnectionsWork) {
    constexpr int kWorkers = 4;
    constexpr int kStatementsPerWorker = 300;
    const std::string table = UniqueTableName("TRC");
    {
        DatabasePtr setup = ConnectedDatabase();
        RunSql(*setup, "CREATE TABLE " + table + " (ID NUMBER(10))");
        for (int id = 1; id <= 3; ++id)
            RunSql(*setup, "INSERT INTO " + table + " (ID) VALUES (" + std::to_string(id) + ")");
    }
    std::atomic<long> lines{0};
    SetTraceSink(
        [](int, const char*, int, const char*, void* context) {
            static_cast<std::atomic<long>*>(context)->fetch_add(1, std::memory_order_relaxed);
        },
        &lines);

    std::atomic<int> running{kWorkers};
    std::vector<std::string> problems(kWorkers);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWorkers; ++w)
        threads.emplace_back([&, w] {
            try {
                DatabasePtr db = ConnectedDatabase();
                // Queries only, so that no connection waits for another's writer lock.
                for (int i = 0; i < kStatementsPerWorker; ++i) {
                    CStatementRef statement = db->CreateStatement();
                    statement->ExecuteDirect(
                        Wide("SELECT COUNT(*) FROM " + table + " WHERE ID <= " + std::to_string(i % 4)));
                    statement->DefineColumns();
                    std::int32_t count = -1;
                    if (!statement->FetchNext() || !statement->GetNumber(1, count) || count != i % 4)
                        problems[w] = "a count of rows is wrong";
                }
            } catch (const CDatabase::Error& e) {
                problems[w] = Utf8(e.m_message);
            }
            running.fetch_sub(1);
        });
    int switches = 0;
    while (running.load() > 0) {
        SetTraceEnabled(switches % 2 == 0);
        ++switches;
        std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    SetTraceEnabled(false);
    SetTraceSink(nullptr, nullptr);

    for (int w = 0; w < kWorkers; ++w)
        EXPECT_EQ(problems[w], "") << "worker " << w;
    EXPECT_GT(switches, 1);
    EXPECT_GT(lines.load(), 0) << "no site traced while tracing was on";
    std::printf("tracing switched %d times while %d connections ran %d statements each; %ld lines traced\n",
                switches, kWorkers, kStatementsPerWorker, lines.load());
    DatabasePtr cleanup = ConnectedDatabase();
    DropTableIfExists(*cleanup, table);
}

} // namespace
