// One session driven through a pseudo-terminal, as a person uses the shell: the password is
// asked for without echo, the prompts appear, line editing takes the input, and the password
// is found nowhere in what the terminal showed or in the history.
#include "ShellTargets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Terminal {
public:
    Terminal(const std::vector<std::string>& arguments,
             const std::map<std::string, std::string>& environment) {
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

    // Reads until text has appeared in the transcript after the position of the last wait.
    bool waitFor(const std::string& text, int seconds = 30) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (m_transcript.find(text, m_consumed) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline || !readSome(200))
                if (std::chrono::steady_clock::now() > deadline)
                    return false;
        }
        m_consumed = m_transcript.find(text, m_consumed) + text.size();
        return true;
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

private:
    bool readSome(int milliseconds) {
        pollfd fd{m_master, POLLIN, 0};
        if (poll(&fd, 1, milliseconds) <= 0)
            return false;
        char buffer[4096];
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
    terminal.type("SELECT 1 AS ONE,\n");
    ASSERT_TRUE(terminal.waitFor("   -> ")) << "the prompt of a statement that goes on\n"
                                            << terminal.transcript();
    terminal.type("2 TWO FROM DUAL;\n");
    ASSERT_TRUE(terminal.waitFor("(1 row)")) << terminal.transcript();
    terminal.type("SELECT * FROM NOPE;\n");
    ASSERT_TRUE(terminal.waitFor("ERROR: ORA-00942")) << terminal.transcript();
    terminal.type("\\quit\n");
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

} // namespace
