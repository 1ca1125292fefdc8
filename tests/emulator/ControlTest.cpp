// The control interface: injected failures, sessions ended as a server would end them, the
// banner, live counts and the call log.
#include "OciTestSupport.h"

#include <cstring>

using namespace ocitest;

namespace {

class ControlTest : public EmulatorTest {
protected:
    sword Version(std::string& text, OCIError* err = nullptr) {
        char buf[256] = {0};
        sword rc =
            OCIServerVersion(s_->svc(), err ? err : s_->err(), (OraText*)buf, sizeof buf, OCI_HTYPE_SVCCTX);
        text = buf;
        return rc;
    }
};

TEST_F(ControlTest, UnknownFunctionNameIsRefused) {
    EXPECT_EQ(-1, OCIEmu_InjectFailure("OCINoSuchCall", 1, OCI_ERROR, 942));
    EXPECT_EQ(-1, OCIEmu_InjectFailure(nullptr, 1, OCI_ERROR, 942));
    EXPECT_EQ(0, OCIEmu_InjectFailure("OCIServerVersion", 1, OCI_ERROR, 942));
}

TEST_F(ControlTest, NthCallFailsWithOracleErrorAndText) {
    ASSERT_EQ(0, OCIEmu_InjectFailure("OCIServerVersion", 2, OCI_ERROR, 60));
    std::string text;
    EXPECT_EQ(OCI_SUCCESS, Version(text)) << "first call is not the second";
    EXPECT_EQ(OCI_ERROR, Version(text));
    OraErr e = s_->LastError();
    EXPECT_EQ(60, e.code);
    EXPECT_EQ("ORA-00060: deadlock detected while waiting for resource\n", e.text);
    EXPECT_EQ(OCI_SUCCESS, Version(text)) << "an injected failure fires once";
}

TEST_F(ControlTest, RawStatusesAreAnsweredWithoutDoingTheWork) {
    const sword statuses[] = {OCI_INVALID_HANDLE, OCI_SUCCESS_WITH_INFO, OCI_STILL_EXECUTING, OCI_NO_DATA,
                              OCI_NEED_DATA};
    for (sword status : statuses) {
        ASSERT_EQ(0, OCIEmu_InjectFailure("OCIHandleAlloc", 1, status, 0));
        void* stmt = nullptr;
        int live = OCIEmu_LiveCount(OCI_HTYPE_STMT);
        EXPECT_EQ(status, OCIHandleAlloc(s_->env(), &stmt, OCI_HTYPE_STMT, 0, nullptr));
        EXPECT_EQ(live, OCIEmu_LiveCount(OCI_HTYPE_STMT)) << "no handle made for status " << status;
    }
}

TEST_F(ControlTest, InjectedEnvCreateErrorIsReadFromTheEnvironment) {
    ASSERT_EQ(0, OCIEmu_InjectFailure("OCIEnvCreate", 1, OCI_ERROR, 1034));
    OCIEnv* env = nullptr;
    EXPECT_EQ(OCI_ERROR, OCIEnvCreate(&env, OCI_THREADED | OCI_NO_MUTEX, nullptr, nullptr, nullptr, nullptr,
                                      0, nullptr));
    ASSERT_NE(nullptr, env);
    OraErr e = ErrorOf(env, OCI_HTYPE_ENV);
    EXPECT_EQ(1034, e.code);
    EXPECT_EQ("ORA-01034: ORACLE not available\n", e.text);
    EXPECT_EQ(OCI_SUCCESS, OCIHandleFree(env, OCI_HTYPE_ENV));
}

TEST_F(ControlTest, WildcardCountsCallsOfEveryFunction) {
    ASSERT_EQ(0, OCIEmu_InjectFailure("*", 3, OCI_ERROR, 3113));
    std::string text;
    EXPECT_EQ(OCI_SUCCESS, Version(text));
    ub2 type;
    Stmt st(*s_); // second call: OCIHandleAlloc
    EXPECT_EQ(OCI_ERROR, OCIAttrGet(st.get(), OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, s_->err()));
    EXPECT_EQ(3113, s_->LastError().code);
}

TEST_F(ControlTest, ClearedFailuresDoNotFire) {
    ASSERT_EQ(0, OCIEmu_InjectFailure("OCIServerVersion", 1, OCI_ERROR, 942));
    OCIEmu_ClearFailures();
    std::string text;
    EXPECT_EQ(OCI_SUCCESS, Version(text));
}

TEST_F(ControlTest, EndedSessionAnswers3113Then3114AndNewLogonWorks) {
    Session other(DbPath());
    ASSERT_TRUE(other.ok());
    OCIEmu_EndAllSessions();
    std::string text;
    EXPECT_EQ(OCI_ERROR, Version(text));
    EXPECT_EQ("ORA-03113: end-of-file on communication channel\n", s_->LastError().text);
    EXPECT_EQ(OCI_ERROR, s_->Commit());
    EXPECT_EQ("ORA-03114: not connected to ORACLE\n", s_->LastError().text);
    EXPECT_EQ(OCI_ERROR, s_->Commit());
    EXPECT_EQ(3114, s_->LastError().code);
    // Every open session was ended, each with its own first answer.
    EXPECT_EQ(OCI_ERROR, other.Rollback());
    EXPECT_EQ(3113, other.LastError().code);

    Session fresh(DbPath());
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(OCI_SUCCESS, fresh.Commit());
    // Log-off of an ended session still frees its handle.
    int before = OCIEmu_LiveCount(OCI_HTYPE_SVCCTX);
    EXPECT_EQ(OCI_ERROR, OCILogoff(s_->svc(), s_->err()));
    EXPECT_EQ(before - 1, OCIEmu_LiveCount(OCI_HTYPE_SVCCTX));
    s_.reset(new Session(DbPath()));
}

TEST_F(ControlTest, BannerNamesEmulatorAndSqliteAndCanBeReplaced) {
    std::string text;
    ASSERT_EQ(OCI_SUCCESS, Version(text));
    EXPECT_NE(std::string::npos, text.find("SQLite 3.")) << text;
    EXPECT_EQ(std::string::npos, text.find("Oracle")) << "never claims to be Oracle: " << text;
    OCIEmu_SetServerBanner("Test banner 1.2");
    ASSERT_EQ(OCI_SUCCESS, Version(text));
    EXPECT_EQ("Test banner 1.2", text);
    OCIEmu_SetServerBanner(nullptr);
    ASSERT_EQ(OCI_SUCCESS, Version(text));
    EXPECT_NE(std::string::npos, text.find("SQLite")) << text;
}

TEST_F(ControlTest, BannerIsCutToTheBuffer) {
    OCIEmu_SetServerBanner("0123456789");
    char buf[8];
    std::memset(buf, 'X', sizeof buf);
    ASSERT_EQ(OCI_SUCCESS, OCIServerVersion(s_->svc(), s_->err(), (OraText*)buf, 5, OCI_HTYPE_SVCCTX));
    EXPECT_STREQ("0123", buf);
    EXPECT_EQ('X', buf[5]);
}

TEST_F(ControlTest, CallLogHasOneLinePerCallWithIntegerArguments) {
    OCIEmu_ClearCallLog();
    std::string text;
    Version(text);
    {
        Stmt st(*s_);
        ub4 prefetch = 1000;
        OCIAttrSet(st.get(), OCI_HTYPE_STMT, &prefetch, 0, OCI_ATTR_PREFETCH_ROWS, s_->err());
    }
    EXPECT_EQ("OCIServerVersion bufsz=256 hndltype=3 rc=0\n"
              "OCIHandleAlloc type=4 xtramem_sz=0 rc=0\n"
              "OCIAttrSet trghndltyp=4 size=0 attrtype=11 value=1000 rc=0\n"
              "OCIHandleFree type=4 rc=0\n",
              CallLog());
    OCIEmu_ClearCallLog();
    EXPECT_EQ(0u, OCIEmu_CallLog(nullptr, 0));
}

TEST_F(ControlTest, CallLogCopyIsBoundedAndReportsFullLength) {
    OCIEmu_ClearCallLog();
    std::string text;
    Version(text);
    const std::string line = "OCIServerVersion bufsz=256 hndltype=3 rc=0\n";
    char buf[10];
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(line.size(), OCIEmu_CallLog(buf, 6));
    EXPECT_STREQ("OCISe", buf);
    EXPECT_EQ('X', buf[6]);
}

} // namespace
