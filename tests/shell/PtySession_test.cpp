// Sessions driven through a pseudo-terminal, as a person uses the shell: the password is asked
// for without echo, the prompts appear, line editing takes the input (UTF-8 whatever the
// locale), Ctrl-C and Ctrl-D keep the person's work, the history holds one entry per statement
// and no password, and Tab completes names.
#include "ShellTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

class Terminal {
public:
    Terminal(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
             const std::string& workingDirectory = "") {
        struct winsize size {};
        size.ws_row = 40;
        size.ws_col = 120;
        m_child = forkpty(&m_master, nullptr, nullptr, &size);
        if (m_child == 0) {
            unsetenv("DBSH_PASSWORD");
            unsetenv("DBWRAPPERWRAPPER_TRACE");
            setenv("TERM", "dumb", 1);
            for (const auto& [name, value] : environment)
                setenv(name.c_str(), value.c_str(), 1);
            if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0)
                _exit(126);
            std::vector<std::string> args = arguments;
            std::string program = ShellPath();
            std::vector<char*> argv{program.data()};
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Terminal() {
        if (m_child > 0 && !m_exited) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
        if (m_master >= 0)
            close(m_master);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return m_child > 0; }

    // Reads until text has appeared in the transcript after the position of the last wait. Only
    // what arrived since the last look is searched, so that a long result is read at speed.
    bool waitFor(const std::string& text, int seconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::size_t from = m_consumed;
        while (true) {
            std::size_t found = m_transcript.find(text, from);
            if (found != std::string::npos) {
                m_consumed = found + text.size();
                return true;
            }
            if (m_transcript.size() >= text.size())
                from = std::max(from, m_transcript.size() - text.size() + 1);
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            readSome(200);
        }
    }
    void type(const std::string& keys) {
        ssize_t written = write(m_master, keys.data(), keys.size());
        ASSERT_EQ(written, static_cast<ssize_t>(keys.size()));
    }
    // Waits for the program to end, reading what it still writes; its exit status.
    int finish() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            readSome(100);
            if (waitpid(m_child, &status, WNOHANG) == m_child) {
                m_exited = true;
                while (readSome(50)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -1;
    }
    const std::string& transcript() const { return m_transcript; }
    // Keys for the line editor: typed once it has the terminal (canonical mode off), so that the
    // terminal's own line discipline never sees them.
    bool typeInEditor(const std::string& keys) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        termios mode{};
        while (tcgetattr(m_master, &mode) == 0 && (mode.c_lflag & ICANON)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            readSome(5);
        }
        type(keys);
        return true;
    }
    // Waits for the prompt, then types a line.
    bool enter(const std::string& line, const std::string& prompt = "dbsh> ") {
        return waitFor(prompt) && typeInEditor(line);
    }

private:
    bool readSome(int milliseconds) {
        pollfd fd{m_master, POLLIN, 0};
        if (poll(&fd, 1, milliseconds) <= 0)
            return false;
        char buffer[65536];
        ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_transcript.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int m_master = -1;
    pid_t m_child = -1;
    bool m_exited = false;
    std::string m_transcript;
    std::size_t m_consumed = 0;
};

TEST(TerminalSession, AsksForThePasswordWithoutEchoAndPrompts) {
    FreshDatabase db;
    const std::string password = "typed-Secret-42";
    Terminal terminal({"--user", "TESTER", db.file()}, db.environment());
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.waitFor("Password for TESTER: ")) << terminal.transcript();
    terminal.type(password + "\n");
    ASSERT_TRUE(terminal.waitFor("Connected to " + db.file() + " as TESTER.")) << terminal.transcript();
    ASSERT_TRUE(terminal.waitFor("dbsh> ")) << terminal.transcript();
    ASSERT_TRUE(terminal.typeInEditor("SELECT 1 AS ONE,\n"));
    ASSERT_TRUE(terminal.waitFor("   -> ")) << "the prompt of a statement that goes on\n"
                                            << terminal.transcript();
    ASSERT_TRUE(terminal.typeInEditor("2 TWO FROM DUAL;\n"));
    ASSERT_TRUE(terminal.waitFor("(1 row)")) << terminal.transcript();
    ASSERT_TRUE(terminal.typeInEditor("SELECT * FROM NOPE;\n"));
    ASSERT_TRUE(terminal.waitFor("ERROR: ORA-00942")) << terminal.transcript();
    ASSERT_TRUE(terminal.typeInEditor("\\quit\n"));
    int status = terminal.finish();

    EXPECT_EQ(status, 0) << "an interactive session ends well after a failed statement\n"
                         << terminal.transcript();
    EXPECT_NE(terminal.transcript().find("ONE | TWO"), std::string::npos) << terminal.transcript();
    EXPECT_EQ(terminal.transcript().find(password), std::string::npos) << "the password was echoed:\n"
                                                                       << terminal.transcript();
    std::string history = ReadWholeFile(db.folder.path() + "/dbsh/history");
    EXPECT_NE(history.find("NOPE"), std::string::npos) << "the statements are kept in the history";
    EXPECT_EQ(history.find(password), std::string::npos);

    // The typed password made the account: it logs on again from a file.
    WriteWholeFile(db.passwordFile(), password + "\n");
    ShellInvocation again;
    again.environment = db.environment();
    again.arguments = db.logon();
    again.input = "\\user\n";
    ShellRun run = RunShell(again);
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// A database with a table T of two rows, and the arguments that log on to it.
struct Prepared {
    FreshDatabase db;
    ScratchFolder work;
    Prepared() {
        ShellInvocation run;
        run.environment = db.environment();
        run.arguments = db.logon();
        run.input = "CREATE TABLE T (ID NUMBER(9), V VARCHAR2(40 CHAR));\n"
                    "INSERT INTO T VALUES (1, 'one');\nINSERT INTO T VALUES (2, 'two');\n";
        EXPECT_EQ(RunShell(run).exitCode, 0);
    }
    std::string query(const std::string& sql) const {
        ShellInvocation run;
        run.environment = db.environment();
        run.arguments = db.logon();
        run.input = sql + "\n";
        return RunShell(run).output;
    }
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(TerminalSession, CtrlCClearsTheLineDropsTheStatementAndKeepsTheTransaction) {
    Prepared p;
    Terminal terminal(p.db.logon(), p.db.environment());
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.enter("\\autocommit off\n"));
    ASSERT_TRUE(terminal.enter("INSERT INTO T VALUES (3, 'three');\n"));
    ASSERT_TRUE(terminal.waitFor("1 row inserted.")) << terminal.transcript();
    // At the prompt: the line typed so far goes.
    ASSERT_TRUE(terminal.enter("DELETE FROM T; -- typed, not entered"));
    ASSERT_TRUE(terminal.typeInEditor("\x03"));
    ASSERT_TRUE(terminal.waitFor("^C")) << terminal.transcript();
    // In a continuation line: the whole unfinished statement goes.
    ASSERT_TRUE(terminal.enter("DELETE FROM T\n"));
    ASSERT_TRUE(terminal.enter("  WHERE ID > 0", "   -> "));
    ASSERT_TRUE(terminal.typeInEditor("\x03"));
    ASSERT_TRUE(terminal.waitFor("^C")) << terminal.transcript();
    ASSERT_TRUE(terminal.enter("SELECT COUNT(*) N FROM T;\n")) << terminal.transcript();
    ASSERT_TRUE(terminal.waitFor("N\r\n-\r\n3\r\n")) << "the open transaction's row is still there:\n"
                                                     << terminal.transcript();
    ASSERT_TRUE(terminal.enter("\\rollback\n"));
    ASSERT_TRUE(terminal.waitFor("Rolled back.")) << terminal.transcript();
    ASSERT_TRUE(terminal.enter("\\quit\n"));
    EXPECT_EQ(terminal.finish(), 0) << terminal.transcript();
    EXPECT_FALSE(contains(terminal.transcript(), "deleted")) << terminal.transcript();
    EXPECT_TRUE(contains(p.query("SELECT COUNT(*) N FROM T;"), "N\n-\n2\n"));
}

TEST(TerminalSession, CtrlCStopsAFetchAndTheSessionGoesOn) {
    Prepared p;
    Terminal terminal(p.db.logon(), p.db.environment());
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.enter("CREATE TABLE D (N NUMBER(9));\n"));
    for (int n = 0; n < 10; ++n)
        ASSERT_TRUE(terminal.enter("INSERT INTO D VALUES (" + std::to_string(n) + ");\n"));
    ASSERT_TRUE(terminal.enter("\\autocommit off\n"));
    ASSERT_TRUE(terminal.enter("INSERT INTO T VALUES (3, 'three');\n"));
    // A million rows: far more than are fetched before Ctrl-C arrives.
    ASSERT_TRUE(terminal.enter("SELECT A.N, B.N, C.N, D.N, E.N, F.N FROM D A, D B, D C, D D, D E, D F;\n"));
    ASSERT_TRUE(terminal.waitFor("-+-")) << "rows are printed while the fetch goes on:\n"
                                         << terminal.transcript();
    terminal.type("\x03"); // to the terminal's line discipline, which raises SIGINT
    ASSERT_TRUE(terminal.waitFor("(cancelled after ")) << terminal.transcript().substr(0, 2000);
    ASSERT_TRUE(terminal.enter("SELECT COUNT(*) N FROM T;\n"));
    ASSERT_TRUE(terminal.waitFor("N\r\n-\r\n3\r\n")) << "the connection and the open transaction stay";
    ASSERT_TRUE(terminal.enter("\\rollback\n"));
    ASSERT_TRUE(terminal.waitFor("Rolled back."));
    ASSERT_TRUE(terminal.enter("\\quit\n"));
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_FALSE(contains(terminal.transcript(), "(1000000 rows)"));
}

TEST(TerminalSession, CtrlCStopsAScriptRunFromThePrompt) {
    Prepared p;
    WriteWholeFile(p.work.file("long.sql"),
                   "CREATE TABLE D (N NUMBER(9));\n"
                   "INSERT INTO D VALUES (1);\nINSERT INTO D VALUES (2);\n"
                   "INSERT INTO D SELECT N + 2 FROM D;\nINSERT INTO D SELECT N + 4 FROM D;\n"
                   "INSERT INTO D SELECT N + 8 FROM D;\nINSERT INTO D SELECT N + 16 FROM D;\n"
                   "SELECT A.N, B.N, C.N, E.N FROM D A, D B, D C, D E;\n"
                   "SELECT 1 NOT_REACHED FROM DUAL;\n");
    Terminal terminal(p.db.logon(), p.db.environment(), p.work.path());
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.enter("@long.sql\n"));
    ASSERT_TRUE(terminal.waitFor("-+-")) << terminal.transcript();
    terminal.type("\x03");
    ASSERT_TRUE(terminal.waitFor("(cancelled after ")) << terminal.transcript().substr(0, 2000);
    ASSERT_TRUE(terminal.waitFor("Interrupted: the rest of long.sql was not run."))
        << terminal.transcript().substr(0, 2000);
    ASSERT_TRUE(terminal.enter("SELECT 2 STILL_HERE FROM DUAL;\n"));
    ASSERT_TRUE(terminal.waitFor("STILL_HERE"));
    ASSERT_TRUE(terminal.enter("\\quit\n"));
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_FALSE(contains(terminal.transcript(), "NOT_REACHED"));
}

TEST(TerminalSession, CtrlDInsideAStatementDropsIt) {
    Prepared p;
    Terminal terminal(p.db.logon(), p.db.environment());
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.enter("DELETE FROM T\n"));
    ASSERT_TRUE(terminal.waitFor("   -> "));
    ASSERT_TRUE(terminal.typeInEditor("\x04"));
    ASSERT_TRUE(terminal.waitFor("The unfinished statement was dropped (it was not run)."))
        << terminal.transcript();
    EXPECT_EQ(terminal.finish(), 0) << terminal.transcript();
    EXPECT_TRUE(contains(p.query("SELECT COUNT(*) N FROM T;"), "N\n-\n2\n")) << "nothing was deleted";
}

TEST(TerminalSession, TypedTextReachesTheDatabaseUnchangedInAnyLocale) {
    const std::string text = u8"Zo\u00eb \u65e5\u672c\u8a9e \U0001F600";
    for (const char* locale : {"C", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        Prepared p;
        std::map<std::string, std::string> environment = p.db.environment();
        environment["LC_ALL"] = locale;
        Terminal terminal(p.db.logon(), environment);
        ASSERT_TRUE(terminal.started());
        ASSERT_TRUE(terminal.enter("INSERT INTO T VALUES (3, '" + text + "');\n"));
        ASSERT_TRUE(terminal.waitFor("1 row inserted.")) << terminal.transcript();
        ASSERT_TRUE(terminal.enter("SELECT V, ID FROM T ORDER BY ID;\n"));
        // Aligned by terminal cells: the text takes 13, wider than "one" and "two".
        ASSERT_TRUE(terminal.waitFor("V             | ID\r\n")) << terminal.transcript();
        ASSERT_TRUE(terminal.waitFor(text + " |  3\r\n")) << terminal.transcript();
        ASSERT_TRUE(terminal.enter("\\quit\n"));
        EXPECT_EQ(terminal.finish(), 0);
        std::string stored = p.query("SELECT V, LENGTH(V) L FROM T WHERE ID = 3;");
        EXPECT_TRUE(contains(stored, text + " | 9\n")) << stored;
    }
}

TEST(TerminalSession, HistoryHoldsEachStatementOnceAsItGoesAndNoPassword) {
    Prepared p;
    std::string history = p.db.folder.path() + "/dbsh/history";
    Terminal terminal(p.db.logon(), p.db.environment());
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.enter("SELECT ID\n"));
    ASSERT_TRUE(terminal.enter("FROM T WHERE ID = 1;\n", "   -> "));
    ASSERT_TRUE(terminal.waitFor("(1 row)"));
    ASSERT_TRUE(terminal.enter("CREATE USER SOMEONE IDENTIFIED\n"));
    ASSERT_TRUE(terminal.enter("BY \"hidden-99\";\n", "   -> "));
    ASSERT_TRUE(terminal.waitFor("OK.")) << terminal.transcript();
    ASSERT_TRUE(terminal.enter("SELECT 'after' || V FROM T WHERE ID = 2;\n"));
    ASSERT_TRUE(terminal.waitFor("dbsh> "));
    std::string saved = ReadWholeFile(history); // while the session goes on
    EXPECT_TRUE(contains(saved, "SELECT\\040ID\\012FROM\\040T\\040WHERE\\040ID\\040=\\0401;\n"))
        << "one entry for the statement of two lines:\n"
        << saved;
    EXPECT_TRUE(contains(saved, "after")) << saved;
    EXPECT_FALSE(contains(saved, "hidden-99")) << saved;
    EXPECT_FALSE(contains(saved, "SOMEONE")) << "the statement is left out as a whole:\n" << saved;
    ASSERT_TRUE(terminal.typeInEditor("\\quit\n"));
    EXPECT_EQ(terminal.finish(), 0);
}

TEST(TerminalSession, TabCompletesKeywordsNamesAndFiles) {
    Prepared p;
    WriteWholeFile(p.work.file("script_to_run.sql"), "SELECT 7 FROM_THE_SCRIPT FROM DUAL;\n");
    Terminal terminal(p.db.logon(), p.db.environment(), p.work.path());
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.enter("CREATE TABLE COMPLETE_ME (UNUSUAL_NAME NUMBER(9));\n"));
    ASSERT_TRUE(terminal.waitFor("OK."));
    ASSERT_TRUE(terminal.enter("sel\t unusual\t FROM complete\t;\n"));
    ASSERT_TRUE(terminal.waitFor("UNUSUAL_NAME\r\n------------\r\n(0 rows)")) << terminal.transcript();
    ASSERT_TRUE(terminal.enter("@script_t\t\n"));
    ASSERT_TRUE(terminal.waitFor("FROM_THE_SCRIPT")) << terminal.transcript();
    ASSERT_TRUE(terminal.enter("\\quit\n"));
    EXPECT_EQ(terminal.finish(), 0);
}

} // namespace
