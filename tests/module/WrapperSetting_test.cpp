// The wrapping library's setting, DBWRAPPERWRAPPER_TRACE, which the library reads once per
// process: each case runs in a child process of its own that sets it, loads the library, drives
// a session over fake objects and hands back what it wrote to standard output and error. Without
// the setting (or with an empty one) nothing is written; "stderr" writes the JSON lines there; a
// file that cannot be opened gives one warning and no tracing. The proxies work in every case.
#include "WrapperTesting.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace wrapper_testing;

namespace {

struct Outputs {
    std::string out, err;
};

std::string scratchFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("dbwrapperwrapper-setting-" + std::to_string(getpid()) + "-" + name))
        .string();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

// The contents of a file, which is then removed.
std::string takeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    file.close();
    std::remove(path.c_str());
    return text.str();
}

const char* const Password = "never-in-any-output-4711";

// A session over fakes; answers an empty text, or what went wrong with the forwarding.
std::string runSession(const WrapperFunctions& wrapper) {
    if (!wrapper.wrapDatabase || !wrapper.wrapGenerator)
        return "the library or its functions are missing";
    Journal journal;
    DatabasePtr db(wrapper.wrapDatabase(new FakeDatabase(journal)));
    db->Connect(0, u"emu.db", u"SCOTT", Wide(Password), 0);
    CStatementRef statement = db->CreateStatement();
    statement->ExecuteDirect(u"INSERT INTO T VALUES (1)");
    journal.failingOperation = "Execute";
    journal.failure = [] { throw CDatabase::DeadlockError(u"ORA-00060: deadlock detected", 60); };
    bool deadlock = false;
    try {
        statement->Execute();
    } catch (const CDatabase::DeadlockError& e) {
        deadlock = e.m_code == 60;
    }
    db->Commit();
    std::string user = Utf8(db->GetUserName());
    statement.reset();
    db.reset();
    GeneratorPtr generator(wrapper.wrapGenerator(new FakeGenerator(journal)));
    std::string text = Utf8(generator->GetDropTable(u"T"));
    generator.reset();
    if (!deadlock)
        return "the deadlock did not reach the caller as itself";
    if (user != "USER" || text != "=GetDropTable(T)")
        return "results did not come back: " + user + ", " + text;
    if (journal.databasesDestroyed != 1 || journal.statementsDestroyed != 1 ||
        journal.generatorsDestroyed != 1)
        return "the wrapped objects were not each released once";
    return "";
}

// Points a standard stream of the child at a file, below any capture of the test framework.
bool redirect(int stream, const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool done = fd >= 0 && ::dup2(fd, stream) == stream;
    if (fd >= 0)
        ::close(fd);
    return done;
}

// In the child: sets the setting, sends both streams to the files for the whole life of the
// library, and exits 0 when the session worked.
[[noreturn]] void childRun(const char* setting, const std::string& outFile, const std::string& errFile) {
    if (setting)
        setenv("DBWRAPPERWRAPPER_TRACE", setting, 1);
    else
        unsetenv("DBWRAPPERWRAPPER_TRACE");
    int realErr = ::dup(STDERR_FILENO);
    std::fflush(stdout);
    std::fflush(stderr);
    if (!redirect(STDOUT_FILENO, outFile) || !redirect(STDERR_FILENO, errFile))
        std::_Exit(3);
    std::string problem = runSession(LoadWrapperLibrary(WRAPPER_LIBRARY_PATH));
    std::fflush(stdout);
    std::fflush(stderr);
    if (!problem.empty()) {
        ::dprintf(realErr, "%s\n", problem.c_str());
        std::_Exit(1);
    }
    std::_Exit(0);
}

Outputs runInChild(const char* setting) {
    std::string outFile = scratchFile("out"), errFile = scratchFile("err");
    EXPECT_EXIT(childRun(setting, outFile, errFile), ::testing::ExitedWithCode(0), "");
    Outputs outputs;
    outputs.out = takeFile(outFile);
    outputs.err = takeFile(errFile);
    return outputs;
}

TEST(WrapperSetting, WithoutTheSettingNothingIsWritten) {
    for (const char* setting : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(setting ? "empty setting" : "no setting");
        Outputs outputs = runInChild(setting);
        EXPECT_EQ(outputs.out, "");
        EXPECT_EQ(outputs.err, "");
    }
}

TEST(WrapperSetting, StderrGetsOneJsonLinePerEvent) {
    Outputs outputs = runInChild("stderr");
    EXPECT_EQ(outputs.out, "");
    std::vector<TraceLine> lines = ParseTraceLines(outputs.err);
    std::vector<std::string> events;
    for (const TraceLine& line : lines)
        events.push_back(line.event());
    const std::vector<std::string> expected = {"connect", "prepare", "execute", "error", "commit"};
    EXPECT_EQ(events, expected) << Describe(lines);
    EXPECT_EQ(outputs.err.find(Password), std::string::npos);
}

TEST(WrapperSetting, AFileThatCannotBeOpenedGivesOneWarningAndNoTrace) {
    const std::string path = "/nonexistent-dbwrapperwrapper-folder/trace.jsonl";
    Outputs outputs = runInChild(path.c_str());
    EXPECT_EQ(outputs.out, "");
    EXPECT_NE(outputs.err.find("cannot open the trace file " + path), std::string::npos) << outputs.err;
    EXPECT_EQ(std::count(outputs.err.begin(), outputs.err.end(), '\n'), 1) << outputs.err;
    EXPECT_EQ(outputs.err.find('{'), std::string::npos) << "no JSON after the warning: " << outputs.err;
}

TEST(WrapperSetting, AFileIsAppendedTo) {
    TraceFile file(scratchFile("append.jsonl"));
    writeFile(file.path(), "{\"event\":\"earlier\"}\n");
    runInChild(file.path().c_str());
    runInChild(file.path().c_str());
    std::vector<TraceLine> lines = ParseTraceLines(file.contents());
    ASSERT_EQ(lines.size(), 11u) << Describe(lines);
    EXPECT_EQ(lines[0].event(), "earlier");
    EXPECT_EQ(Events(lines, "connect").size(), 2u) << "both processes' lines are kept";
}

} // namespace
