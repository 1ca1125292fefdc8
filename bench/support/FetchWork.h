// The work the fetch and insert benchmarks measure, shared by the timed benchmarks and by the
// instruction counts under callgrind: the benchmark table of (NUMBER(38), VARCHAR2(40), DATE,
// FLOAT), one pass over its rows through the module, and the same pass written directly on the
// client functions (same prefetch, same conversions) as the baseline.
#pragma once

#include "BenchHost.h"

#include "dbwrapper/CDatabase.h"

#include <oci.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ReleaseDatabase {
    void operator()(CDatabase* db) const { db->release(); }
};
using BenchDatabase = std::unique_ptr<CDatabase, ReleaseDatabase>;

SWCharString Wide(const std::string& text);

// Names of about 20 to 40 bytes, ASCII and non-ASCII mixed.
std::string BenchName(int i);

std::string FetchTableName(int rows);
// Creates and fills the fetch table of that many rows once per process.
void EnsureFetchTable(int rows);
std::string FetchSql(int rows);

// What every fetch variant does with a row, so that the variants do the same work.
struct RowSink {
    std::int64_t sum = 0;
    void take(int id, const SWCharString& name, const SDateTime& d, double f) {
        sum +=
            id + static_cast<std::int64_t>(name.getNChars()) + d.GetSecond() + static_cast<std::int64_t>(f);
    }
};

// One pass through the module: ExecuteDirect, DefineColumns, FetchNext and the four getters per row.
std::int64_t FetchThroughModule(CDatabase& db, const SWCharString& sql);

// The client functions, looked up in the emulator that the host loaded.
struct Client {
#define CLIENT_ENTRY(name) decltype(&::name) name = nullptr;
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
const Client& client();

// One log-on made directly on the client functions.
class DirectSession {
public:
    DirectSession();
    ~DirectSession();
    DirectSession(const DirectSession&) = delete;
    DirectSession& operator=(const DirectSession&) = delete;
    // A statement handle with the module's prefetch, prepared with sql; freed by the caller.
    OCIStmt* prepare(const std::string& sql);

    OCIEnv* m_env = nullptr;
    OCIError* m_err = nullptr;
    OCISvcCtx* m_svc = nullptr;
};

// One pass on the client functions: with convert, the text becomes 16-bit text and the date an
// SDateTime as the module's getters do; without, the raw client cost.
std::int64_t FetchDirect(DirectSession& session, const std::string& sql, bool convert);

// The parameterized insert: a fresh table of the fetch table's columns, the names to insert,
// and one transaction of names.size() rows through the module (PredefineRow, BindParameter, the
// setters, Execute) or directly on the client functions with the same conversions.
void MakeInsertTable(CDatabase& db, const std::string& table);
std::vector<SWCharString> InsertNames(int rows);
void InsertThroughModule(CDatabase& db, const std::string& table, const std::vector<SWCharString>& names);
void InsertDirect(DirectSession& session, const std::string& table, const std::vector<SWCharString>& names);
