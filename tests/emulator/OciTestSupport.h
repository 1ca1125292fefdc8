// Test support for the OCI emulator: owning wrappers of environments, sessions, statements and
// LOB locators, a fresh database folder per test, and readers of the last error.
#pragma once

#include "oci.h"
#include "ociemu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ocitest {

struct OraErr {
    sb4 code = 0;
    std::string text;
};

// Record 1 of an error (or environment) handle; code 0 and empty text when there is none.
OraErr ErrorOf(void* handle, ub4 type = OCI_HTYPE_ERROR);

// A folder of its own for each test's database files, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class Env {
public:
    Env();
    ~Env();
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;
    OCIEnv* env() const { return env_; }
    OCIError* err() const { return err_; }
    OraErr LastError() const { return ErrorOf(err_); }

private:
    OCIEnv* env_ = nullptr;
    OCIError* err_ = nullptr;
};

// One log-on with an environment of its own.
class Session {
public:
    Session(const std::string& db, const std::string& user = "scott", const std::string& password = "tiger");
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ok() const { return svc_ != nullptr; }
    sword logonResult() const { return logonRc_; }
    OCIEnv* env() const { return env_.env(); }
    OCIError* err() const { return env_.err(); }
    OCISvcCtx* svc() const { return svc_; }
    OraErr LastError() const { return env_.LastError(); }

    // Prepares and executes one statement (iters 1, or 0 for a query); answers the status of
    // the execution (or of the preparation when that failed).
    sword Exec(const std::string& sql, ub4 mode = OCI_DEFAULT);
    // Exec that must succeed.
    void Run(const std::string& sql, ub4 mode = OCI_DEFAULT);
    // The first column of every row of a query, as text ("<NULL>" for NULL).
    std::vector<std::string> Column(const std::string& sql);
    sword Commit();
    sword Rollback();
    void Logoff();

private:
    Env env_;
    OCISvcCtx* svc_ = nullptr;
    sword logonRc_ = OCI_SUCCESS;
};

class Stmt {
public:
    explicit Stmt(Session& s);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    OCIStmt* get() const { return stmt_; }
    sword Prepare(const std::string& sql);
    sword Execute(ub4 iters, ub4 mode = OCI_DEFAULT);
    sword Fetch(ub4 rows = 1);
    ub2 Type();
    ub4 RowCount();
    ub4 ParamCount();
    sword BindByName(const std::string& name, void* value, sb4 size, ub2 type, sb2* ind = nullptr);
    sword Define(ub4 pos, void* value, sb4 size, ub2 type, sb2* ind = nullptr, ub2* rlen = nullptr,
                 ub2* rcode = nullptr);

private:
    Session& s_;
    OCIStmt* stmt_ = nullptr;
};

class Lob {
public:
    explicit Lob(Session& s);
    ~Lob();
    Lob(const Lob&) = delete;
    Lob& operator=(const Lob&) = delete;
    OCILobLocator* get() const { return loc_; }
    OCILobLocator** slot() { return &loc_; }

private:
    OCILobLocator* loc_ = nullptr;
};

// The rows of a query, each row its columns as text joined by '|', NULL as "<NULL>".
std::vector<std::string> Rows(Session& s, const std::string& sql);

// The call log as text, and the lines that start with name.
std::string CallLog();
std::vector<std::string> CallLogLines(const std::string& name);

// A test fixture with a fresh folder and one session on "main.db" there.
class EmulatorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string DbPath() const { return folder_.File("main.db"); }
    TempFolder folder_;
    std::unique_ptr<Session> s_;
};

} // namespace ocitest
