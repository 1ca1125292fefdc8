// The emulator under misuse and failing resources: one connection used from two threads at once,
// a database file that cannot grow, and memory that runs out inside a call.
#include "FailingAllocator.h"
#include "OciTestSupport.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <set>
#include <thread>

using namespace ocitest;

// Allocation failures: the C++ code (the emulator's own and this test's) allocates through the
// replaceable global allocator of tests/support/FailingAllocator.cpp; SQLite's allocator is
// hooked here, with a count-down of its own.
namespace {

enum class Allocator { OperatorNew, Sqlite };

std::atomic<long> g_sqliteBeforeFailure{-1}; // -1: disarmed
Allocator g_armed = Allocator::OperatorNew;
long g_armedAt = -1; // the 0-based allocation that fails, while armed

// Calls of the workload returned so far, and the call during which the armed allocation failed.
std::atomic<int> g_callsReturned{0};
std::atomic<int> g_failedInCall{0};

void ArmAllocationFailure(Allocator allocator, long k) {
    g_callsReturned = 0;
    g_failedInCall = 0;
    g_armed = allocator;
    g_armedAt = k;
    if (allocator == Allocator::Sqlite)
        g_sqliteBeforeFailure = k;
    else
        failing_allocator::FailAt(static_cast<std::size_t>(k) + 1, false);
}

// After each call of the workload: notes the call during which the armed failure came.
void CallReturned() {
    ++g_callsReturned;
    if (g_failedInCall == 0 && g_armed == Allocator::OperatorNew && g_armedAt >= 0 &&
        failing_allocator::Count() > static_cast<std::size_t>(g_armedAt))
        g_failedInCall = g_callsReturned.load();
}

// true when the armed failure did not come (the run had fewer allocations); disarms.
bool DisarmAllocationFailure() {
    bool missed = false;
    if (g_armed == Allocator::Sqlite) {
        missed = g_sqliteBeforeFailure.exchange(-1) >= 0;
    } else {
        missed = failing_allocator::Count() <= static_cast<std::size_t>(g_armedAt);
        failing_allocator::Stop();
    }
    g_armedAt = -1;
    return missed;
}

bool SqliteAllocationFails() {
    if (g_sqliteBeforeFailure.load(std::memory_order_relaxed) < 0)
        return false;
    if (g_sqliteBeforeFailure.fetch_sub(1, std::memory_order_relaxed) != 0)
        return false;
    g_failedInCall = g_callsReturned + 1;
    return true;
}

sqlite3_mem_methods g_sqliteDefault;

void* SqliteMalloc(int n) {
    return SqliteAllocationFails() ? nullptr : g_sqliteDefault.xMalloc(n);
}
void* SqliteRealloc(void* p, int n) {
    return SqliteAllocationFails() ? nullptr : g_sqliteDefault.xRealloc(p, n);
}

// Installed before main, so before SQLite initializes itself.
const bool g_sqliteHookInstalled = [] {
    sqlite3_config(SQLITE_CONFIG_GETMALLOC, &g_sqliteDefault);
    sqlite3_mem_methods hooked = g_sqliteDefault;
    hooked.xMalloc = SqliteMalloc;
    hooked.xRealloc = SqliteRealloc;
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &hooked) == SQLITE_OK;
}();

} // namespace

namespace {

class ReliabilityTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        s_->Run("CREATE TABLE T (ID NUMBER(9), TXT VARCHAR2(4000), B BLOB)");
    }

    // Inserts row id with its BLOB written through the RETURNING locator (not committed).
    sword InsertBlob(int id, const std::string& bytes) {
        Stmt st(*s_);
        EXPECT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO T (ID, B) VALUES (" + std::to_string(id) +
                                          ", EMPTY_BLOB()) RETURNING B INTO :b"));
        Lob b(*s_);
        EXPECT_EQ(OCI_SUCCESS, st.BindByName("b", b.slot(), sizeof(OCILobLocator*), SQLT_BLOB));
        sword rc = st.Execute(1);
        if (rc != OCI_SUCCESS)
            return rc;
        ub4 amount = static_cast<ub4>(bytes.size());
        return OCILobWrite(s_->svc(), s_->err(), b.get(), &amount, 1, const_cast<char*>(bytes.data()),
                           static_cast<ub4>(bytes.size()), OCI_ONE_PIECE, nullptr, nullptr, 0,
                           SQLCS_IMPLICIT);
    }
};

struct HeldRead {
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::string data;
};

sb4 HoldInsideFirstPiece(void* ctx, const void* buf, ub4 len, ub1) {
    auto* held = static_cast<HeldRead*>(ctx);
    held->data.append(static_cast<const char*>(buf), len);
    held->inside = true;
    while (!held->release)
        std::this_thread::yield();
    return OCI_CONTINUE;
}

// While one thread is inside a call on a connection (held in a LOB read's callback), calls of a
// second thread on that connection's service context, statements or error handle are refused
// with a clear error and logged, and change nothing; afterwards the connection works as before.
TEST_F(ReliabilityTest, ConnectionUsedFromTwoThreadsAtOnceIsRefused) {
    const std::string bytes(8192, 'x');
    ASSERT_EQ(OCI_SUCCESS, InsertBlob(1, bytes)) << s_->LastError().text;
    ASSERT_EQ(OCI_SUCCESS, s_->Commit());
    Stmt sel(*s_);
    Lob loc(*s_);
    sb2 ind = 0;
    ASSERT_EQ(OCI_SUCCESS, sel.Prepare("SELECT B FROM T WHERE ID = 1"));
    ASSERT_EQ(OCI_SUCCESS, sel.Execute(0));
    ASSERT_EQ(OCI_SUCCESS, sel.Define(1, loc.slot(), -1, SQLT_BLOB, &ind));
    ASSERT_EQ(OCI_SUCCESS, sel.Fetch());
    Stmt other(*s_);
    ASSERT_EQ(OCI_SUCCESS, other.Prepare("INSERT INTO T (ID) VALUES (2)"));
    OCIError* secondErr = nullptr;
    ASSERT_EQ(OCI_SUCCESS,
              OCIHandleAlloc(s_->env(), reinterpret_cast<void**>(&secondErr), OCI_HTYPE_ERROR, 0, nullptr));
    OCIEmu_ClearCallLog();

    HeldRead held;
    sword readRc = OCI_ERROR;
    std::thread reader([&] {
        std::vector<char> buf(1024);
        ub4 amount = 0;
        readRc = OCILobRead(s_->svc(), s_->err(), loc.get(), &amount, 1, buf.data(),
                            static_cast<ub4>(buf.size()), &held, HoldInsideFirstPiece, 0, SQLCS_IMPLICIT);
    });
    while (!held.inside)
        std::this_thread::yield();

    char banner[128];
    ub4 rows = 0;
    struct Case {
        const char* what;
        std::function<sword()> call;
        OCIError* err;
    };
    const Case cases[] = {
        {"execute on the busy service context", [&] { return other.Execute(1); }, s_->err()},
        {"execute with an error handle of its own",
         [&] { return OCIStmtExecute(s_->svc(), other.get(), secondErr, 1, 0, nullptr, nullptr, 0); },
         secondErr},
        {"commit", [&] { return OCITransCommit(s_->svc(), secondErr, 0); }, secondErr},
        {"server version",
         [&] {
             return OCIServerVersion(s_->svc(), secondErr, (OraText*)banner, sizeof banner, OCI_HTYPE_SVCCTX);
         },
         secondErr},
        {"attribute of a statement through the busy error handle",
         [&] {
             return OCIAttrGet(other.get(), OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, s_->err());
         },
         s_->err()},
        {"LOB length of the locator being read",
         [&] { return OCILobGetLength(s_->svc(), secondErr, loc.get(), &rows); }, secondErr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OCI_ERROR, c.call()) << c.what;
        OraErr e = ErrorOf(c.err);
        EXPECT_EQ(3127, e.code) << c.what;
        EXPECT_NE(std::string::npos, e.text.find("one connection was used from two threads at once"))
            << e.text;
    }
    held.release = true;
    reader.join();

    EXPECT_EQ(OCI_SUCCESS, readRc) << s_->LastError().text;
    EXPECT_EQ(bytes, held.data);
    const std::string log = CallLog();
    std::size_t refused = 0;
    for (std::size_t at = 0;
         (at = log.find("misuse=connection-used-from-two-threads-at-once rc=-1\n", at)) != std::string::npos;
         ++at)
        ++refused;
    EXPECT_EQ(std::size(cases), refused) << log;
    EXPECT_EQ((std::vector<std::string>{"1"}), s_->Column("SELECT COUNT(*) FROM T"))
        << "nothing was inserted";
    EXPECT_EQ(OCI_SUCCESS, other.Execute(1)) << s_->LastError().text;
    EXPECT_EQ(OCI_SUCCESS, OCIHandleFree(secondErr, OCI_HTYPE_ERROR));
}

// The emulator's shared bookkeeping (handle registry and memory, call log, session list) under
// many threads, each with connections of its own to one of several files, allocating and
// freeing handles while they insert, query and commit (run it under ThreadSanitizer).
TEST_F(ReliabilityTest, ManyThreadsWithConnectionsOfTheirOwnOnSeveralFiles) {
    constexpr int kThreads = 6;
    constexpr int kFiles = 3;
    constexpr int kRounds = 6;          // log-ons per thread
    constexpr int kInsertsPerRound = 8; // each with a query, on handles allocated and freed
    std::vector<std::string> files;
    for (int f = 0; f < kFiles; ++f) {
        files.push_back(folder_.File("shared" + std::to_string(f) + ".db"));
        Session setup(files.back());
        ASSERT_TRUE(setup.ok());
        setup.Run("CREATE TABLE W (THREAD NUMBER(9), N NUMBER(9))");
    }
    OCIEmu_SetBusyTimeout(20000);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                Session s(files[static_cast<std::size_t>((t + round) % kFiles)]);
                if (!s.ok()) {
                    ++failures;
                    continue;
                }
                for (int n = 0; n < kInsertsPerRound; ++n) {
                    if (s.Exec("INSERT INTO W VALUES (" + std::to_string(t) + ", " + std::to_string(n) + ")",
                               OCI_COMMIT_ON_SUCCESS) != OCI_SUCCESS ||
                        s.Column("SELECT COUNT(*) FROM W WHERE THREAD = " + std::to_string(t)).empty())
                        ++failures;
                    OCIEmu_LiveCount(0);
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    OCIEmu_SetBusyTimeout(5000);
    EXPECT_EQ(0, failures.load());
    int rows = 0;
    for (const std::string& file : files) {
        Session check(file);
        rows += std::stoi(check.Column("SELECT COUNT(*) FROM W")[0]);
    }
    EXPECT_EQ(kThreads * kRounds * kInsertsPerRound, rows);
}

// A file system that is full beyond a size: an SQLite VFS over the default one whose writes past
// kFullAt bytes of a file answer SQLITE_FULL, as a full disk makes SQLite answer. Named in a
// connect identifier as "file:...?vfs=ociemu-test-full".
constexpr sqlite3_int64 kFullAt = 192 * 1024;

struct FullFile {
    sqlite3_file base;
    sqlite3_file* real; // follows this struct in the same allocation
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<FullFile*>(f)->real;
}

int FullClose(sqlite3_file* f) {
    return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
}
int FullRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buf, amount, offset);
}
int FullWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    if (offset + amount > kFullAt)
        return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), buf, amount, offset);
}
int FullTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int FullSync(sqlite3_file* f, int flags) {
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FullFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int FullLock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int FullUnlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int FullCheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FullFileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int FullSectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int FullDeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int FullShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, p);
}
int FullShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void FullShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int FullShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int FullFetch(sqlite3_file*, sqlite3_int64, int, void** p) {
    *p = nullptr; // no memory mapping: every read goes through xRead
    return SQLITE_OK;
}
int FullUnfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

const sqlite3_io_methods kFullMethods = {
    3,
    FullClose,
    FullRead,
    FullWrite,
    FullTruncate,
    FullSync,
    FullFileSize,
    FullLock,
    FullUnlock,
    FullCheckReservedLock,
    FullFileControl,
    FullSectorSize,
    FullDeviceCharacteristics,
    FullShmMap,
    FullShmLock,
    FullShmBarrier,
    FullShmUnmap,
    FullFetch,
    FullUnfetch,
};

sqlite3_vfs g_fullVfs;

int FullOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<FullFile*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    auto* underlying = static_cast<sqlite3_vfs*>(vfs->pAppData);
    int rc = underlying->xOpen(underlying, name, file->real, flags, outFlags);
    file->base.pMethods = file->real->pMethods ? &kFullMethods : nullptr;
    return rc;
}

void RegisterFullVfs() {
    static const bool registered = [] {
        sqlite3_vfs* underlying = sqlite3_vfs_find(nullptr);
        g_fullVfs = *underlying;
        g_fullVfs.zName = "ociemu-test-full";
        g_fullVfs.pAppData = underlying;
        g_fullVfs.szOsFile = static_cast<int>(sizeof(FullFile)) + underlying->szOsFile;
        g_fullVfs.xOpen = FullOpen;
        return sqlite3_vfs_register(&g_fullVfs, 0) == SQLITE_OK;
    }();
    ASSERT_TRUE(registered);
}

// On a full file system, the statement that needs more room fails with Oracle's error for a
// table that cannot be extended, naming the table, and says that the transaction is gone.
TEST_F(ReliabilityTest, FullFileSystemIsUnableToExtendTheTable) {
    RegisterFullVfs();
    const std::string path = folder_.File("full.db");
    {
        Session setup(path);
        ASSERT_TRUE(setup.ok());
        setup.Run("CREATE TABLE FILLED (ID NUMBER(9), TXT VARCHAR2(4000))");
    }
    Session s("file:" + path + "?vfs=ociemu-test-full");
    ASSERT_TRUE(s.ok()) << s.LastError().text;
    const std::string big(3000, 'z');
    sword rc = OCI_SUCCESS;
    for (int id = 1; id < 1000 && rc == OCI_SUCCESS; ++id)
        rc = s.Exec("INSERT INTO FILLED (ID, TXT) VALUES (" + std::to_string(id) + ", '" + big + "')");
    const OraErr e = s.LastError();
    ASSERT_EQ(OCI_ERROR, rc) << "the file system never filled";
    EXPECT_EQ(1653, e.code) << e.text;
    EXPECT_EQ("ORA-01653: unable to extend table SCOTT.FILLED by 8 in tablespace USERS\n"
              "ORA-02091: transaction rolled back\n",
              e.text);
    EXPECT_EQ(OCI_ERROR, s.Commit());
    EXPECT_EQ(2091, s.LastError().code);
}

// The child of FileThatCannotGrowFailsTheStatementAndSaysWhatWasLost: run before main when the
// executable is started with kFileLimitChild naming the database; its exit status is the count of
// what went wrong.
const char kFileLimitChild[] = "OCIEMU_TEST_FILE_LIMIT_CHILD";

int RunFileLimitChild(const std::string& db) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 256 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    int failures = 0;
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(stderr, "child: %s\n", what.c_str());
            ++failures;
        }
    };
    {
        Session s(db);
        check(s.ok(), "log-on");
        check(s.Exec("INSERT INTO T (ID) VALUES (1)") == OCI_SUCCESS, "first insert");
        const std::string big(3000, 'y');
        sword rc = OCI_SUCCESS;
        int id = 2;
        for (; id < 2000 && rc == OCI_SUCCESS; ++id)
            rc = s.Exec("INSERT INTO T (ID, TXT) VALUES (" + std::to_string(id) + ", '" + big + "')");
        OraErr e = s.LastError();
        check(rc == OCI_ERROR, "the file limit was never reached");
        check(e.code == 1114 || e.code == 1653, "error " + std::to_string(e.code) + ": " + e.text);
        check(e.text.find("ORA-02091: transaction rolled back") != std::string::npos, "text: " + e.text);
        check(s.Commit() == OCI_ERROR && s.LastError().code == 2091, "commit: " + s.LastError().text);
        check(s.Commit() == OCI_SUCCESS, "second commit");
        check(s.Exec("INSERT INTO T (ID) VALUES (-1)") == OCI_SUCCESS, "insert afterwards");
        check(s.Commit() == OCI_SUCCESS, "commit afterwards");
        // Lost again; a change made after it is a transaction of its own, which commits.
        rc = OCI_SUCCESS;
        for (; id < 4000 && rc == OCI_SUCCESS; ++id)
            rc = s.Exec("INSERT INTO T (ID, TXT) VALUES (" + std::to_string(id) + ", '" + big + "')");
        check(rc == OCI_ERROR && s.LastError().text.find("ORA-02091") != std::string::npos,
              "second failure: " + s.LastError().text);
        check(s.Exec("INSERT INTO T (ID) VALUES (-2)", OCI_COMMIT_ON_SUCCESS) == OCI_SUCCESS,
              "insert committed on success after the loss: " + s.LastError().text);
        check(s.Commit() == OCI_SUCCESS, "commit with nothing lost since");
    }
    return failures;
}

const bool g_fileLimitChild = [] {
    if (const char* db = std::getenv(kFileLimitChild))
        std::_Exit(RunFileLimitChild(db) == 0 ? 0 : 1);
    return false;
}();

// Inside a transaction, a statement that cannot be written to the file fails with Oracle's error
// for it. SQLite then gives up the whole transaction: the error says so, and the next commit
// answers ORA-02091 rather than committing nothing in silence. Run in a child process with a
// limit on the size of the files it writes.
TEST_F(ReliabilityTest, FileThatCannotGrowFailsTheStatementAndSaysWhatWasLost) {
    const std::string db = folder_.File("limited.db");
    {
        Session setup(db);
        ASSERT_TRUE(setup.ok());
        setup.Run("CREATE TABLE T (ID NUMBER(9), TXT VARCHAR2(4000))");
        setup.Run("INSERT INTO T (ID) VALUES (0)");
        ASSERT_EQ(OCI_SUCCESS, setup.Commit());
    }
    // A process of its own, started afresh (so that valgrind and the sanitizers do not inspect a
    // copy of this one).
    pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        setenv(kFileLimitChild, db.c_str(), 1);
        // The name this executable was started by (under valgrind /proc/self/exe is valgrind's).
        execl(program_invocation_name, program_invocation_name, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
    Session after(db);
    ASSERT_TRUE(after.ok());
    EXPECT_EQ((std::vector<std::string>{"-2", "-1", "0"}), after.Column("SELECT ID FROM T ORDER BY ID"));
}

// A double bound into a NUMBER or FLOAT column is converted to NUMBER, whose magnitude is below
// 1.0E126 (SQL Language Reference, "NUMBER Data Type"); NaN and the infinities are not numbers of
// it. Such a value is refused with ORA-01426 and nothing is stored (SQLite alone would have
// stored NaN as NULL); values within the range are stored.
TEST_F(ReliabilityTest, DoublesBeyondTheRangeOfNumberAreRefused) {
    s_->Run("CREATE TABLE N (ID NUMBER(9), N NUMBER, F FLOAT)");
    struct Case {
        const char* what;
        double value;
        bool stored;
    };
    const Case cases[] = {
        {"NaN", std::nan(""), false}, {"+infinity", HUGE_VAL, false}, {"-infinity", -HUGE_VAL, false},
        {"1.0E126", 1.0e126, false},  {"-1.0E130", -1.0e130, false},  {"9.9E125", 9.9e125, true},
        {"-9.9E125", -9.9e125, true}, {"1.0E-129", 1.0e-129, true},
    };
    int id = 0;
    for (const Case& c : cases) {
        for (const char* column : {"N", "F"}) {
            ++id;
            Stmt st(*s_);
            ASSERT_EQ(OCI_SUCCESS, st.Prepare(std::string("INSERT INTO N (ID, ") + column + ") VALUES (" +
                                              std::to_string(id) + ", :v)"));
            double value = c.value;
            ASSERT_EQ(OCI_SUCCESS, st.BindByName("v", &value, sizeof value, SQLT_FLT));
            const sword rc = st.Execute(1);
            const OraErr error = s_->LastError();
            const std::string count =
                s_->Column("SELECT COUNT(*) FROM N WHERE ID = " + std::to_string(id))[0];
            if (c.stored) {
                EXPECT_EQ(OCI_SUCCESS, rc) << c.what << " into " << column << ": " << error.text;
                EXPECT_EQ("1", count) << c.what << " into " << column;
            } else {
                EXPECT_EQ(OCI_ERROR, rc) << c.what << " into " << column;
                EXPECT_EQ(1426, error.code) << c.what << " into " << column;
                EXPECT_EQ("0", count) << c.what << " into " << column;
            }
        }
    }
}

// One host session against the emulator, written so that the test itself allocates nothing
// while an allocation failure is armed: log on, DDL, an INSERT with bound values and a BLOB
// written through its RETURNING locator, commit, a query with a bind, the catalogue, log off.
// Stops at the first call that does not succeed.
struct OomRun {
    // Inputs, made before the run.
    std::string db, ddl;
    int id = 0;
    // Outcome.
    int step = 0; // calls that succeeded
    sword rc = OCI_SUCCESS;
    bool created = false;
    bool committed = false;
    bool readBack = false;
    bool missed = false; // the armed failure never came
    int failedInCall = 0;
    OraErr error; // of the call that did not succeed
    OCIEnv* env = nullptr;
    OCIError* err = nullptr;
};

const char kInsert[] = "INSERT INTO T (ID, TXT, B) VALUES (:id, :txt, EMPTY_BLOB()) RETURNING B INTO :b";
const char kSelect[] = "SELECT TXT FROM T WHERE ID = :id";
const char kCatalogue[] = "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME = 'T'";
const char kText[] = "text of the row";
char g_blob[3000];

void RunOomWorkload(OomRun& run) {
    OCISvcCtx* svc = nullptr;
    OCIStmt* stmt = nullptr;
    OCILobLocator* loc = nullptr;
    auto ok = [&](sword rc) {
        CallReturned();
        run.rc = rc;
        if (rc == OCI_SUCCESS)
            ++run.step;
        return rc == OCI_SUCCESS;
    };
    auto text = [](const char* p) { return reinterpret_cast<const OraText*>(p); };
    int id = run.id;
    char fetched[64] = {0};
    sb2 ind = 0;
    OCIBind* bind = nullptr;
    OCIDefine* define = nullptr;
    ub4 amount = sizeof g_blob;
    const bool done =
        ok(OCIEnvCreate(&run.env, OCI_THREADED | OCI_NO_MUTEX, nullptr, nullptr, nullptr, nullptr, 0,
                        nullptr)) &&
        ok(OCIHandleAlloc(run.env, reinterpret_cast<void**>(&run.err), OCI_HTYPE_ERROR, 0, nullptr)) &&
        ok(OCILogon(run.env, run.err, &svc, text("scott"), 5, text("tiger"), 5, text(run.db.c_str()),
                    static_cast<ub4>(run.db.size()))) &&
        ok(OCIHandleAlloc(run.env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr)) &&
        ok(OCIStmtPrepare(stmt, run.err, text(run.ddl.c_str()), static_cast<ub4>(run.ddl.size()), 1, 0)) &&
        ok(OCIStmtExecute(svc, stmt, run.err, 1, 0, nullptr, nullptr, 0)) && (run.created = true) &&
        ok(OCIStmtPrepare(stmt, run.err, text(kInsert), sizeof kInsert - 1, 1, 0)) &&
        ok(OCIDescriptorAlloc(run.env, reinterpret_cast<void**>(&loc), OCI_DTYPE_LOB, 0, nullptr)) &&
        ok(OCIBindByName(stmt, &bind, run.err, text(":id"), 3, &id, sizeof id, SQLT_INT, nullptr, nullptr,
                         nullptr, 0, nullptr, 0)) &&
        ok(OCIBindByName(stmt, &bind, run.err, text(":txt"), 4, const_cast<char*>(kText), sizeof kText,
                         SQLT_STR, nullptr, nullptr, nullptr, 0, nullptr, 0)) &&
        ok(OCIBindByName(stmt, &bind, run.err, text(":b"), 2, &loc, sizeof loc, SQLT_BLOB, nullptr, nullptr,
                         nullptr, 0, nullptr, 0)) &&
        ok(OCIStmtExecute(svc, stmt, run.err, 1, 0, nullptr, nullptr, 0)) &&
        ok(OCILobWrite(svc, run.err, loc, &amount, 1, g_blob, sizeof g_blob, OCI_ONE_PIECE, nullptr, nullptr,
                       0, SQLCS_IMPLICIT)) &&
        ok(OCITransCommit(svc, run.err, 0)) && (run.committed = true) &&
        ok(OCIStmtPrepare(stmt, run.err, text(kSelect), sizeof kSelect - 1, 1, 0)) &&
        ok(OCIBindByName(stmt, &bind, run.err, text(":id"), 3, &id, sizeof id, SQLT_INT, nullptr, nullptr,
                         nullptr, 0, nullptr, 0)) &&
        ok(OCIStmtExecute(svc, stmt, run.err, 0, 0, nullptr, nullptr, 0)) &&
        ok(OCIDefineByPos(stmt, &define, run.err, 1, fetched, sizeof fetched, SQLT_STR, &ind, nullptr,
                          nullptr, 0)) &&
        ok(OCIStmtFetch(stmt, run.err, 1, OCI_FETCH_NEXT, 0)) &&
        (run.readBack = std::strcmp(fetched, kText) == 0) &&
        ok(OCIStmtPrepare(stmt, run.err, text(kCatalogue), sizeof kCatalogue - 1, 1, 0)) &&
        ok(OCIStmtExecute(svc, stmt, run.err, 0, 0, nullptr, nullptr, 0)) &&
        ok(OCIDefineByPos(stmt, &define, run.err, 1, fetched, sizeof fetched, SQLT_STR, &ind, nullptr,
                          nullptr, 0)) &&
        ok(OCIStmtFetch(stmt, run.err, 1, OCI_FETCH_NEXT, 0));
    (void)done;
    // The run's figures are taken before anything of the test allocates again.
    run.missed = DisarmAllocationFailure();
    run.failedInCall = g_failedInCall;
    if (run.rc != OCI_SUCCESS && run.env != nullptr) {
        // Handle and descriptor allocations keep their error on the environment.
        OraErr onErr = run.err ? ErrorOf(run.err) : OraErr{};
        run.error = onErr.code != 0 ? onErr : ErrorOf(run.env, OCI_HTYPE_ENV);
    }
    // What a host does on the way out, whatever happened: what it did not commit it rolls back
    // (a log-off commits).
    if (svc && !run.committed)
        OCITransRollback(svc, run.err, 0);
    if (loc)
        OCIDescriptorFree(loc, OCI_DTYPE_LOB);
    if (stmt)
        OCIHandleFree(stmt, OCI_HTYPE_STMT);
    if (svc)
        OCILogoff(svc, run.err);
}

// Each row of T as "ID|TXT|bytes of B", the BLOB's length read through its locator (LENGTH takes
// no BLOB).
std::vector<std::string> RowsWithBlobLengths(Session& session) {
    std::vector<std::string> rows;
    Stmt st(session);
    Lob b(session);
    char text[200] = {};
    sb2 textInd = 0, blobInd = 0;
    EXPECT_EQ(OCI_SUCCESS, st.Prepare("SELECT ID || '|' || TXT, B FROM T ORDER BY ID"));
    EXPECT_EQ(OCI_SUCCESS, st.Define(1, text, sizeof text, SQLT_STR, &textInd));
    EXPECT_EQ(OCI_SUCCESS, st.Define(2, b.slot(), -1, SQLT_BLOB, &blobInd));
    EXPECT_EQ(OCI_SUCCESS, st.Execute(0));
    while (st.Fetch() == OCI_SUCCESS) {
        ub4 length = 0;
        if (blobInd == 0) {
            EXPECT_EQ(OCI_SUCCESS, OCILobGetLength(session.svc(), session.err(), b.get(), &length));
        }
        rows.push_back(std::string(text) + "|" + (blobInd == 0 ? std::to_string(length) : "<NULL>"));
    }
    return rows;
}

// The out-of-memory sweep: the workload runs once for every k with the k-th allocation failing
// (operator new or SQLite's allocator), until a run passes its last allocation. Each run ends
// complete or at a call that answers ORA-04030; nothing is left alive, and a fresh session finds
// exactly the rows whose commit succeeded. Prints its figures for RELIABILITY.md.
TEST_F(ReliabilityTest, MemoryRunningOutAtAnyAllocationAnswersOutOfMemoryAndLosesNothing) {
    const std::string db = folder_.File("oom.db");
    {
        Session setup(db);
        ASSERT_TRUE(setup.ok());
        setup.Run("CREATE TABLE T (ID NUMBER(9), TXT VARCHAR2(100), B BLOB)");
    }
    for (std::size_t i = 0; i < sizeof g_blob; ++i)
        g_blob[i] = static_cast<char>(i * 7);
    // Every 41st allocation by default (about a hundred runs); OCIEMU_OOM_STRIDE=1 sweeps them all.
    const long stride = std::getenv("OCIEMU_OOM_STRIDE") ? std::atol(std::getenv("OCIEMU_OOM_STRIDE")) : 41;
    std::map<std::string, int> outcomes;
    std::set<int> committedIds;
    Session checker(db);
    ASSERT_TRUE(checker.ok());
    const int liveBefore = OCIEmu_LiveCount(0);
    const long first = std::getenv("OCIEMU_OOM_FIRST") ? std::atol(std::getenv("OCIEMU_OOM_FIRST")) : 0;
    long runs = 0;
    std::map<std::string, long> swept;
    for (Allocator allocator : {Allocator::OperatorNew, Allocator::Sqlite}) {
        const std::string source = allocator == Allocator::Sqlite ? "SQLite" : "operator new";
        long k = first;
        for (;; k += stride < 1 ? 1 : stride) {
            OomRun run;
            run.db = db;
            run.id = static_cast<int>(allocator == Allocator::Sqlite ? 1000000 + k + 1 : k + 1);
            run.ddl = "CREATE TABLE R" + std::to_string(k) + " (N NUMBER)";
            ArmAllocationFailure(allocator, k);
            RunOomWorkload(run);
            const bool missed = run.missed;
            ++runs;
            if (run.committed)
                committedIds.insert(run.id);
            // The DDL's table is there exactly when its execution succeeded; it goes again, so that
            // every run does the same work.
            const std::string name = "R" + std::to_string(k);
            EXPECT_EQ((std::vector<std::string>{run.created ? "1" : "0"}),
                      checker.Column("SELECT COUNT(*) FROM USER_TABLES WHERE TABLE_NAME = '" + name + "'"))
                << "k=" << k;
            if (run.created)
                checker.Run("DROP TABLE " + name);
            if (missed) {
                EXPECT_EQ(OCI_SUCCESS, run.rc) << "the run without a failure completes: " << run.error.text;
                EXPECT_TRUE(run.readBack);
                if (run.env)
                    OCIHandleFree(run.env, OCI_HTYPE_ENV);
                break;
            }
            std::string kind;
            if (run.rc == OCI_SUCCESS) {
                kind = "completed (the failure was absorbed)";
                EXPECT_TRUE(run.readBack) << "k=" << k;
            } else if (run.env == nullptr) {
                kind = "OCIEnvCreate answered OCI_ERROR without an environment";
                EXPECT_EQ(OCI_ERROR, run.rc);
            } else {
                const OraErr& e = run.error;
                EXPECT_EQ(OCI_ERROR, run.rc) << "k=" << k << " step " << run.step;
                if (run.failedInCall == run.step + 1) {
                    kind = "ORA-" + std::to_string(e.code) + " from the call that ran out";
                    EXPECT_EQ(4030, e.code) << "k=" << k << " call " << run.step + 1 << ": " << e.text;
                } else {
                    // The failure was absorbed by an earlier call, which left the session without
                    // something a later call needs (recorded for RELIABILITY.md).
                    kind = "absorbed by call " + std::to_string(run.failedInCall) + ", call " +
                           std::to_string(run.step + 1) + " then failed with ORA-" + std::to_string(e.code);
                    EXPECT_NE(0, e.code) << "k=" << k << ": an error without a record";
                }
            }
            ++outcomes[source + ": " + kind];
            if (run.env)
                OCIHandleFree(run.env, OCI_HTYPE_ENV);
            ASSERT_EQ(liveBefore, OCIEmu_LiveCount(0)) << source << " k=" << k << ": " << kind;
        }
        swept[source] = k;
    }
    // Every committed row is there, whole; no other row is.
    Session after(db);
    ASSERT_TRUE(after.ok());
    std::vector<std::string> expected;
    for (int id : committedIds)
        expected.push_back(std::to_string(id) + "|" + kText + "|" + std::to_string(sizeof g_blob));
    std::vector<std::string> found = RowsWithBlobLengths(after);
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    std::vector<std::string> missing, extra;
    std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(),
                        std::back_inserter(missing));
    std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(),
                        std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << missing.size() << " committed rows missing, the first "
                                 << missing.front();
    EXPECT_TRUE(extra.empty()) << extra.size() << " rows never committed, the first " << extra.front();
    std::printf(
        "oom-sweep: allocations=%ld runs=%ld stride=%ld committed=%zu (operator new %ld, SQLite %ld)\n",
        swept["operator new"] + swept["SQLite"], runs, stride, committedIds.size(), swept["operator new"],
        swept["SQLite"]);
    for (const auto& [kind, count] : outcomes)
        std::printf("oom-sweep outcome: %s: %d\n", kind.c_str(), count);
}

} // namespace
