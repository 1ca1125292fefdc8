// Preparing a statement on the emulator: its SQL front end (Translate: parse, analyse, emit) plus
// SQLite's prepare of the text it emits, against SQLite preparing that emitted text alone, on a
// table of typical statements: the schema catalogue's queries, the SQL generator's statements,
// joins, aggregates and subqueries. Only Translate and its Translation record are used, so the
// benchmark does not depend on how the front end is built.
#include "BenchHost.h"
#include "RatioTable.h"

#include "Translator.h"

#include "dbwrapper/CSQLGenerator.h"

#include <sqlite3.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ociemu::sql::SqlError;
using ociemu::sql::Translation;

// Translate as the front end declares it: with the session's connection (analysis against its
// dictionary) or, before that switch-over, without.
template <class T>
auto TranslateOn(sqlite3* db, std::string_view sql, T& out, SqlError& error, int)
    -> decltype(ociemu::sql::Translate(sql, db, out, error)) {
    return ociemu::sql::Translate(sql, db, out, error);
}
template <class T> bool TranslateOn(sqlite3*, std::string_view sql, T& out, SqlError& error, long) {
    return ociemu::sql::Translate(sql, out, error);
}
bool TranslateStatement(sqlite3* db, std::string_view sql, Translation& out, SqlError& error) {
    return TranslateOn(db, sql, out, error, 0);
}

struct Statement {
    std::string kind; // what the statement stands for, for the table of ratios
    std::string sql;
};

// The tables the statements use, shaped like an application's.
const char* const kSchema[] = {
    "CREATE TABLE BENCH_CUSTOMERS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(40 CHAR) NOT NULL, CITY "
    "VARCHAR2(30), CREATED DATE)",
    "CREATE TABLE BENCH_ORDERS (ID NUMBER(38) PRIMARY KEY, CUSTOMER_ID NUMBER(10), NAME VARCHAR2(40), D "
    "DATE, "
    "F FLOAT, AMOUNT NUMBER(12,2), STATUS VARCHAR2(1))",
    "CREATE INDEX BENCH_ORDERS_CUSTOMER ON BENCH_ORDERS (CUSTOMER_ID, D)",
    "CREATE TABLE BENCH_DOCS (ID NUMBER(38), TITLE VARCHAR2(100), BODY CLOB, IMAGE BLOB)",
    "CREATE TABLE BENCH_ARCHIVE (ID NUMBER(38), CUSTOMER_ID NUMBER(10), AMOUNT NUMBER(12,2))",
};

std::string Narrow(const SWCharString& text) {
    return text.toUtf8();
}

SWCharString Wide(const char* text) {
    SWCharString wide;
    wide.copyFrom(text);
    return wide;
}

// The statements the module's SQL generator writes for an application's table.
std::vector<Statement> GeneratorStatements() {
    CSQLGenerator* g = BenchHost::instance().CreateSQLGenerator();
    CSQLGenerator::Columns columns;
    columns.Append({Wide("ID"), CT_Integer, 0, true});
    columns.Append({Wide("NAME"), CT_NarrowString, 40, false});
    columns.Append({Wide("D"), CT_DateTime, 0, false});
    columns.Append({Wide("F"), CT_Double, 0, false});
    CSQLGenerator::Columns withLob = columns;
    withLob.Append({Wide("BODY"), CT_Clob, 0, false});
    CSQLGenerator::Columns key;
    key.Append({Wide("ID"), CT_Integer, 0, true});
    CSQLGenerator::Columns changed;
    changed.Append({Wide("NAME"), CT_NarrowString, 40, false});
    changed.Append({Wide("D"), CT_DateTime, 0, false});
    CSQLGenerator::Columns docs;
    docs.Append({Wide("ID"), CT_Integer, 0, true});
    docs.Append({Wide("TITLE"), CT_NarrowString, 100, false});
    docs.Append({Wide("BODY"), CT_Clob, 0, false});
    const SWCharString orders = Wide("BENCH_ORDERS");
    std::vector<Statement> statements = {
        {"generator: parameterized insert", Narrow(g->GetParameterizedInsert(columns, orders))},
        {"generator: insert returning a LOB locator",
         Narrow(g->GetParameterizedInsert(docs, Wide("BENCH_DOCS")))},
        {"generator: parameterized update", Narrow(g->GetParameterizedUpdate(changed, orders, key))},
        {"generator: select with row limit",
         Narrow(g->GetSelect(Wide("ID, NAME, D, F"), orders, Wide("CUSTOMER_ID = :1"), 0, Wide("D DESC"),
                             Wide(""), Wide(""), false, 100))},
        {"generator: select for update", Narrow(g->GetSelect(Wide("ID, NAME"), orders, Wide("ID = :1"), 2,
                                                             Wide(""), Wide(""), Wide(""), false, 0))},
        {"generator: create table", Narrow(g->GetCreateTable(Wide("BENCH_NEW"), withLob))},
        {"generator: lock table", Narrow(g->GetLockTableForUpdate(orders))},
    };
    g->release();
    return statements;
}

std::vector<Statement> TypicalStatements() {
    std::vector<Statement> statements = {
        // The schema catalogue's queries (dbwrapper/oracle/OracleCatalogue.cpp).
        {"catalogue: tables", "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME LIKE 'BENCH%'"},
        {"catalogue: table probe", "SELECT ID, NAME, AMOUNT FROM BENCH_ORDERS WHERE 0 = 1"},
        {"catalogue: columns",
         "SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, CHAR_LENGTH FROM USER_TAB_COLUMNS "
         "WHERE TABLE_NAME = 'BENCH_ORDERS' AND COLUMN_NAME = 'NAME'"},
        {"catalogue: indexes", "SELECT USER_INDEXES.INDEX_NAME, USER_INDEXES.UNIQUENESS, COLUMN_NAME FROM "
                               "USER_IND_COLUMNS INNER JOIN "
                               "USER_INDEXES ON USER_IND_COLUMNS.TABLE_NAME = USER_INDEXES.TABLE_NAME AND "
                               "USER_IND_COLUMNS.INDEX_NAME = "
                               "USER_INDEXES.INDEX_NAME WHERE USER_INDEXES.TABLE_NAME='BENCH_ORDERS' ORDER "
                               "BY USER_INDEXES.INDEX_NAME "
                               "ASC, COLUMN_POSITION ASC"},
        // Joins, aggregates, subqueries, set operators.
        {"join: comma form", "SELECT O.ID, O.AMOUNT, C.NAME FROM BENCH_ORDERS O, BENCH_CUSTOMERS C WHERE "
                             "O.CUSTOMER_ID = C.ID AND "
                             "C.CITY = :city AND O.D >= TO_DATE(:since, 'YYYY-MM-DD')"},
        {"join: outer, ANSI",
         "SELECT C.NAME, O.ID, NVL(O.AMOUNT, 0) FROM BENCH_CUSTOMERS C LEFT OUTER JOIN BENCH_ORDERS O ON "
         "O.CUSTOMER_ID = C.ID WHERE C.CREATED > SYSDATE - 30 ORDER BY C.NAME, O.ID"},
        {"aggregate: group by, having",
         "SELECT C.CITY, COUNT(*), SUM(O.AMOUNT), MAX(O.D) FROM BENCH_ORDERS O JOIN BENCH_CUSTOMERS C ON "
         "O.CUSTOMER_ID = C.ID GROUP BY C.CITY HAVING COUNT(*) > 1 ORDER BY 3 DESC"},
        {"aggregate: expressions",
         "SELECT STATUS, DECODE(STATUS, 'A', 'active', 'C', 'closed', 'other'), CASE WHEN AVG(AMOUNT) > 100 "
         "THEN 1 "
         "ELSE 0 END, COUNT(DISTINCT CUSTOMER_ID) FROM BENCH_ORDERS GROUP BY STATUS"},
        {"subquery: top-n by ROWNUM",
         "SELECT * FROM (SELECT ID, AMOUNT FROM BENCH_ORDERS WHERE STATUS = 'A' ORDER BY AMOUNT DESC) WHERE "
         "ROWNUM <= 10"},
        {"subquery: IN, EXISTS, UNION",
         "SELECT ID FROM BENCH_ORDERS WHERE CUSTOMER_ID IN (SELECT ID FROM BENCH_CUSTOMERS WHERE NAME LIKE "
         ":1) "
         "AND NOT EXISTS (SELECT 1 FROM BENCH_ARCHIVE A WHERE A.ID = BENCH_ORDERS.ID) UNION SELECT ID FROM "
         "BENCH_ARCHIVE WHERE AMOUNT > :2"},
        {"subquery: WITH, row limit",
         "WITH BIG AS (SELECT CUSTOMER_ID, SUM(AMOUNT) TOTAL FROM BENCH_ORDERS GROUP BY CUSTOMER_ID) SELECT "
         "C.NAME, B.TOTAL FROM BIG B JOIN BENCH_CUSTOMERS C ON C.ID = B.CUSTOMER_ID ORDER BY B.TOTAL DESC "
         "FETCH "
         "FIRST 5 ROWS ONLY"},
        {"dml: update with subquery",
         "UPDATE BENCH_ORDERS SET AMOUNT = AMOUNT * 1.1, STATUS = 'C' WHERE CUSTOMER_ID IN (SELECT ID FROM "
         "BENCH_CUSTOMERS WHERE CITY = :1)"},
        {"dml: delete", "DELETE FROM BENCH_ORDERS WHERE D < TO_DATE(:1, 'YYYY-MM-DD') AND STATUS = 'C'"},
        {"dml: insert select", "INSERT INTO BENCH_ARCHIVE (ID, CUSTOMER_ID, AMOUNT) SELECT ID, CUSTOMER_ID, "
                               "AMOUNT FROM BENCH_ORDERS "
                               "WHERE STATUS = 'C'"},
    };
    for (Statement& s : GeneratorStatements())
        statements.push_back(std::move(s));
    return statements;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench_prepare: %s\n", what.c_str());
    std::exit(2);
}

// One connection with the Oracle dialect and the schema, the statements, and the SQLite text
// each of them translates to.
struct PrepareWork {
    sqlite3* db = nullptr;
    std::vector<Statement> statements;
    std::vector<std::vector<std::string>> emitted;

    PrepareWork() {
        if (sqlite3_open(":memory:", &db) != SQLITE_OK)
            Fail("cannot open an in-memory database");
        ociemu::sql::InstallDialect(db, "BENCH");
        for (const char* ddl : kSchema)
            for (const std::string& sqlite : Translated(ddl))
                if (sqlite3_exec(db, sqlite.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    Fail(std::string(ddl) + ": " + sqlite3_errmsg(db));
        statements = TypicalStatements();
        for (const Statement& s : statements) {
            // The later SQLite statements of a CREATE TABLE (its triggers, its dictionary rows)
            // name the table the earlier ones create, so they prepare only once those have run:
            // both sides prepare the statements that prepare on their own, in order.
            std::vector<std::string> sqlite = Translated(s.sql);
            std::size_t ready = 0;
            while (ready < sqlite.size() && Prepares(sqlite[ready]))
                ++ready;
            if (ready == 0)
                Fail(s.sql + " emits " + sqlite[0] +
                     ", which SQLite does not prepare: " + sqlite3_errmsg(db));
            sqlite.resize(ready);
            emitted.push_back(std::move(sqlite));
        }
    }
    ~PrepareWork() { sqlite3_close(db); }
    PrepareWork(const PrepareWork&) = delete;
    PrepareWork& operator=(const PrepareWork&) = delete;

    std::vector<std::string> Translated(const std::string& sql) {
        Translation t;
        SqlError error;
        if (!TranslateStatement(db, sql, t, error))
            Fail(sql + ": ORA-" + std::to_string(error.oraCode) + " " + error.message);
        return t.sqlite;
    }

    bool Prepares(const std::string& sqlite) {
        sqlite3_stmt* stmt = nullptr;
        const int rc =
            sqlite3_prepare_v2(db, sqlite.c_str(), static_cast<int>(sqlite.size()), &stmt, nullptr);
        sqlite3_finalize(stmt);
        return rc == SQLITE_OK;
    }

    // What preparing a statement costs on the emulator: the front end, then SQLite on its text.
    bool PrepareThroughFrontEnd(std::size_t i) {
        Translation t;
        SqlError error;
        if (!TranslateStatement(db, statements[i].sql, t, error))
            return false;
        bool ok = true;
        for (std::size_t k = 0; k < emitted[i].size(); ++k)
            ok = Prepares(t.sqlite[k]) && ok;
        return ok;
    }

    bool PrepareEmittedText(std::size_t i) {
        bool ok = true;
        for (const std::string& sqlite : emitted[i])
            ok = Prepares(sqlite) && ok;
        return ok;
    }
};

PrepareWork& Work() {
    static PrepareWork work;
    return work;
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Front end + SQLite and SQLite alone in turn, each timed on its own, over the statements from
// `first` to `last`: the ratio of the sums holds when the machine's speed changes during the run.
void PreparePaired(benchmark::State& state, std::size_t first, std::size_t last) {
    PrepareWork& work = Work();
    double frontEnd = 0, sqliteOnly = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        for (std::size_t i = first; i < last; ++i)
            benchmark::DoNotOptimize(work.PrepareThroughFrontEnd(i));
        const double t1 = ThreadSeconds();
        for (std::size_t i = first; i < last; ++i)
            benchmark::DoNotOptimize(work.PrepareEmittedText(i));
        const double t2 = ThreadSeconds();
        frontEnd += t1 - t0;
        sqliteOnly += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations() * (last - first));
    state.counters["front_end_us_per_statement"] = frontEnd * 1e6 / n;
    state.counters["sqlite_us_per_statement"] = sqliteOnly * 1e6 / n;
    state.counters["front_end_over_sqlite"] = frontEnd / sqliteOnly;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(last - first));
}

void BM_PrepareAll(benchmark::State& state) {
    PreparePaired(state, 0, Work().statements.size());
}

void BM_PrepareOne(benchmark::State& state) {
    const std::size_t i = static_cast<std::size_t>(state.range(0));
    PreparePaired(state, i, i + 1);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<Statement>& statements = Work().statements;
    benchmark::RegisterBenchmark("BM_PrepareAll", BM_PrepareAll)->Unit(benchmark::kMicrosecond);
    for (std::size_t i = 0; i < statements.size(); ++i)
        benchmark::RegisterBenchmark("BM_PrepareOne", BM_PrepareOne)
            ->Arg(static_cast<std::int64_t>(i))
            ->Unit(benchmark::kMicrosecond);

    RatioTable table;
    table.add({"prepare " + std::to_string(statements.size()) + " statements: front end + SQLite / SQLite",
               "BM_PrepareAll", "", 2.0, false, 1, 1, "front_end_over_sqlite"});
    for (std::size_t i = 0; i < statements.size(); ++i)
        table.add({"  " + statements[i].kind, "BM_PrepareOne/" + std::to_string(i), "", 2.0, false, 1, 1,
                   "front_end_over_sqlite"});
    return table.runAndReport(argc, argv, "prepare");
}
