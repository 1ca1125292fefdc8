// Scripted sessions: dbsh reads a script on standard input and its whole output (results, NULLs,
// messages, errors) and exit status are compared with the expected ones in sessions/. Set
// DBSH_UPDATE_EXPECTED=1 to write the expected files from a run (then read them before keeping
// them: they define the shell's output).
#include "ShellTargets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

enum class Target { Demo, Fresh };

struct SessionCase {
    const char* name; // sessions/<name>.sql and sessions/<name>.expected
    Target target;
    std::vector<std::string> options;
    int exitCode;
};

// The demo database is made once, by the first session that opens it, and reused by the others.
DemoHome& sharedDemo() {
    static DemoHome home;
    return home;
}

std::string sessionFile(const std::string& name) {
    return std::string(SESSIONS_DIR) + "/" + name;
}

void PrintTo(const SessionCase& c, std::ostream* out) {
    *out << c.name;
}

class ScriptedSession : public testing::TestWithParam<SessionCase> {};

TEST_P(ScriptedSession, PrintsWhatIsExpected) {
    const SessionCase& c = GetParam();
    ScratchFolder work;
    // Files the LOB commands of the scripts copy from.
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    WriteWholeFile(work.file("picture.bin"), bytes);
    WriteWholeFile(work.file("notes.txt"), u8"Line one\nZeile zwei: \u00e4\u00f6\u00fc\n");

    std::unique_ptr<FreshDatabase> fresh;
    ShellInvocation invocation;
    invocation.input = ReadWholeFile(sessionFile(std::string(c.name) + ".sql"));
    invocation.workingDirectory = work.path();
    std::map<std::string, std::string> folders = {{work.path(), "<work>"}};
    if (c.target == Target::Demo) {
        invocation.environment = sharedDemo().environment();
        folders[sharedDemo().folder.path()] = "<data>";
    } else {
        fresh = std::make_unique<FreshDatabase>();
        invocation.environment = fresh->environment();
        invocation.arguments = fresh->logon();
        folders[fresh->folder.path()] = "<fresh>";
    }
    invocation.arguments.insert(invocation.arguments.begin(), c.options.begin(), c.options.end());

    ShellRun run = RunShell(invocation);
    std::string output = Normalised(run.output, folders);
    // The first session on the demo database makes it; that line is the subject of another test.
    std::string created = "Created the demo database <data>/dbsh/demo.sqlite (its password is kept in "
                          "<data>/dbsh/demo.password).\n";
    if (std::size_t at = output.find(created); at != std::string::npos)
        output.erase(at, created.size());

    std::string expectedFile = sessionFile(std::string(c.name) + ".expected");
    if (std::getenv("DBSH_UPDATE_EXPECTED")) {
        WriteWholeFile(expectedFile, output);
        GTEST_SKIP() << "wrote " << expectedFile;
    }
    EXPECT_EQ(output, ReadWholeFile(expectedFile)) << "session " << c.name;
    EXPECT_EQ(run.exitCode, c.exitCode) << "session " << c.name << ", output:\n" << run.output;
}

const SessionCase kSessions[] = {
    {"demo_tour", Target::Demo, {}, 1},     {"sql_and_errors", Target::Fresh, {}, 1},
    {"transactions", Target::Fresh, {}, 0}, {"generator", Target::Fresh, {}, 1},
    {"lobs", Target::Fresh, {}, 1},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptedSession, testing::ValuesIn(kSessions),
                         [](const testing::TestParamInfo<SessionCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
