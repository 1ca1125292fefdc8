// Handles: null, wrong-type and freed handles answer OCI_INVALID_HANDLE; freeing an environment
// frees what is left under it; OCIErrorGet's records and buffer bound.
#include "OciTestSupport.h"

#include <cstring>
#include <functional>
#include <set>

using namespace ocitest;

namespace {

class HandleTest : public EmulatorTest {};

TEST_F(HandleTest, CallsWithBadHandlesAnswerInvalidHandle) {
    Stmt st(*s_);
    OCIEnv* freedEnv = nullptr;
    ASSERT_EQ(OCI_SUCCESS, OCIEnvCreate(&freedEnv, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
    ASSERT_EQ(OCI_SUCCESS, OCIHandleFree(freedEnv, OCI_HTYPE_ENV));
    OCIError* err = s_->err();
    OCISvcCtx* svc = s_->svc();
    // An error handle passed where a statement is expected, a freed environment, and null.
    auto* wrongStmt = reinterpret_cast<OCIStmt*>(err);
    auto* wrongSvc = reinterpret_cast<OCISvcCtx*>(st.get());
    auto* wrongErr = reinterpret_cast<OCIError*>(svc);
    const char sql[] = "SELECT 1 FROM DUAL";
    ub4 value = 0;
    char buf[64];
    sb4 code = 0;
    void* handle = nullptr;

    struct Case {
        const char* what;
        std::function<sword()> call;
    };
    const Case cases[] = {
        {"Prepare on wrong type",
         [&] { return OCIStmtPrepare(wrongStmt, err, (const OraText*)sql, sizeof sql - 1, 1, 0); }},
        {"Prepare with wrong error handle",
         [&] { return OCIStmtPrepare(st.get(), wrongErr, (const OraText*)sql, sizeof sql - 1, 1, 0); }},
        {"Execute on wrong service context",
         [&] { return OCIStmtExecute(wrongSvc, st.get(), err, 0, 0, 0, 0, 0); }},
        {"Execute null statement", [&] { return OCIStmtExecute(svc, nullptr, err, 0, 0, 0, 0, 0); }},
        {"Fetch null error handle", [&] { return OCIStmtFetch(st.get(), nullptr, 1, OCI_FETCH_NEXT, 0); }},
        {"AttrGet with wrong handle type",
         [&] { return OCIAttrGet(st.get(), OCI_HTYPE_ERROR, &value, nullptr, OCI_ATTR_ROW_COUNT, err); }},
        {"HandleAlloc under freed env",
         [&] { return OCIHandleAlloc(freedEnv, &handle, OCI_HTYPE_STMT, 0, nullptr); }},
        {"HandleFree of freed env", [&] { return OCIHandleFree(freedEnv, OCI_HTYPE_ENV); }},
        {"HandleFree with wrong type", [&] { return OCIHandleFree(st.get(), OCI_HTYPE_ERROR); }},
        {"ErrorGet on freed env",
         [&] { return OCIErrorGet(freedEnv, 1, nullptr, &code, (OraText*)buf, sizeof buf, OCI_HTYPE_ENV); }},
        {"ServerVersion with statement type",
         [&] { return OCIServerVersion(svc, err, (OraText*)buf, sizeof buf, OCI_HTYPE_STMT); }},
        {"Commit on null", [&] { return OCITransCommit(nullptr, err, 0); }},
        {"Logoff on statement", [&] { return OCILogoff(wrongSvc, err); }},
        {"LobGetLength of null locator", [&] { return OCILobGetLength(svc, err, nullptr, &value); }},
        {"DescriptorFree of statement", [&] { return OCIDescriptorFree(st.get(), OCI_DTYPE_LOB); }},
        {"ParamGet on session", [&] { return OCIParamGet(svc, OCI_HTYPE_STMT, err, &handle, 1); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OCI_INVALID_HANDLE, c.call()) << c.what;
}

TEST_F(HandleTest, FreedStatementIsInvalidAfterwards) {
    OCIStmt* stmt = nullptr;
    ASSERT_EQ(OCI_SUCCESS,
              OCIHandleAlloc(s_->env(), reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr));
    ASSERT_EQ(OCI_SUCCESS, OCIHandleFree(stmt, OCI_HTYPE_STMT));
    ub2 type = 0;
    EXPECT_EQ(OCI_INVALID_HANDLE,
              OCIAttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, s_->err()));
    EXPECT_EQ(OCI_INVALID_HANDLE, OCIHandleFree(stmt, OCI_HTYPE_STMT));
}

// A host that keeps a freed statement handle must never reach a later statement through it:
// the prepared INSERT's handle, once freed, stays invalid while other statements come and go.
TEST_F(HandleTest, FreedHandleAddressesAreNeverHandedOutAgain) {
    s_->Run("CREATE TABLE T (N NUMBER)");
    s_->Run("INSERT INTO T VALUES (1)");
    s_->Commit();
    OCIStmt* stale = nullptr;
    ASSERT_EQ(OCI_SUCCESS,
              OCIHandleAlloc(s_->env(), reinterpret_cast<void**>(&stale), OCI_HTYPE_STMT, 0, nullptr));
    const char insert[] = "INSERT INTO T VALUES (2)";
    ASSERT_EQ(OCI_SUCCESS, OCIStmtPrepare(stale, s_->err(), (const OraText*)insert, sizeof insert - 1, 1, 0));
    ASSERT_EQ(OCI_SUCCESS, OCIHandleFree(stale, OCI_HTYPE_STMT));

    // Enough handles of every kind to pass several blocks of handle addresses.
    std::set<const void*> seen{stale};
    constexpr int kRounds = 20000;
    for (int i = 0; i < kRounds; ++i) {
        void* stmt = nullptr;
        void* err = nullptr;
        void* lob = nullptr;
        ASSERT_EQ(OCI_SUCCESS, OCIHandleAlloc(s_->env(), &stmt, OCI_HTYPE_STMT, 0, nullptr));
        ASSERT_EQ(OCI_SUCCESS, OCIHandleAlloc(s_->env(), &err, OCI_HTYPE_ERROR, 0, nullptr));
        ASSERT_EQ(OCI_SUCCESS, OCIDescriptorAlloc(s_->env(), &lob, OCI_DTYPE_LOB, 0, nullptr));
        for (const void* p : {stmt, err, lob})
            ASSERT_TRUE(seen.insert(p).second) << "address handed out twice in round " << i;
        if (i % 1000 == 0) {
            const char del[] = "DELETE FROM T";
            ASSERT_EQ(OCI_SUCCESS, OCIStmtPrepare(static_cast<OCIStmt*>(stmt), s_->err(), (const OraText*)del,
                                                  sizeof del - 1, 1, 0));
        }
        ASSERT_EQ(OCI_SUCCESS, OCIDescriptorFree(lob, OCI_DTYPE_LOB));
        ASSERT_EQ(OCI_SUCCESS, OCIHandleFree(err, OCI_HTYPE_ERROR));
        ASSERT_EQ(OCI_SUCCESS, OCIHandleFree(stmt, OCI_HTYPE_STMT));
    }
    EXPECT_EQ(OCI_INVALID_HANDLE, OCIStmtExecute(s_->svc(), stale, s_->err(), 1, 0, nullptr, nullptr, 0));
    EXPECT_EQ((std::vector<std::string>{"1"}), s_->Column("SELECT N FROM T"));
}

TEST_F(HandleTest, FreeingEnvironmentFreesEverythingUnderIt) {
    int before = OCIEmu_LiveCount(0);
    OCIEnv* env = nullptr;
    ASSERT_EQ(OCI_SUCCESS, OCIEnvCreate(&env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr));
    OCIError* err = nullptr;
    ASSERT_EQ(OCI_SUCCESS, OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr));
    OCISvcCtx* svc = nullptr;
    std::string db = DbPath();
    ASSERT_EQ(OCI_SUCCESS, OCILogon(env, err, &svc, (const OraText*)"scott", 5, (const OraText*)"tiger", 5,
                                    (const OraText*)db.c_str(), static_cast<ub4>(db.size())));
    OCIStmt* stmt = nullptr;
    ASSERT_EQ(OCI_SUCCESS, OCIHandleAlloc(env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr));
    void* lob = nullptr;
    ASSERT_EQ(OCI_SUCCESS, OCIDescriptorAlloc(env, &lob, OCI_DTYPE_LOB, 0, nullptr));
    EXPECT_EQ(before + 5, OCIEmu_LiveCount(0));

    ASSERT_EQ(OCI_SUCCESS, OCIHandleFree(env, OCI_HTYPE_ENV));
    EXPECT_EQ(before, OCIEmu_LiveCount(0));
    EXPECT_EQ(OCI_INVALID_HANDLE, OCIHandleFree(stmt, OCI_HTYPE_STMT));
    EXPECT_EQ(OCI_INVALID_HANDLE, OCIDescriptorFree(lob, OCI_DTYPE_LOB));
}

TEST_F(HandleTest, LiveCountsByKind) {
    int stmts = OCIEmu_LiveCount(OCI_HTYPE_STMT);
    int lobs = OCIEmu_LiveCount(OCI_DTYPE_LOB);
    {
        Stmt a(*s_), b(*s_);
        Lob l(*s_);
        EXPECT_EQ(stmts + 2, OCIEmu_LiveCount(OCI_HTYPE_STMT));
        EXPECT_EQ(lobs + 1, OCIEmu_LiveCount(OCI_DTYPE_LOB));
    }
    EXPECT_EQ(stmts, OCIEmu_LiveCount(OCI_HTYPE_STMT));
    EXPECT_EQ(lobs, OCIEmu_LiveCount(OCI_DTYPE_LOB));
}

TEST_F(HandleTest, UnsupportedAllocationsAreRefused) {
    void* h = nullptr;
    EXPECT_EQ(OCI_INVALID_HANDLE, OCIHandleAlloc(s_->env(), &h, OCI_HTYPE_BIND, 0, nullptr));
    EXPECT_EQ(OCI_INVALID_HANDLE, OCIDescriptorAlloc(s_->env(), &h, OCI_DTYPE_PARAM, 0, nullptr));
}

TEST_F(HandleTest, ErrorGetRecordsAndBufferBound) {
    Session bad(DbPath(), "scott", "wrong");
    ASSERT_FALSE(bad.ok());
    const std::string full = "ORA-01017: invalid username/password; logon denied\n";

    char buf[16];
    std::memset(buf, 'X', sizeof buf);
    sb4 code = 0;
    ASSERT_EQ(OCI_SUCCESS, OCIErrorGet(bad.err(), 1, nullptr, &code, (OraText*)buf, 10, OCI_HTYPE_ERROR));
    EXPECT_EQ(1017, code);
    EXPECT_EQ(full.substr(0, 9), std::string(buf));
    for (std::size_t i = 10; i < sizeof buf; ++i)
        EXPECT_EQ('X', buf[i]) << "byte " << i << " written past the given size";

    EXPECT_EQ(OCI_NO_DATA,
              OCIErrorGet(bad.err(), 2, nullptr, &code, (OraText*)buf, sizeof buf, OCI_HTYPE_ERROR));
    // A handle that recorded nothing has no record 1.
    Env fresh;
    EXPECT_EQ(OCI_NO_DATA,
              OCIErrorGet(fresh.err(), 1, nullptr, &code, (OraText*)buf, sizeof buf, OCI_HTYPE_ERROR));
}

TEST_F(HandleTest, SuccessfulCallClearsTheErrorHandle) {
    Session bad(DbPath(), "scott", "wrong");
    ASSERT_EQ(1017, bad.LastError().code);
    char version[256];
    ASSERT_EQ(OCI_SUCCESS,
              OCIServerVersion(s_->svc(), bad.err(), (OraText*)version, sizeof version, OCI_HTYPE_SVCCTX));
    EXPECT_EQ(0, bad.LastError().code);
}

} // namespace
