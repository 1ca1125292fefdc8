#include "OciTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace ocitest {

OraErr ErrorOf(void* handle, ub4 type) {
    OraErr e;
    char buf[1024] = {0};
    if (OCIErrorGet(handle, 1, nullptr, &e.code, reinterpret_cast<OraText*>(buf), sizeof buf, type) ==
        OCI_SUCCESS)
        e.text = buf;
    else
        e.code = 0;
    return e;
}

TempFolder::TempFolder() {
    char pattern[] = "/tmp/ociemu-test-XXXXXX";
    char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Env::Env() {
    EXPECT_EQ(OCI_SUCCESS, OCIEnvCreate(&env_, OCI_THREADED | OCI_NO_MUTEX, nullptr, nullptr, nullptr,
                                        nullptr, 0, nullptr));
    EXPECT_EQ(OCI_SUCCESS,
              OCIHandleAlloc(env_, reinterpret_cast<void**>(&err_), OCI_HTYPE_ERROR, 0, nullptr));
}

Env::~Env() {
    if (err_)
        OCIHandleFree(err_, OCI_HTYPE_ERROR);
    if (env_)
        OCIHandleFree(env_, OCI_HTYPE_ENV);
}

Session::Session(const std::string& db, const std::string& user, const std::string& password) {
    logonRc_ = OCILogon(env_.env(), env_.err(), &svc_, reinterpret_cast<const OraText*>(user.data()),
                        static_cast<ub4>(user.size()), reinterpret_cast<const OraText*>(password.data()),
                        static_cast<ub4>(password.size()), reinterpret_cast<const OraText*>(db.data()),
                        static_cast<ub4>(db.size()));
    if (logonRc_ != OCI_SUCCESS)
        svc_ = nullptr;
}

Session::~Session() {
    Logoff();
}

void Session::Logoff() {
    if (svc_)
        OCILogoff(svc_, env_.err());
    svc_ = nullptr;
}

sword Session::Exec(const std::string& sql, ub4 mode) {
    Stmt st(*this);
    sword rc = st.Prepare(sql);
    if (rc != OCI_SUCCESS)
        return rc;
    return st.Execute(st.Type() == OCI_STMT_SELECT ? 0 : 1, mode);
}

void Session::Run(const std::string& sql, ub4 mode) {
    sword rc = Exec(sql, mode);
    ASSERT_EQ(OCI_SUCCESS, rc) << sql << " -> " << LastError().text;
}

std::vector<std::string> Session::Column(const std::string& sql) {
    std::vector<std::string> out;
    Stmt st(*this);
    EXPECT_EQ(OCI_SUCCESS, st.Prepare(sql));
    EXPECT_EQ(OCI_SUCCESS, st.Execute(0)) << sql << " -> " << LastError().text;
    char buf[4001];
    sb2 ind = 0;
    EXPECT_EQ(OCI_SUCCESS, st.Define(1, buf, sizeof buf, SQLT_STR, &ind));
    sword rc;
    while ((rc = st.Fetch()) == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO)
        out.push_back(ind == -1 ? "<NULL>" : buf);
    EXPECT_EQ(OCI_NO_DATA, rc) << LastError().text;
    return out;
}

sword Session::Commit() {
    return OCITransCommit(svc_, env_.err(), OCI_DEFAULT);
}
sword Session::Rollback() {
    return OCITransRollback(svc_, env_.err(), OCI_DEFAULT);
}

Stmt::Stmt(Session& s) : s_(s) {
    EXPECT_EQ(OCI_SUCCESS,
              OCIHandleAlloc(s.env(), reinterpret_cast<void**>(&stmt_), OCI_HTYPE_STMT, 0, nullptr));
}

Stmt::~Stmt() {
    if (stmt_)
        OCIHandleFree(stmt_, OCI_HTYPE_STMT);
}

sword Stmt::Prepare(const std::string& sql) {
    return OCIStmtPrepare(stmt_, s_.err(), reinterpret_cast<const OraText*>(sql.data()),
                          static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
}

sword Stmt::Execute(ub4 iters, ub4 mode) {
    return OCIStmtExecute(s_.svc(), stmt_, s_.err(), iters, 0, nullptr, nullptr, mode);
}

sword Stmt::Fetch(ub4 rows) {
    return OCIStmtFetch(stmt_, s_.err(), rows, OCI_FETCH_NEXT, OCI_DEFAULT);
}

ub2 Stmt::Type() {
    ub2 type = 0;
    EXPECT_EQ(OCI_SUCCESS, OCIAttrGet(stmt_, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, s_.err()));
    return type;
}

ub4 Stmt::RowCount() {
    ub4 count = 0;
    EXPECT_EQ(OCI_SUCCESS, OCIAttrGet(stmt_, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, s_.err()));
    return count;
}

ub4 Stmt::ParamCount() {
    ub4 count = 0;
    EXPECT_EQ(OCI_SUCCESS,
              OCIAttrGet(stmt_, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, s_.err()));
    return count;
}

sword Stmt::BindByName(const std::string& name, void* value, sb4 size, ub2 type, sb2* ind) {
    OCIBind* bind = nullptr;
    return OCIBindByName(stmt_, &bind, s_.err(), reinterpret_cast<const OraText*>(name.data()),
                         static_cast<sb4>(name.size()), value, size, type, ind, nullptr, nullptr, 0, nullptr,
                         OCI_DEFAULT);
}

sword Stmt::Define(ub4 pos, void* value, sb4 size, ub2 type, sb2* ind, ub2* rlen, ub2* rcode) {
    OCIDefine* define = nullptr;
    return OCIDefineByPos(stmt_, &define, s_.err(), pos, value, size, type, ind, rlen, rcode, OCI_DEFAULT);
}

Lob::Lob(Session& s) {
    EXPECT_EQ(OCI_SUCCESS,
              OCIDescriptorAlloc(s.env(), reinterpret_cast<void**>(&loc_), OCI_DTYPE_LOB, 0, nullptr));
}

Lob::~Lob() {
    if (loc_)
        OCIDescriptorFree(loc_, OCI_DTYPE_LOB);
}

std::string CallLog() {
    std::size_t n = OCIEmu_CallLog(nullptr, 0);
    std::string text(n + 1, '\0');
    OCIEmu_CallLog(&text[0], text.size());
    text.resize(n);
    return text;
}

std::vector<std::string> CallLogLines(const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(CallLog());
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + " ", 0) == 0)
            lines.push_back(line);
    return lines;
}

void EmulatorTest::SetUp() {
    OCIEmu_ClearFailures();
    OCIEmu_SetLobPieceSize(0);
    OCIEmu_SetServerBanner(nullptr);
    s_ = std::make_unique<Session>(DbPath());
    ASSERT_TRUE(s_->ok()) << s_->LastError().text;
}

void EmulatorTest::TearDown() {
    s_.reset();
    OCIEmu_ClearFailures();
    OCIEmu_SetLobPieceSize(0);
    OCIEmu_SetBusyTimeout(5000);
}

std::vector<std::string> Rows(Session& s, const std::string& sql) {
    std::vector<std::string> rows;
    Stmt st(s);
    EXPECT_EQ(OCI_SUCCESS, st.Prepare(sql));
    if (st.Execute(0) != OCI_SUCCESS) {
        ADD_FAILURE() << sql << " -> " << s.LastError().text;
        return rows;
    }
    const ub4 columns = st.ParamCount();
    std::vector<std::vector<char>> buffers(columns, std::vector<char>(4001));
    std::vector<sb2> indicators(columns);
    for (ub4 c = 0; c < columns; ++c)
        EXPECT_EQ(OCI_SUCCESS, st.Define(c + 1, buffers[c].data(), 4001, SQLT_STR, &indicators[c]));
    sword rc;
    while ((rc = st.Fetch()) == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO) {
        std::string row;
        for (ub4 c = 0; c < columns; ++c)
            row += (c ? "|" : "") + std::string(indicators[c] == -1 ? "<NULL>" : buffers[c].data());
        rows.push_back(row);
    }
    EXPECT_EQ(OCI_NO_DATA, rc) << s.LastError().text;
    return rows;
}

} // namespace ocitest
