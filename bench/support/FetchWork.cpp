#include "FetchWork.h"

#include "Quillon400/MBCSCodesetConverter.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <set>

SWCharString Wide(const std::string& text) {
    SWCharString wide;
    wide.copyFrom(text.c_str());
    return wide;
}

std::string BenchName(int i) {
    static const char* pieces[] = {"alpha", "\xc3\xa9t\xc3\xa9", "\xe4\xb8\xad\xe6\x96\x87", "omega",
                                   "z\xc3\xbcrich"};
    std::string name = "n" + std::to_string(i) + "-";
    for (int k = 0; name.size() < 24; ++k)
        name += pieces[(i + k) % 5];
    return name;
}

std::string FetchTableName(int rows) {
    return "BENCH_FETCH_" + std::to_string(rows);
}

std::string FetchSql(int rows) {
    return "SELECT ID, NAME, D, F FROM " + FetchTableName(rows);
}

void EnsureFetchTable(int rows) {
    static std::set<int> made;
    if (!made.insert(rows).second)
        return;
    BenchDatabase db(ConnectBenchDatabase());
    std::string table = FetchTableName(rows);
    {
        CStatementRef s = db->CreateStatement();
        s->ExecuteDirect(
            Wide("CREATE TABLE " + table + " (ID NUMBER(38), NAME VARCHAR2(40), D DATE, F FLOAT)"));
    }
    db->SetAutoCommit(false);
    CStatementRef s = db->CreateStatement();
    s->Prepare(Wide("INSERT INTO " + table + " (ID, NAME, D, F) VALUES (:1, :2, :3, :4)"));
    s->PredefineRow(4);
    s->BindParameter(1, CT_Integer, 0);
    s->BindParameter(2, CT_NarrowString, 40);
    s->BindParameter(3, CT_DateTime, 0);
    s->BindParameter(4, CT_Double, 0);
    for (int i = 0; i < rows; ++i) {
        s->SetNumber(1, i, false);
        s->SetString(2, Wide(BenchName(i)), false);
        s->SetDateTime(
            3,
            SDateTime(2000 + i % 30, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60, 0, STimeZone::TZ_UTC()),
            false);
        s->SetNumber(4, i * 0.25, false);
        s->Execute();
    }
    db->Commit();
}

std::int64_t FetchThroughModule(CDatabase& db, const SWCharString& sql) {
    CStatementRef s = db.CreateStatement();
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
    return sink.sum;
}

const Client& client() {
    static const Client c = [] {
        BenchHost::instance(); // loads the emulator into the global namespace
        Client entries;
#define CLIENT_ENTRY(name) entries.name = reinterpret_cast<decltype(&::name)>(dlsym(RTLD_DEFAULT, #name));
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
        return entries;
    }();
    return c;
}

DirectSession::DirectSession() {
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

DirectSession::~DirectSession() {
    const Client& c = client();
    c.OCILogoff(m_svc, m_err);
    c.OCIHandleFree(m_err, OCI_HTYPE_ERROR);
    c.OCIHandleFree(m_env, OCI_HTYPE_ENV);
}

OCIStmt* DirectSession::prepare(const std::string& sql) {
    const Client& c = client();
    OCIStmt* stmt = nullptr;
    c.OCIHandleAlloc(m_env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    ub4 prefetch = 1000;
    c.OCIAttrSet(stmt, OCI_HTYPE_STMT, &prefetch, 0, OCI_ATTR_PREFETCH_ROWS, m_err);
    c.OCIStmtPrepare(stmt, m_err, reinterpret_cast<const OraText*>(sql.data()), sql.size(), OCI_NTV_SYNTAX,
                     OCI_DEFAULT);
    return stmt;
}

std::int64_t FetchDirect(DirectSession& session, const std::string& sql, bool convert) {
    const Client& c = client();
    OCIStmt* stmt = session.prepare(sql);
    c.OCIStmtExecute(session.m_svc, stmt, session.m_err, 0, 0, nullptr, nullptr, OCI_COMMIT_ON_SUCCESS);
    // NUMBER(38) is read as a double, as the module defines it, and taken as an integer.
    double idNumber = 0;
    char name[41] = {};
    OCIDate date{};
    double f = 0;
    sb2 ind[4] = {};
    OCIDefine* define = nullptr;
    c.OCIDefineByPos(stmt, &define, session.m_err, 1, &idNumber, 8, SQLT_FLT, &ind[0], nullptr, nullptr,
                     OCI_DEFAULT);
    c.OCIDefineByPos(stmt, &define, session.m_err, 2, name, 41, SQLT_STR, &ind[1], nullptr, nullptr,
                     OCI_DEFAULT);
    c.OCIDefineByPos(stmt, &define, session.m_err, 3, &date, 8, SQLT_ODT, &ind[2], nullptr, nullptr,
                     OCI_DEFAULT);
    c.OCIDefineByPos(stmt, &define, session.m_err, 4, &f, 8, SQLT_FLT, &ind[3], nullptr, nullptr,
                     OCI_DEFAULT);
    RowSink sink;
    SWCharString wide;
    while (c.OCIStmtFetch(stmt, session.m_err, 1, OCI_FETCH_NEXT, OCI_DEFAULT) != OCI_NO_DATA) {
        const std::int32_t id = static_cast<std::int32_t>(idNumber);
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
    return sink.sum;
}

void MakeInsertTable(CDatabase& db, const std::string& table) {
    CStatementRef s = db.CreateStatement();
    try {
        s->ExecuteDirect(Wide("DROP TABLE " + table));
    } catch (const CDatabase::Error&) {
    }
    s->ExecuteDirect(Wide("CREATE TABLE " + table + " (ID NUMBER(38), NAME VARCHAR2(40), D DATE, F FLOAT)"));
}

std::vector<SWCharString> InsertNames(int rows) {
    std::vector<SWCharString> names;
    for (int i = 0; i < rows; ++i)
        names.push_back(Wide(BenchName(i)));
    return names;
}

std::string InsertSql(const std::string& table) {
    return "INSERT INTO " + table + " (ID, NAME, D, F) VALUES (:1, :2, :3, :4)";
}

void InsertThroughModule(CDatabase& db, const std::string& table, const std::vector<SWCharString>& names) {
    db.SetAutoCommit(false);
    CStatementRef s = db.CreateStatement();
    s->Prepare(Wide(InsertSql(table)));
    s->PredefineRow(4);
    s->BindParameter(1, CT_Integer, 0);
    s->BindParameter(2, CT_NarrowString, 40);
    s->BindParameter(3, CT_DateTime, 0);
    s->BindParameter(4, CT_Double, 0);
    const int rows = static_cast<int>(names.size());
    for (int i = 0; i < rows; ++i) {
        s->SetNumber(1, i, false);
        s->SetString(2, names[i], false);
        s->SetDateTime(3, SDateTime(2001, 2, 3, 4, 5, i % 60, 0, STimeZone::TZ_UTC()), false);
        s->SetNumber(4, i * 0.5, false);
        s->Execute();
    }
    db.Commit();
}

void InsertDirect(DirectSession& session, const std::string& table, const std::vector<SWCharString>& names) {
    const Client& c = client();
    OCIStmt* stmt = session.prepare(InsertSql(table));
    std::int32_t id = 0;
    char name[41] = {};
    OCIDate date{};
    double f = 0;
    sb2 ind[4] = {};
    OCIBind* bind = nullptr;
    c.OCIBindByName(stmt, &bind, session.m_err, reinterpret_cast<const OraText*>("1"), 1, &id, 4, SQLT_INT,
                    &ind[0], nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    c.OCIBindByName(stmt, &bind, session.m_err, reinterpret_cast<const OraText*>("2"), 1, name, 41, SQLT_STR,
                    &ind[1], nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    c.OCIBindByName(stmt, &bind, session.m_err, reinterpret_cast<const OraText*>("3"), 1, &date, 8, SQLT_ODT,
                    &ind[2], nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    c.OCIBindByName(stmt, &bind, session.m_err, reinterpret_cast<const OraText*>("4"), 1, &f, 8, SQLT_FLT,
                    &ind[3], nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    const int rows = static_cast<int>(names.size());
    for (int i = 0; i < rows; ++i) {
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
