// Passwords never leave the log-on: a session through the wrapping library with the module's
// tracing on logs on, fails to log on with a wrong password, creates and changes accounts, meets
// errors and assertions, and the shell does the same in a process of its own. Every file that this
// produces (module traces, assertion reports, error messages, the proxy's JSON lines, the shell's
// output, the emulator's database file with its journals, the emulator's call log) is then
// searched for each password, as UTF-8 in any letter case and as UTF-16. The emulator must keep
// accounts as salted hashes: the same password gives two different hashes.
#include "AssertCapture.h"
#include "ModuleFixtures.h"
#include "TraceCapture.h"

#include "dbwrapper/CStatement.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string RandomWord(const char* prefix, unsigned seed) {
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::mt19937 random(seed ^ static_cast<unsigned>(getpid()));
    std::string word = prefix;
    for (int i = 0; i < 14; ++i)
        word += alphabet[random() % (sizeof alphabet - 1)];
    return word;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Utf16Bytes(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWhole(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

// A folder of this test's own: inputs (the shell's password files) and everything produced.
class Scratch {
public:
    Scratch() {
        if (std::getenv("DBWT_KEEP_SECRETS_FOLDER")) // for a look at what leaked
            m_keep = true;
        m_root = fs::temp_directory_path() / ("dbwt-secrets-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(input());
        fs::create_directories(produced() / "home");
    }
    ~Scratch() {
        if (m_keep)
            return;
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    fs::path input() const { return m_root / "input"; }
    fs::path produced() const { return m_root / "produced"; }

private:
    fs::path m_root;
    bool m_keep = false;
};

struct Leak {
    std::string file;
    std::string secret;
    std::string form;
};

// Every password is searched for in every byte, the module's traces of SQL texts included (the
// passwords of account statements are masked there).
std::vector<Leak> Search(const fs::path& folder, const std::vector<std::string>& logonSecrets,
                         const std::vector<std::string>& sqlSecrets, int& filesSearched) {
    std::vector<Leak> leaks;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        ++filesSearched;
        const std::string content = ReadWhole(entry.path());
        const std::string lowered = Lower(content);
        auto search = [&](const std::vector<std::string>& secrets, const std::string& kind) {
            for (const std::string& secret : secrets) {
                if (lowered.find(Lower(secret)) != std::string::npos)
                    leaks.push_back({entry.path().string(), secret, "UTF-8, " + kind});
                if (content.find(Utf16Bytes(secret)) != std::string::npos)
                    leaks.push_back({entry.path().string(), secret, "UTF-16, " + kind});
            }
        };
        search(sqlSecrets, "written in SQL");
        search(logonSecrets, "given at log-on");
    }
    return leaks;
}

std::string Describe(const CDatabase::Error& e) {
    return Utf8(e.m_message) + " (" + std::to_string(e.m_code) + ")";
}

// Runs SQL on the connection and answers the error text, if any.
std::string TrySql(CDatabase& db, const std::string& sql) {
    try {
        CStatementRef statement = db.CreateStatement();
        statement->ExecuteDirect(Wide(sql));
        return "";
    } catch (const CDatabase::Error& e) {
        return Describe(e);
    }
}

std::vector<std::string> PasswordHashes(const fs::path& database) {
    std::vector<std::string> hashes;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT PASSWORD_HASH FROM \"OCIEMU$USERS\" ORDER BY NAME", -1, &query,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(query) == SQLITE_ROW)
                hashes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return hashes;
}

// The wrapping library opens its trace file once per process, when it is first loaded, so every
// test of a process writes to one file (valgrind runs all of them in one process): each test takes
// the lines added while it ran into a file of its own scratch folder.
class ProxyTrace {
public:
    static ProxyTrace& instance() {
        static ProxyTrace trace;
        return trace;
    }
    std::uintmax_t size() const {
        std::error_code error;
        const std::uintmax_t bytes = fs::file_size(m_path, error);
        return error ? 0 : bytes;
    }
    void copySince(std::uintmax_t mark, const fs::path& to) const {
        const std::string lines = ReadWhole(m_path);
        WriteWhole(to, mark < lines.size() ? lines.substr(mark) : std::string());
    }

private:
    ProxyTrace()
        : m_path(fs::temp_directory_path() / ("dbwt-secrets-proxy-" + std::to_string(getpid()) + ".jsonl")) {
        fs::remove(m_path);
        setenv("DBWRAPPERWRAPPER_TRACE", m_path.c_str(), 1);
    }
    ~ProxyTrace() {
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }
    fs::path m_path;
};

class Secrets : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_EMULATOR_CONTROL(); // the files searched are the emulator's
        ModuleHost::instance();
        // The wrapping library reads its setting once, before its first proxy.
        proxyMark = ProxyTrace::instance().size();
        std::unique_ptr<CDatabase::Error> error(
            ModuleHost::instance().exports().InitializeDBEnvironment(true));
        ASSERT_FALSE(error) << Describe(*error);
        database = scratch.produced() / "secrets.sqlite";
        connect = Wide(database.string());
    }

    DatabasePtr Wrapped() {
        DatabasePtr db(ModuleHost::instance().exports().CreateDatabaseWrapper());
        EXPECT_TRUE(db) << "no proxy from CreateDatabaseWrapper";
        return db;
    }

    // Connects through the wrapping library; failures go to the error-message file.
    DatabasePtr Connect(const std::string& user, const std::string& password) {
        DatabasePtr db = Wrapped();
        try {
            db->Connect(0, connect, Wide(user), Wide(password), 0);
        } catch (const CDatabase::Error& e) {
            errors << "Connect " << user << ": " << Describe(e) << "\n";
            db.reset();
        }
        return db;
    }

    void Sql(CDatabase& db, const std::string& sql) {
        std::string error = TrySql(db, sql);
        if (!error.empty())
            errors << error << "\n";
    }

    // The wrapping library's lines of this test, as produced/proxy.jsonl.
    std::string ProxyLines() {
        const fs::path file = scratch.produced() / "proxy.jsonl";
        fs::remove(file);
        ProxyTrace::instance().copySince(proxyMark, file);
        return ReadWhole(file);
    }

    Scratch scratch;
    std::uintmax_t proxyMark = 0;
    fs::path database;
    SWCharString connect;
    std::ostringstream errors;
};

TEST_F(Secrets, NoTraceReportMessageProxyLineShellOutputOrDatabaseFileHoldsAPassword) {
    const std::string owner = RandomWord("Own", 1), wrong = RandomWord("Wrg", 2),
                      second = RandomWord("Sec", 3), changed = RandomWord("Chg", 4),
                      shellWrong = RandomWord("Shw", 5), shellUser = RandomWord("Shu", 6);
    // Passwords given to Connect (the shell's wrong one through its password file), and passwords
    // written in account statements.
    const std::vector<std::string> logonSecrets = {owner, wrong, shellWrong};
    const std::vector<std::string> sqlSecrets = {second, changed, shellUser};

    {
        TraceCapture traces;
        AssertCapture asserts;
        DatabasePtr db = Connect("OWNER", owner); // the file's first log-on makes the account
        ASSERT_TRUE(db) << errors.str();
        EXPECT_FALSE(Connect("OWNER", wrong)) << "a wrong password logged on";
        Sql(*db, "CREATE USER SECOND IDENTIFIED BY \"" + second + "\"");
        Sql(*db, "ALTER USER SECOND IDENTIFIED BY \"" + changed + "\"");
        Sql(*db, "CREATE USER SHELLUSER IDENTIFIED BY \"" + shellUser + "\"");
        // Account statements that fail, with the password in their text.
        Sql(*db, "CREATE USER SECOND IDENTIFIED BY \"" + second + "\""); // exists already
        Sql(*db, "CREATE USER BROKEN IDENTIFIED BY \"" + changed + "\" GARBAGE WORDS");
        EXPECT_FALSE(Connect("SECOND", second)) << "the changed password's predecessor still logs on";
        DatabasePtr changedLogon = Connect("SECOND", changed);
        EXPECT_TRUE(changedLogon) << errors.str();
        // Programmer errors: their assertion reports and messages.
        db->Disconnect();
        try {
            db->Commit();
        } catch (const CDatabase::Error& e) {
            errors << "Commit after Disconnect: " << Describe(e) << "\n";
        }
        db.reset();
        changedLogon.reset();
        EXPECT_FALSE(asserts.reports().empty());
        EXPECT_FALSE(traces.lines().empty());
        WriteWhole(scratch.produced() / "traces.txt", traces.describe());
        WriteWhole(scratch.produced() / "asserts.txt", asserts.describe());
        WriteWhole(scratch.produced() / "errors.txt", errors.str());
        WriteWhole(scratch.produced() / "calllog.txt", EmulatorControl::get()->log());
    }
    EXPECT_NE(errors.str().find("ORA-01017"), std::string::npos) << errors.str();

#ifdef DBSH_PATH
    // The shell, with the module's tracing and the wrapping library on: a good log-on that runs an
    // account statement with a password, and one with a wrong password.
    const fs::path goodFile = scratch.input() / "good", wrongFile = scratch.input() / "wrong";
    WriteWhole(goodFile, owner + "\n");
    WriteWhole(wrongFile, shellWrong + "\n");
    auto shell = [&](const fs::path& passwordFile, const std::string& output) {
        std::string command = "HOME='" + (scratch.produced() / "home").string() + "' '" DBSH_PATH "' '" +
                              database.string() + "' --user OWNER --password-file '" + passwordFile.string() +
                              "' --wrap='" + (scratch.produced() / "shell-proxy.jsonl").string() +
                              "' --trace -c 'ALTER USER SHELLUSER IDENTIFIED BY \"" + shellUser +
                              "\"' -c 'SELECT COUNT(*) FROM DUAL' > '" +
                              (scratch.produced() / output).string() + "' 2>&1 < /dev/null";
        return std::system(command.c_str());
    };
    EXPECT_EQ(WEXITSTATUS(shell(goodFile, "shell-good.txt")), 0)
        << ReadWhole(scratch.produced() / "shell-good.txt");
    EXPECT_EQ(WEXITSTATUS(shell(wrongFile, "shell-wrong.txt")), 2)
        << ReadWhole(scratch.produced() / "shell-wrong.txt");
    EXPECT_NE(ReadWhole(scratch.produced() / "shell-wrong.txt").find("ORA-01017"), std::string::npos);
#endif

    // The files really hold what was done: a search of empty files would prove nothing.
    const std::string proxy = ProxyLines();
    EXPECT_NE(proxy.find("\"event\":\"connect\""), std::string::npos);
    EXPECT_NE(proxy.find("IDENTIFIED BY ***"), std::string::npos);
    EXPECT_NE(ReadWhole(scratch.produced() / "calllog.txt").find("OCILogon"), std::string::npos);
    EXPECT_GT(fs::file_size(database), 0u);

    int filesSearched = 0;
    std::vector<Leak> leaks = Search(scratch.produced(), logonSecrets, sqlSecrets, filesSearched);
    for (const Leak& leak : leaks)
        ADD_FAILURE() << leak.file << " holds a password (" << leak.form << ")";
    EXPECT_GE(filesSearched, 7);
    std::printf("secrets: %d files searched for %zu passwords, %zu leaks\n", filesSearched,
                logonSecrets.size() + sqlSecrets.size(), leaks.size());
}

// Account statements in the spellings Oracle accepts: comments of both kinds and every blank
// between the words, quoted passwords, the hash of IDENTIFIED BY VALUES, the old password after
// REPLACE. Each is prepared through the wrapping library with the module's tracing on; the
// module's trace shows the text with exactly the passwords masked, and neither the trace nor the
// proxy's lines hold any of them. Literals and comments that merely hold the words stay whole.
TEST_F(Secrets, AccountStatementsInEverySpellingAreMaskedInEveryTrace) {
    struct Case {
        std::string sql;
        std::string traced;
        std::vector<std::string> secrets;
    };
    const std::string s1 = RandomWord("Hid", 11), s2 = RandomWord("Quo", 12), s3 = RandomWord("Lin", 13),
                      s4 = RandomWord("Nbs", 14), s5 = RandomWord("Val", 15), s6 = RandomWord("New", 16),
                      s7 = RandomWord("Old", 17), s8 = RandomWord("Blk", 18), s9 = RandomWord("Tab", 19),
                      s10 = RandomWord("Odd", 20), s11 = RandomWord("Grt", 21);
    const std::string nbsp = "\xC2\xA0";
    const std::vector<Case> cases = {
        {"CREATE USER BOB IDENTIFIED /* note */ BY " + s1,
         "CREATE USER BOB IDENTIFIED /* note */ BY ***",
         {s1}},
        {"CREATE USER BOB IDENTIFIED BY\"" + s2 + "\"", "CREATE USER BOB IDENTIFIED BY***", {s2}},
        {"ALTER USER BOB IDENTIFIED -- by whom\n BY " + s3 + " ACCOUNT UNLOCK",
         "ALTER USER BOB IDENTIFIED -- by whom\n BY *** ACCOUNT UNLOCK",
         {s3}},
        {"ALTER USER BOB IDENTIFIED" + nbsp + "BY" + nbsp + s4,
         "ALTER USER BOB IDENTIFIED" + nbsp + "BY" + nbsp + "***",
         {s4}},
        {"ALTER USER BOB IDENTIFIED BY VALUES 'S:" + s5 + "'",
         "ALTER USER BOB IDENTIFIED BY VALUES ***",
         {s5}},
        {"ALTER USER BOB IDENTIFIED BY " + s6 + " REPLACE/**/" + s7,
         "ALTER USER BOB IDENTIFIED BY *** REPLACE/**/***",
         {s6, s7}},
        {"alter user bob identified/*a*/by/*b*/\"" + s8 + " x\" replace \"" + s7 + "\";",
         "alter user bob identified/*a*/by/*b*/*** replace ***;",
         {s8, s7}},
        {"ALTER USER BOB IDENTIFIED\tBY\r\n" + s9 + "\tDEFAULT TABLESPACE USERS",
         "ALTER USER BOB IDENTIFIED\tBY\r\n***\tDEFAULT TABLESPACE USERS",
         {s9}},
        {"CREATE USER BOB IdEnTiFiEd By 12" + s10 + "-x", "CREATE USER BOB IdEnTiFiEd By ***", {s10}},
        {"GRANT CONNECT TO BOB IDENTIFIED BY " + s11, "GRANT CONNECT TO BOB IDENTIFIED BY ***", {s11}},
        {"ALTER USER BOB IDENTIFIED BY VALUES \"" + s5 + "\"",
         "ALTER USER BOB IDENTIFIED BY VALUES ***",
         {s5}},
        {"CREATE USER \"\xF0\x9F\x98\x80\xC3\xA9\" IDENTIFIED BY " + s1 + " QUOTA 1M ON USERS",
         "CREATE USER \"\xF0\x9F\x98\x80\xC3\xA9\" IDENTIFIED BY *** QUOTA 1M ON USERS",
         {s1}},
        // Nothing to mask: the words inside a literal or a comment, REPLACE elsewhere.
        {"SELECT 1 FROM DUAL WHERE 'identified by secret' = 'x'",
         "SELECT 1 FROM DUAL WHERE 'identified by secret' = 'x'",
         {}},
        {"SELECT q'[identified by it]' FROM DUAL -- identified by comment",
         "SELECT q'[identified by it]' FROM DUAL -- identified by comment",
         {}},
        {"CREATE OR REPLACE VIEW V AS SELECT 1 X FROM DUAL",
         "CREATE OR REPLACE VIEW V AS SELECT 1 X FROM DUAL",
         {}},
        {"ALTER USER BOB IDENTIFIED EXTERNALLY", "ALTER USER BOB IDENTIFIED EXTERNALLY", {}},
    };
    std::vector<std::string> secrets;
    std::size_t masks = 0;
    {
        DatabasePtr db = Connect("OWNER", RandomWord("Own", 22));
        ASSERT_TRUE(db) << errors.str();
        TraceCapture traces;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.sql);
            traces.clear();
            try {
                db->CreateStatement()->Prepare(Wide(c.sql));
            } catch (const CDatabase::Error& e) {
                errors << "Prepare: " << Describe(e) << "\n"; // searched like every other output
            }
            EXPECT_TRUE(traces.has("Prepare: SQL: " + c.traced)) << traces.describe();
            secrets.insert(secrets.end(), c.secrets.begin(), c.secrets.end());
            masks += c.secrets.size();
            WriteWhole(scratch.produced() / "traces.txt", traces.describe());
        }
        WriteWhole(scratch.produced() / "errors.txt", errors.str());
    }
    const std::string proxy = ProxyLines();
    std::size_t proxyMasks = 0;
    for (std::size_t at = proxy.find("***"); at != std::string::npos; at = proxy.find("***", at + 3))
        ++proxyMasks;
    EXPECT_EQ(proxyMasks, masks) << proxy;
    EXPECT_NE(proxy.find("identified by secret"), std::string::npos) << "a literal was cut: " << proxy;

    int filesSearched = 0;
    for (const Leak& leak : Search(scratch.produced(), {}, secrets, filesSearched))
        ADD_FAILURE() << leak.file << " holds the password " << leak.secret << " (" << leak.form << ")";
    EXPECT_GE(filesSearched, 3);
}

TEST_F(Secrets, AccountsAreKeptAsSaltedHashes) {
    const std::string password = RandomWord("Same", 7);
    DatabasePtr db = Connect("FIRST", password);
    ASSERT_TRUE(db) << errors.str();
    Sql(*db, "CREATE USER OTHER IDENTIFIED BY \"" + password + "\"");
    ASSERT_EQ(errors.str(), "");
    db->Disconnect();
    const std::vector<std::string> hashes = PasswordHashes(database);
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_NE(hashes[0], hashes[1]) << "the same password must give different hashes (a salt per account)";
    for (const std::string& hash : hashes) {
        EXPECT_EQ(hash.find(password), std::string::npos);
        EXPECT_GE(hash.size(), 20u) << hash;
    }
    EXPECT_TRUE(Connect("OTHER", password)) << errors.str();
}

} // namespace
