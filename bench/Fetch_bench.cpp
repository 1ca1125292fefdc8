// Fetch and parameterized insert through the module, against a baseline written directly on the
// client functions doing the same work (same prefetch, same conversions) on the same emulator,
// and the emulator's own fetch against SQLite stepping the same query.
#include "BenchHost.h"
#include "FetchWork.h"
#include "RatioTable.h"

#include "dbwrapper/CDatabase.h"

#include "Quillon400/MBCSCodesetConverter.h"

#include "TextForms.h"

#include <oci.h>
#include <sqlite3.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr int FetchRows = 100000;
constexpr int InsertRows = 10000;

using Database = BenchDatabase;

void BM_FetchModule(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    EnsureFetchTable(rows);
    Database db(ConnectBenchDatabase());
    SWCharString sql = Wide(FetchSql(rows));
    for (auto _ : state)
        benchmark::DoNotOptimize(FetchThroughModule(*db, sql));
    // Peak resident memory of the process so far: flat across row counts when nothing grows per row.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetItemsProcessed(state.iterations() * rows);
}

void fetchDirect(benchmark::State& state, bool convert) {
    int rows = static_cast<int>(state.range(0));
    EnsureFetchTable(rows);
    DirectSession session;
    std::string sql = FetchSql(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(FetchDirect(session, sql, convert));
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_FetchDirect(benchmark::State& state) {
    fetchDirect(state, true);
}
void BM_FetchDirectRaw(benchmark::State& state) {
    fetchDirect(state, false);
}

// SQLite stepping the query the emulator runs, reading the same values into the same C types; the
// stored date text goes through the parser the emulator's fetch uses, so that both sides pay
// the same for the date.
std::int64_t StepSqlite(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    std::int64_t sum = 0;
    char name[41];
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::int32_t id = sqlite3_column_int(stmt, 0);
        const unsigned char* text = sqlite3_column_text(stmt, 1);
        std::size_t length = std::min<std::size_t>(sqlite3_column_bytes(stmt, 1), 40);
        std::memcpy(name, text, length);
        name[length] = 0;
        const char* d = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        ociemu::DateFields date;
        ociemu::ParseStoredDate(
            std::string_view(d ? d : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2))), date);
        double f = sqlite3_column_double(stmt, 3);
        sum += id + name[0] + date.second + static_cast<std::int64_t>(f);
    }
    sqlite3_finalize(stmt);
    return sum;
}

sqlite3* OpenBenchFileReadOnly() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(BenchHost::instance().databaseFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    return db;
}

void BM_FetchSqlite(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    EnsureFetchTable(rows);
    sqlite3* db = OpenBenchFileReadOnly();
    std::string sql = FetchSql(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(StepSqlite(db, sql));
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_InsertModule(benchmark::State& state) {
    Database db(ConnectBenchDatabase());
    const std::vector<SWCharString> names = InsertNames(InsertRows);
    for (auto _ : state) {
        state.PauseTiming();
        MakeInsertTable(*db, "BENCH_INSERT_MODULE");
        state.ResumeTiming();
        InsertThroughModule(*db, "BENCH_INSERT_MODULE", names);
    }
    state.SetItemsProcessed(state.iterations() * InsertRows);
}

void BM_InsertDirect(benchmark::State& state) {
    DirectSession session;
    Database db(ConnectBenchDatabase());
    const std::vector<SWCharString> names = InsertNames(InsertRows);
    for (auto _ : state) {
        state.PauseTiming();
        MakeInsertTable(*db, "BENCH_INSERT_DIRECT");
        state.ResumeTiming();
        InsertDirect(session, "BENCH_INSERT_DIRECT", names);
    }
    state.SetItemsProcessed(state.iterations() * InsertRows);
}

// CPU time of the calling thread, which the emulator's work runs on too.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Module and direct client pass by pass in turn, each timed on its own: the ratio of the sums
// holds when the machine's speed changes during the run, which separate benchmarks do not.
void reportPaired(benchmark::State& state, double module, double direct) {
    state.counters["module_ms_per_pass"] = module * 1e3 / static_cast<double>(state.iterations());
    state.counters["direct_ms_per_pass"] = direct * 1e3 / static_cast<double>(state.iterations());
    state.counters["module_over_direct"] = module / direct;
}

void BM_FetchPaired(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    EnsureFetchTable(rows);
    Database db(ConnectBenchDatabase());
    DirectSession session;
    const SWCharString wideSql = Wide(FetchSql(rows));
    const std::string sql = FetchSql(rows);
    double module = 0, direct = 0;
    for (auto _ : state) {
        double t0 = threadSeconds();
        benchmark::DoNotOptimize(FetchThroughModule(*db, wideSql));
        double t1 = threadSeconds();
        benchmark::DoNotOptimize(FetchDirect(session, sql, true));
        double t2 = threadSeconds();
        module += t1 - t0;
        direct += t2 - t1;
    }
    reportPaired(state, module, direct);
    state.SetItemsProcessed(state.iterations() * rows * 2);
}

// The emulator's raw fetch and SQLite stepping the same query, in turn.
void BM_FetchRawPaired(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    EnsureFetchTable(rows);
    DirectSession session;
    sqlite3* db = OpenBenchFileReadOnly();
    const std::string sql = FetchSql(rows);
    double emulator = 0, sqlite = 0;
    for (auto _ : state) {
        double t0 = threadSeconds();
        benchmark::DoNotOptimize(FetchDirect(session, sql, false));
        double t1 = threadSeconds();
        benchmark::DoNotOptimize(StepSqlite(db, sql));
        double t2 = threadSeconds();
        emulator += t1 - t0;
        sqlite += t2 - t1;
    }
    sqlite3_close(db);
    state.counters["emulator_ms_per_pass"] = emulator * 1e3 / static_cast<double>(state.iterations());
    state.counters["sqlite_ms_per_pass"] = sqlite * 1e3 / static_cast<double>(state.iterations());
    state.counters["emulator_over_sqlite"] = emulator / sqlite;
    state.SetItemsProcessed(state.iterations() * rows * 2);
}

void BM_InsertPaired(benchmark::State& state) {
    DirectSession session;
    Database db(ConnectBenchDatabase());
    const std::vector<SWCharString> names = InsertNames(InsertRows);
    double module = 0, direct = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MakeInsertTable(*db, "BENCH_INSERT_MODULE");
        MakeInsertTable(*db, "BENCH_INSERT_DIRECT");
        state.ResumeTiming();
        double t0 = threadSeconds();
        InsertThroughModule(*db, "BENCH_INSERT_MODULE", names);
        double t1 = threadSeconds();
        InsertDirect(session, "BENCH_INSERT_DIRECT", names);
        double t2 = threadSeconds();
        module += t1 - t0;
        direct += t2 - t1;
    }
    reportPaired(state, module, direct);
    state.SetItemsProcessed(state.iterations() * InsertRows * 2);
}

} // namespace

BENCHMARK(BM_FetchPaired)->Arg(FetchRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertPaired)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchRawPaired)->Arg(FetchRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchModule)->Arg(FetchRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchDirect)->Arg(FetchRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchDirectRaw)->Arg(FetchRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchSqlite)->Arg(FetchRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertModule)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertDirect)->Unit(benchmark::kMillisecond);
// Scaling: time per row and peak memory across sizes.
BENCHMARK(BM_FetchModule)->Arg(1000)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    RatioTable table;
    std::string n = std::to_string(FetchRows);
    table.add({"fetch " + n + " rows: module / direct client", "BM_FetchPaired/" + n, "", 1.10, false, 1, 1,
               "module_over_direct"});
    table.add({"(separate runs) fetch: module / direct", "BM_FetchModule/" + n, "BM_FetchDirect/" + n, 1.10,
               false});
    table.add({"fetch " + n + " rows: emulator / SQLite (same date parser)", "BM_FetchRawPaired/" + n, "",
               1.3, false, 1, 1, "emulator_over_sqlite"});
    table.add({"(separate runs) fetch: emulator / SQLite", "BM_FetchDirectRaw/" + n, "BM_FetchSqlite/" + n,
               1.3, false});
    table.add({"insert 10000 rows: module / direct client", "BM_InsertPaired", "", 1.10, false, 1, 1,
               "module_over_direct"});
    table.add({"(separate runs) insert: module / direct", "BM_InsertModule", "BM_InsertDirect", 1.10, false});
    table.add({"scaling: time per row at 1000000 / at 1000 rows", "BM_FetchModule/1000000",
               "BM_FetchModule/1000", 1.3, false, 1000000, 1000});
    return table.runAndReport(argc, argv, "fetch_insert");
}
