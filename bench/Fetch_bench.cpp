// Fetch and parameterized insert through the module, against a baseline written directly on the
// client functions doing the same work (same prefetch, same conversions) on the same emulator,
// and the emulator's own fetch against SQLite stepping the same query.
#include "BenchHost.h"
#include "RatioTable.h"

#include "dbwrapper/CDatabase.h"

#include "Quillon400/MBCSCodesetConverter.h"

#include <oci.h>
#include <sqlite3.h>

#include <dlfcn.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int FetchRows = 100000;
constexpr int InsertRows = 10000;

struct Release {
    void operator()(CDatabase* db) const { db->release(); }
};
using Database = std::unique_ptr<CDatabase, Release>;

SWCharString W(const std::string& text) {
    SWCharString wide;
    wide.copyFrom(text.c_str());
    return wide;
}

// Names of about 20 to 40 bytes, ASCII and non-ASCII mixed.
std::string nameOf(int i) {
    static const char* pieces[] = {"alpha", "\xc3\xa9t\xc3\xa9", "\xe4\xb8\xad\xe6\x96\x87", "omega", "z\xc3\xbcrich"};
    std::string name = "n" + std::to_string(i) + "-";
    for (int k = 0; name.size() < 24; ++k)
        name += pieces[(i + k) % 5];
    return name;
}

std::string fetchTable(int rows) { return "BENCH_FETCH_" + std::to_string(rows); }

// Fills a table of the given number of rows once per process.
void ensureFetchTable(int rows) {
    static std::set<int> made;
    if (!made.insert(rows).second)
        return;
    Database db(ConnectBenchDatabase());
    std::string table = fetchTable(rows);
    {
        CStatementRef s = db->CreateStatement();
        s->ExecuteDirect(W("CREATE TABLE " + table + " (ID NUMBER(38), NAME VARCHAR2(40), D DATE, F FLOAT)"));
    }
    db->SetAutoCommit(false);
    CStatementRef s = db->CreateStatement();
    s->Prepare(W("INSERT INTO " + table + " (ID, NAME, D, F) VALUES (:1, :2, :3, :4)"));
    s->PredefineRow(4);
    s->BindParameter(1, CT_Integer, 0);
    s->BindParameter(2, CT_NarrowString, 40);
    s->BindParameter(3, CT_DateTime, 0);
    s->BindParameter(4, CT_Double, 0);
    for (int i = 0; i < rows; ++i) {
        s->SetNumber(1, i, false);
        s->SetString(2, W(nameOf(i)), false);
        s->SetDateTime(3, SDateTime(2000 + i % 30, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, 0, STimeZone::TZ_UTC()),
                       false);
        s->SetNumber(4, i * 0.25, false);
        s->Execute();
    }
    db->Commit();
}

// What every fetch variant does with a row, so that the variants do the same work.
struct RowSink {
    std::int64_t sum = 0;
    void take(int id, const SWCharString& name, const SDateTime& d, double f) {
        sum += id + static_cast<std::int64_t>(name.getNChars()) + d.GetSecond() + static_cast<std::int64_t>(f);
    }
};

void BM_FetchModule(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    ensureFetchTable(rows);
    Database db(ConnectBenchDatabase());
    SWCharString sql = W("SELECT ID, NAME, D, F FROM " + fetchTable(rows));
    long peakBefore = 0;
    for (auto _ : state) {
        CStatementRef s = db->CreateStatement();
        s->ExecuteDirect(sql);
        s->DefineColumns();
        RowSink sink;
        std::int32_t id = 0;
        SWCharString name;
        SDateTime d;
        double f = 0;
        while (s->FetchNext()) {
            s->GetNumber(1, id);
            s->GetString(2, name);
            s->GetDateTime(3, d);
            s->GetNumber(4, f);
            sink.take(id, name, d, f);
        }
        benchmark::DoNotOptimize(sink.sum);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    (void)peakBefore;
    state.SetItemsProcessed(state.iterations() * rows);
}

// The client functions, looked up in the emulator that the host loaded.
struct Client {
#define CLIENT_ENTRY(name) decltype(&::name) name = reinterpret_cast<decltype(&::name)>(dlsym(RTLD_DEFAULT, #name));
    CLIENT_ENTRY(OCIEnvCreate)
    CLIENT_ENTRY(OCIHandleAlloc)
    CLIENT_ENTRY(OCIHandleFree)
    CLIENT_ENTRY(OCILogon)
    CLIENT_ENTRY(OCILogoff)
    CLIENT_ENTRY(OCIAttrSet)
    CLIENT_ENTRY(OCIStmtPrepare)
    CLIENT_ENTRY(OCIStmtExecute)
    CLIENT_ENTRY(OCIStmtFetch)
    CLIENT_ENTRY(OCIDefineByPos)
    CLIENT_ENTRY(OCIBindByName)
    CLIENT_ENTRY(OCITransCommit)
#undef CLIENT_ENTRY
};

const Client& client() {
    BenchHost::instance();
    static Client c;
    return c;
}

// One log-on made directly on the client functions.
class DirectSession {
public:
    DirectSession() {
        const Client& c = client();
        BenchHost& host = BenchHost::instance();
        c.OCIEnvCreate(&m_env, OCI_THREADED | OCI_NO_MUTEX, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        c.OCIHandleAlloc(m_env, reinterpret_cast<void**>(&m_err), OCI_HTYPE_ERROR, 0, nullptr);
        std::string user = host.user.toUtf8(), password = host.password.toUtf8();
        if (c.OCILogon(m_env, m_err, &m_svc, reinterpret_cast<const OraText*>(user.data()), user.size(),
                       reinterpret_cast<const OraText*>(password.data()), password.size(),
                       reinterpret_cast<const OraText*>(host.databaseFile.data()), host.databaseFile.size()) != 0)
            std::fprintf(stderr, "direct log-on failed\n");
    }
    ~DirectSession() {
        const Client& c = client();
        c.OCILogoff(m_svc, m_err);
        c.OCIHandleFree(m_err, OCI_HTYPE_ERROR);
        c.OCIHandleFree(m_env, OCI_HTYPE_ENV);
    }
    OCIStmt* prepare(const std::string& sql) {
        const Client& c = client();
        OCIStmt* stmt = nullptr;
        c.OCIHandleAlloc(m_env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
        ub4 prefetch = 1000;
        c.OCIAttrSet(stmt, OCI_HTYPE_STMT, &prefetch, 0, OCI_ATTR_PREFETCH_ROWS, m_err);
        c.OCIStmtPrepare(stmt, m_err, reinterpret_cast<const OraText*>(sql.data()), sql.size(), OCI_NTV_SYNTAX,
                         OCI_DEFAULT);
        return stmt;
    }
    OCIEnv* m_env = nullptr;
    OCIError* m_err = nullptr;
    OCISvcCtx* m_svc = nullptr;
};

void fetchDirect(benchmark::State& state, bool convert) {
    int rows = static_cast<int>(state.range(0));
    ensureFetchTable(rows);
    const Client& c = client();
    DirectSession session;
    std::string sql = "SELECT ID, NAME, D, F FROM " + fetchTable(rows);
    for (auto _ : state) {
        OCIStmt* stmt = session.prepare(sql);
        c.OCIStmtExecute(session.m_svc, stmt, session.m_err, 0, 0, nullptr, nullptr, OCI_COMMIT_ON_SUCCESS);
        std::int32_t id = 0;
        char name[41] = {};
        OCIDate date{};
        double f = 0;
        sb2 ind[4] = {};
        OCIDefine* define = nullptr;
        c.OCIDefineByPos(stmt, &define, session.m_err, 1, &id, 4, SQLT_INT, &ind[0], nullptr, nullptr, OCI_DEFAULT);
        c.OCIDefineByPos(stmt, &define, session.m_err, 2, name, 41, SQLT_STR, &ind[1], nullptr, nullptr, OCI_DEFAULT);
        c.OCIDefineByPos(stmt, &define, session.m_err, 3, &date, 8, SQLT_ODT, &ind[2], nullptr, nullptr, OCI_DEFAULT);
        c.OCIDefineByPos(stmt, &define, session.m_err, 4, &f, 8, SQLT_FLT, &ind[3], nullptr, nullptr, OCI_DEFAULT);
        RowSink sink;
        SWCharString wide;
        while (c.OCIStmtFetch(stmt, session.m_err, 1, OCI_FETCH_NEXT, OCI_DEFAULT) != OCI_NO_DATA) {
            if (convert) {
                MBCSCodesetConverter::ExplicitCodesetToT(reinterpret_cast<const unsigned char*>(name),
                                                         std::strlen(name), 1, wide);
                SDateTime d(date.OCIDateYYYY, date.OCIDateMM, date.OCIDateDD, date.OCIDateTime.OCITimeHH,
                            date.OCIDateTime.OCITimeMI, date.OCIDateTime.OCITimeSS, 0, STimeZone::TZ_UTC());
                sink.take(id, wide, d, f);
            } else {
                sink.sum += id + name[0] + date.OCIDateTime.OCITimeSS + static_cast<std::int64_t>(f);
            }
        }
        c.OCIHandleFree(stmt, OCI_HTYPE_STMT);
        benchmark::DoNotOptimize(sink.sum);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_FetchDirect(benchmark::State& state) { fetchDirect(state, true); }
void BM_FetchDirectRaw(benchmark::State& state) { fetchDirect(state, false); }

// SQLite stepping the query the emulator runs, reading the same values into the same C types.
void BM_FetchSqlite(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    ensureFetchTable(rows);
    sqlite3* db = nullptr;
    sqlite3_open_v2(BenchHost::instance().databaseFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string sql = "SELECT ID, NAME, D, F FROM " + fetchTable(rows);
    for (auto _ : state) {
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
            int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
            std::sscanf(d, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
            double f = sqlite3_column_double(stmt, 3);
            sum += id + name[0] + second + static_cast<std::int64_t>(f);
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * rows);
}

void makeInsertTable(CDatabase& db, const std::string& table) {
    CStatementRef s = db.CreateStatement();
    try {
        s->ExecuteDirect(W("DROP TABLE " + table));
    } catch (const CDatabase::Error&) {
    }
    s->ExecuteDirect(W("CREATE TABLE " + table + " (ID NUMBER(38), NAME VARCHAR2(40), D DATE, F FLOAT)"));
}

void BM_InsertModule(benchmark::State& state) {
    Database db(ConnectBenchDatabase());
    for (auto _ : state) {
        state.PauseTiming();
        makeInsertTable(*db, "BENCH_INSERT_MODULE");
        std::vector<SWCharString> names;
        for (int i = 0; i < InsertRows; ++i)
            names.push_back(W(nameOf(i)));
        state.ResumeTiming();
        db->SetAutoCommit(false);
        CStatementRef s = db->CreateStatement();
        s->Prepare(W("INSERT INTO BENCH_INSERT_MODULE (ID, NAME, D, F) VALUES (:1, :2, :3, :4)"));
        s->PredefineRow(4);
        s->BindParameter(1, CT_Integer, 0);
        s->BindParameter(2, CT_NarrowString, 40);
        s->BindParameter(3, CT_DateTime, 0);
        s->BindParameter(4, CT_Double, 0);
        for (int i = 0; i < InsertRows; ++i) {
            s->SetNumber(1, i, false);
            s->SetString(2, names[i], false);
            s->SetDateTime(3, SDateTime(2001, 2, 3, 4, 5, i % 60, 0, STimeZone::TZ_UTC()), false);
            s->SetNumber(4, i * 0.5, false);
            s->Execute();
        }
        db->Commit();
    }
    state.SetItemsProcessed(state.iterations() * InsertRows);
}

void BM_InsertDirect(benchmark::State& state) {
    const Client& c = client();
    DirectSession session;
    Database db(ConnectBenchDatabase());
    for (auto _ : state) {
        state.PauseTiming();
        makeInsertTable(*db, "BENCH_INSERT_DIRECT");
        std::vector<SWCharString> names;
        for (int i = 0; i < InsertRows; ++i)
            names.push_back(W(nameOf(i)));
        state.ResumeTiming();
        OCIStmt* stmt = session.prepare("INSERT INTO BENCH_INSERT_DIRECT (ID, NAME, D, F) VALUES (:1, :2, :3, :4)");
        std::int32_t id = 0;
        char name[41] = {};
        OCIDate date{};
        double f = 0;
        sb2 ind[4] = {};
        OCIBind* bind = nullptr;
        c.OCIBindByName(stmt, &bind, session.m_err, reinterpret_cast<const OraText*>("1"), 1, &id, 4, SQLT_INT, &ind[0],
                        nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
        c.OCIBindByName(stmt, &bind, session.m_err, reinterpret_cast<const OraText*>("2"), 1, name, 41, SQLT_STR,
                        &ind[1], nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
        c.OCIBindByName(stmt, &bind, session.m_err, reinterpret_cast<const OraText*>("3"), 1, &date, 8, SQLT_ODT,
                        &ind[2], nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
        c.OCIBindByName(stmt, &bind, session.m_err, reinterpret_cast<const OraText*>("4"), 1, &f, 8, SQLT_FLT, &ind[3],
                        nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
        for (int i = 0; i < InsertRows; ++i) {
            id = i;
            SSimpleBuffer bytes = MBCSCodesetConverter::TToExplicitCodeset(names[i], 1);
            std::memset(name, 0, sizeof name);
            std::memcpy(name, bytes.getData(), bytes.getNBytes());
            date = OCIDate{2001, 2, 3, {4, 5, static_cast<ub1>(i % 60)}};
            f = i * 0.5;
            c.OCIStmtExecute(session.m_svc, stmt, session.m_err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
        }
        c.OCITransCommit(session.m_svc, session.m_err, OCI_DEFAULT);
        c.OCIHandleFree(stmt, OCI_HTYPE_STMT);
    }
    state.SetItemsProcessed(state.iterations() * InsertRows);
}

} // namespace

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
    table.add({"fetch " + n + " rows: module / direct client", "BM_FetchModule/" + n, "BM_FetchDirect/" + n, 1.10, false});
    table.add({"fetch " + n + " rows: emulator / SQLite", "BM_FetchDirectRaw/" + n, "BM_FetchSqlite/" + n, 1.5, false});
    table.add({"insert 10000 rows: module / direct client", "BM_InsertModule", "BM_InsertDirect", 1.10, false});
    table.add({"scaling: time per row at 1000000 / at 1000 rows", "BM_FetchModule/1000000", "BM_FetchModule/1000", 1.3,
               false, 1000000, 1000});
    return table.runAndReport(argc, argv, "fetch_insert");
}
