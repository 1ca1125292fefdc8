// What the shell does around the statements: the demo database made once and reused, the
// password kept out of every output, exit statuses, the choice of client, the wrapping
// library's trace, CSV on standard output, and LOB files copied byte for byte.
#include "ShellTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include <sys/stat.h>

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

void append(std::vector<std::string>& arguments, const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
}

TEST(DemoDatabase, IsCreatedOnceAndReused) {
    DemoHome home;
    ShellInvocation first;
    first.environment = home.environment();
    first.input = "CREATE TABLE MARKER (ID NUMBER(38));\nINSERT INTO MARKER VALUES (7);\n";
    ShellRun made = RunShell(first);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_TRUE(contains(made.output, "Created the demo database " + home.demoFolder() + "/demo.sqlite"))
        << made.output;

    // The password was made at random and is kept readable by the user only.
    std::string passwordFile = home.demoFolder() + "/demo.password";
    struct stat info {};
    ASSERT_EQ(stat(passwordFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::string password = ReadWholeFile(passwordFile);
    EXPECT_TRUE(std::regex_match(password, std::regex("[A-Za-z0-9]{24}\n")))
        << "password file holds one line";
    EXPECT_FALSE(contains(made.output, password.substr(0, 24)));
    struct stat database {};
    ASSERT_EQ(stat((home.demoFolder() + "/demo.sqlite").c_str(), &database), 0);

    ShellInvocation second;
    second.environment = home.environment();
    second.input = "SELECT ID FROM MARKER;\nSELECT COUNT(*) FROM PRODUCTS;\n";
    ShellRun reused = RunShell(second);
    EXPECT_EQ(reused.exitCode, 0) << reused.output;
    EXPECT_FALSE(contains(reused.output, "Created")) << reused.output;
    EXPECT_TRUE(contains(reused.output, "ID\n--\n 7\n(1 row)")) << "the first session's row is still there:\n"
                                                                << reused.output;
    EXPECT_EQ(ReadWholeFile(passwordFile), password) << "the password stays the same";
    struct stat again {};
    ASSERT_EQ(stat((home.demoFolder() + "/demo.sqlite").c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, database.st_ino) << "the same database file";
}

TEST(DemoDatabase, EachDataFolderGetsItsOwnPassword) {
    DemoHome a, b;
    for (DemoHome* home : {&a, &b}) {
        ShellInvocation run;
        run.environment = home->environment();
        run.input = "\\user\n";
        ASSERT_EQ(RunShell(run).exitCode, 0);
    }
    EXPECT_NE(ReadWholeFile(a.demoFolder() + "/demo.password"),
              ReadWholeFile(b.demoFolder() + "/demo.password"));
}

TEST(DemoDatabase, RefusesADatabaseWithoutItsPasswordFile) {
    DemoHome home;
    ShellInvocation run;
    run.environment = home.environment();
    run.input = "\\user\n";
    ASSERT_EQ(RunShell(run).exitCode, 0);
    ASSERT_EQ(std::remove((home.demoFolder() + "/demo.password").c_str()), 0);
    ShellRun refused = RunShell(run);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(contains(refused.output, "exists but its password file")) << refused.output;
}

TEST(Credentials, PasswordNeverAppearsInOutputOrTraces) {
    FreshDatabase db;
    ScratchFolder traces;
    ShellInvocation run;
    run.environment = db.environment();
    run.arguments = db.logon();
    run.arguments.insert(run.arguments.begin(), {"--trace", "--wrap=" + traces.file("wrap.jsonl")});
    run.input = "SELECT 1 AS ONE FROM DUAL;\n\\trace on\n\\user\n";
    ShellRun shell = RunShell(run);
    EXPECT_EQ(shell.exitCode, 0) << shell.output;
    EXPECT_FALSE(contains(shell.output, db.password)) << shell.output;
    EXPECT_FALSE(contains(ReadWholeFile(traces.file("wrap.jsonl")), db.password));

    // From the environment variable, and wrong: the log-on error says so, without the password.
    ShellInvocation fromEnvironment;
    fromEnvironment.environment = db.environment();
    fromEnvironment.environment["DBSH_PASSWORD"] = "not-" + db.password;
    fromEnvironment.arguments = {"--user", "TESTER", db.file()};
    fromEnvironment.input = "\\user\n";
    ShellRun wrong = RunShell(fromEnvironment);
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(contains(wrong.output, "cannot log on to " + db.file() + " as TESTER: ORA-01017"))
        << wrong.output;
    EXPECT_FALSE(contains(wrong.output, db.password));
    fromEnvironment.environment["DBSH_PASSWORD"] = db.password;
    EXPECT_EQ(RunShell(fromEnvironment).exitCode, 0);
}

TEST(Credentials, WithoutATerminalAPasswordMustBeGiven) {
    FreshDatabase db;
    ShellInvocation run;
    run.environment = db.environment();
    run.arguments = {"--user", "TESTER", db.file()};
    ShellRun shell = RunShell(run);
    EXPECT_EQ(shell.exitCode, 2);
    EXPECT_TRUE(
        contains(shell.output, "no password for TESTER: give --password-file FILE or set DBSH_PASSWORD"))
        << shell.output;
}

struct StatusCase {
    const char* name;
    std::vector<std::string> options;
    const char* input;
    int exitCode;
    std::vector<std::string> present; // parts of the output
    std::vector<std::string> absent;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

class ExitStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, TellsWhetherTheScriptFailed) {
    const StatusCase& c = GetParam();
    FreshDatabase db;
    ScratchFolder work;
    WriteWholeFile(work.file("ok.sql"), "SELECT 42 AS FROM_FILE FROM DUAL;\n");
    WriteWholeFile(work.file("bad.sql"), "SELECT * FROM NOPE;\n");
    ShellInvocation run;
    run.environment = db.environment();
    run.arguments = c.options;
    append(run.arguments, db.logon());
    run.input = c.input;
    run.workingDirectory = work.path();
    ShellRun shell = RunShell(run);
    EXPECT_EQ(shell.exitCode, c.exitCode) << shell.output;
    for (const std::string& part : c.present)
        EXPECT_TRUE(contains(shell.output, part)) << "missing [" << part << "] in:\n" << shell.output;
    for (const std::string& part : c.absent)
        EXPECT_FALSE(contains(shell.output, part)) << "unexpected [" << part << "] in:\n" << shell.output;
}

const StatusCase kStatusCases[] = {
    {"all_succeed", {}, "SELECT 1 AS ONE FROM DUAL;\n", 0, {"(1 row)"}, {"ERROR"}},
    {"failure_goes_on",
     {},
     "SELECT * FROM NOPE;\nSELECT 1 AS ONE FROM DUAL;\n",
     1,
     {"ERROR at stdin line 1: ORA-00942", "[Error, code 942]", "(1 row)"},
     {}},
    {"stop_on_error",
     {"--stop-on-error"},
     "SELECT * FROM NOPE;\nSELECT 1 AS ONE FROM DUAL;\n",
     1,
     {"ORA-00942"},
     {"(1 row)"}},
    {"failed_command_counts", {}, "\\bogus\n", 1, {"unknown command \\bogus"}, {}},
    {"quit_stops_reading", {}, "\\quit\nSELECT * FROM NOPE;\n", 0, {}, {"ORA-00942"}},
    {"script_option_without_terminator",
     {"-c", "SELECT 2 AS TWO FROM DUAL"},
     "",
     0,
     {"TWO\n---\n  2\n(1 row)"},
     {}},
    {"scripts_in_order",
     {"-c", "SELECT 1 AS ONE FROM DUAL;", "-f", "ok.sql", "-c", "\\user"},
     "",
     0,
     {"ONE", "FROM_FILE", "User: TESTER"},
     {}},
    {"script_file_errors_are_located", {"-f", "bad.sql"}, "", 1, {"ERROR at bad.sql line 1: ORA-00942"}, {}},
    {"missing_script_file",
     {"-f", "missing.sql", "-c", "SELECT 1 AS ONE FROM DUAL"},
     "",
     1,
     {"cannot read the script missing.sql", "(1 row)"},
     {}},
    {"stop_on_error_across_scripts",
     {"--stop-on-error", "-f", "bad.sql", "-f", "ok.sql"},
     "",
     1,
     {"ORA-00942"},
     {"FROM_FILE"}},
    {"option_error", {"--password", "x"}, "", 2, {"never taken from the command line"}, {}},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ExitStatus, testing::ValuesIn(kStatusCases),
                         [](const testing::TestParamInfo<StatusCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ClientChoice, SaysWhichClientItLoaded) {
    FreshDatabase db;
    struct Case {
        std::vector<std::string> options;
        std::map<std::string, std::string> environment;
        std::string line;
        int exitCode;
    };
    const Case cases[] = {
        {{}, {}, "Client: " + EmulatorPath() + " (the OCI emulator)\n", 0},
        {{"--client", EmulatorPath()},
         {},
         "Client: " + EmulatorPath() + " (the OCI emulator, given with --client)\n",
         0},
        {{"--client", FAKE_CLIENT_PATH},
         {},
         std::string("Client: ") + FAKE_CLIENT_PATH + " (an Oracle client, given with --client)\n",
         2},
        {{"--client", "/no/such/libclntsh.so"},
         {},
         "dbsh: cannot load the client library /no/such/libclntsh.so",
         2},
    };
    for (const Case& c : cases) {
        ShellInvocation run;
        run.environment = db.environment();
        run.arguments = c.options;
        append(run.arguments, db.logon());
        run.input = "\\user\n";
        ShellRun shell = RunShell(run);
        EXPECT_TRUE(contains(shell.output, c.line)) << "missing [" << c.line << "] in:\n" << shell.output;
        EXPECT_EQ(shell.exitCode, c.exitCode) << shell.output;
    }
}

TEST(ClientChoice, AClientWithoutOciStopsTheStartWithTheModulesError) {
    FreshDatabase db;
    ShellInvocation run;
    run.environment = db.environment();
    run.arguments = {"--client", FAKE_CLIENT_PATH};
    append(run.arguments, db.logon());
    ShellRun shell = RunShell(run);
    EXPECT_EQ(shell.exitCode, 2);
    EXPECT_TRUE(contains(shell.output, "dbsh: the module could not initialise: ")) << shell.output;
}

TEST(Wrapping, WritesTheProxysJsonLines) {
    FreshDatabase db;
    ScratchFolder traces;
    ShellInvocation run;
    run.environment = db.environment();
    run.arguments = {"--wrap=" + traces.file("trace.jsonl")};
    append(run.arguments, db.logon());
    run.input = "SELECT 1 AS ONE FROM DUAL;\nSELECT * FROM NOPE;\n";
    ShellRun shell = RunShell(run);
    EXPECT_EQ(shell.exitCode, 1) << shell.output;
    EXPECT_TRUE(contains(shell.output, "(1 row)")) << "results are the same through the proxy:\n"
                                                   << shell.output;

    std::string trace = ReadWholeFile(traces.file("trace.jsonl"));
    std::istringstream lines(trace);
    std::string line;
    std::vector<std::string> events;
    while (std::getline(lines, line)) {
        ASSERT_TRUE(std::regex_match(
            line, std::regex("\\{\"time\":\"[^\"]+\",\"thread\":[0-9]+,\"event\":\"[a-z_]+\".*\\}")))
            << "not a trace line: " << line;
        std::smatch event;
        std::regex_search(line, event, std::regex("\"event\":\"([a-z_]+)\""));
        events.push_back(event[1]);
    }
    for (const char* expected : {"connect", "prepare", "execute", "fetch_end", "error", "disconnect"})
        EXPECT_NE(std::find(events.begin(), events.end(), expected), events.end()) << expected << " in\n"
                                                                                   << trace;
    EXPECT_TRUE(contains(trace, "\"sql\":\"SELECT 1 AS ONE FROM DUAL\"")) << trace;
    EXPECT_TRUE(contains(trace, "\"user\":\"TESTER\"")) << trace;
    EXPECT_FALSE(contains(trace, db.password));

    // Without a file the lines go to standard error, apart from the results.
    ShellInvocation toStderr = run;
    toStderr.arguments = {"--wrap"};
    append(toStderr.arguments, db.logon());
    toStderr.separateStreams = true;
    ShellRun split = RunShell(toStderr);
    EXPECT_TRUE(contains(split.err, "\"event\":\"connect\"")) << split.err;
    EXPECT_FALSE(contains(split.out, "\"event\"")) << split.out;
}

TEST(Output, CsvKeepsStandardOutputForData) {
    FreshDatabase db;
    ShellInvocation run;
    run.environment = db.environment();
    run.arguments = {"--csv"};
    append(run.arguments, db.logon());
    run.separateStreams = true;
    run.input = "CREATE TABLE C (ID NUMBER(38), T VARCHAR2(20 BYTE));\n"
                "INSERT INTO C VALUES (1, 'plain');\n"
                "INSERT INTO C VALUES (2, 'a,b');\n"
                "INSERT INTO C VALUES (3, NULL);\n"
                "INSERT INTO C VALUES (4, 'say \"hi\"');\n"
                "INSERT INTO C VALUES (5, 'NULL');\n"
                "SELECT ID, T FROM C ORDER BY ID;\n";
    ShellRun shell = RunShell(run);
    EXPECT_EQ(shell.exitCode, 0) << shell.output;
    EXPECT_EQ(shell.out, "ID,T\n1,plain\n2,\"a,b\"\n3,\n4,\"say \"\"hi\"\"\"\n5,NULL\n");
    EXPECT_TRUE(contains(shell.err, "1 row inserted.")) << shell.err;
}

TEST(Lobs, FilesComeBackByteForByte) {
    FreshDatabase db;
    ScratchFolder work;
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.push_back(static_cast<char>((i * 131) ^ (i >> 8)));
    std::string text = u8"Erste Zeile\nzweite: \u00e4\u00f6\u00fc \u20ac \U0001F600\n\n";
    WriteWholeFile(work.file("in.bin"), bytes);
    WriteWholeFile(work.file("in.txt"), text);
    WriteWholeFile(work.file("latin1.txt"), "caf\xe9\n");
    ShellInvocation run;
    run.environment = db.environment();
    run.arguments = db.logon();
    run.workingDirectory = work.path();
    run.input = "CREATE TABLE L (ID NUMBER(38), C CLOB, B BLOB);\n"
                "INSERT INTO L (ID) VALUES (1);\n"
                "\\blob put in.bin L B WHERE ID = 1\n"
                "\\clob put in.txt L C WHERE ID = 1\n"
                "\\blob get out.bin L B WHERE ID = 1\n"
                "\\clob get out.txt L C WHERE ID = 1\n"
                "\\clob put latin1.txt L C WHERE ID = 1\n";
    ShellRun shell = RunShell(run);
    EXPECT_EQ(shell.exitCode, 1) << "the Latin-1 file is refused:\n" << shell.output;
    EXPECT_TRUE(contains(shell.output, "latin1.txt is not UTF-8 text")) << shell.output;
    EXPECT_TRUE(ReadWholeFile(work.file("out.bin")) == bytes) << "the BLOB file differs";
    EXPECT_EQ(ReadWholeFile(work.file("out.txt")), text);
}

TEST(Lobs, PutWritesOnlyIntoColumnsOfItsKindAndOnlyFromRegularFiles) {
    FreshDatabase db;
    ScratchFolder work;
    WriteWholeFile(work.file("in.bin"), std::string("\x00\x01\x02", 3));
    WriteWholeFile(work.file("in.txt"), "text\n");
    WriteWholeFile(work.file("my file.bin"), "spaced");
    ShellInvocation run;
    run.environment = db.environment();
    run.arguments = db.logon();
    run.workingDirectory = work.path();
    run.input = "CREATE TABLE L (ID NUMBER(9), V VARCHAR2(20), E VARCHAR2(20), C CLOB, B BLOB);\n"
                "INSERT INTO L (ID, V) VALUES (1, 'keep');\n"
                "CREATE TABLE \"Mixed\" (ID NUMBER(9), \"Data\" BLOB);\n"
                "INSERT INTO \"Mixed\" (ID) VALUES (1);\n";
    struct Case {
        const char* command;
        const char* error; // "" when it succeeds
    };
    const Case cases[] = {
        {"\\blob put in.bin L V WHERE ID = 1", "L.V is not a BLOB column; nothing was written"},
        {"\\clob put in.txt L V WHERE ID = 1", "L.V is not a CLOB column; nothing was written"},
        {"\\blob put in.bin L E WHERE ID = 1", "L.E is not a BLOB column; nothing was written"}, // NULL text
        {"\\clob put in.txt L B WHERE ID = 1", "L.B is not a CLOB column; nothing was written"}, // NULL BLOB
        {"\\blob put in.bin L C WHERE ID = 1", "L.C is not a BLOB column; nothing was written"}, // NULL CLOB
        {"\\blob put . L B WHERE ID = 1", "cannot read the file .: not a regular file"},
        {"\\blob put /dev/null L B WHERE ID = 1", "cannot read the file /dev/null: not a regular file"},
        {"\\blob put \"my file.bin\" L B WHERE ID = 1", ""},
        {"\\clob put 'in.txt' L C WHERE ID = 1", ""},
        {"\\blob get 'copy of it.bin' L B WHERE ID = 1", ""},
        {"\\blob put in.bin L B WHERE ID = 1", ""},
        {"\\clob put in.txt L C WHERE ID = 1", ""}, // a CLOB that holds text now
        {"\\blob put in.bin L C WHERE ID = 1", "L.C is not a BLOB column; nothing was written"},
        {"\\clob put in.txt L B WHERE ID = 1", "L.B is not a CLOB column; nothing was written"},
        {"\\blob put in.bin \"Mixed\" \"Data\" WHERE ID = 1", ""}, // quoted names reach the SQL quoted
    };
    for (const Case& c : cases)
        run.input += std::string(c.command) + "\n";
    run.input += "SELECT V, E FROM L;\n";
    ShellRun shell = RunShell(run);
    EXPECT_EQ(shell.exitCode, 1) << shell.output;
    int line = 5;
    for (const Case& c : cases) {
        std::string where = "ERROR at stdin line " + std::to_string(line++) + ": ";
        if (*c.error)
            EXPECT_TRUE(contains(shell.output, where + c.error))
                << "missing [" << where + c.error << "] in:\n"
                << shell.output;
        else
            EXPECT_FALSE(contains(shell.output, where)) << c.command << ":\n" << shell.output;
    }
    EXPECT_TRUE(contains(shell.output, "V    | E\n-----+--\nkeep | \n"))
        << "the text columns are as they were:\n"
        << shell.output;
    EXPECT_EQ(ReadWholeFile(work.file("copy of it.bin")), "spaced");
}

TEST(Lobs, AGetThatFailsPartWayLeavesTheFileAsItWas) {
    FreshDatabase db;
    ScratchFolder work;
    WriteWholeFile(work.file("big.bin"), std::string(200000, 'x'));
    ShellInvocation run;
    run.environment = db.environment();
    run.arguments = db.logon();
    run.workingDirectory = work.path();
    run.input = "CREATE TABLE L (ID NUMBER(9), B BLOB);\nINSERT INTO L (ID) VALUES (1);\n"
                "\\blob put big.bin L B WHERE ID = 1\n";
    ASSERT_EQ(RunShell(run).exitCode, 0);

    WriteWholeFile(work.file("old.bin"), "the old content");
    ASSERT_GT(std::filesystem::file_size(db.file()), 200000u) << "the limit below must not stop the database";
    run.fileSizeLimit = 100000; // the copy fails after 100000 bytes
    run.input = "\\blob get old.bin L B WHERE ID = 1\n";
    ShellRun failed = RunShell(run);
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_TRUE(contains(failed.output, "ERROR at stdin line 1: cannot write the file old.bin"))
        << failed.output;
    EXPECT_EQ(ReadWholeFile(work.file("old.bin")), "the old content");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"big.bin", "old.bin"})) << "no temporary file stays behind";

    run.fileSizeLimit = 0;
    chmod(work.file("old.bin").c_str(), 0640);
    ShellRun copied = RunShell(run);
    EXPECT_EQ(copied.exitCode, 0) << copied.output;
    EXPECT_EQ(ReadWholeFile(work.file("old.bin")), std::string(200000, 'x'));
    struct stat info {};
    ASSERT_EQ(stat(work.file("old.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its mode";
}

TEST(DataFolder, IsMadeForTheUserAloneAndAFolderOthersCanWriteIsReported) {
    DemoHome home;
    ShellInvocation run;
    run.environment = home.environment();
    run.input = "\\user\n";
    ShellRun made = RunShell(run);
    ASSERT_EQ(made.exitCode, 0) << made.output;
    struct stat info {};
    ASSERT_EQ(stat(home.demoFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(contains(made.output, "warning")) << made.output;

    ASSERT_EQ(chmod(home.demoFolder().c_str(), 0777), 0);
    ShellRun reported = RunShell(run);
    EXPECT_EQ(reported.exitCode, 0) << reported.output;
    EXPECT_TRUE(contains(reported.output, "dbsh: warning: others can write into the data folder " +
                                              home.demoFolder() + " (mode 0777)"))
        << reported.output;
}

} // namespace

namespace {

TEST(Commands, VersionHelpAndTracing) {
    FreshDatabase db;
    ShellInvocation run;
    run.environment = db.environment();
    run.arguments = db.logon();
    run.input = "\\version\n"
                "\\help\n"
                "SELECT SYSDATE AS NOW FROM DUAL;\n"
                "\\trace on\n"
                "SELECT SYSDATE AS NOW FROM DUAL;\n"
                "\\trace off\n";
    ShellRun shell = RunShell(run);
    EXPECT_EQ(shell.exitCode, 0) << shell.output;
    EXPECT_TRUE(contains(shell.output, "Emulator")) << "the server's banner:\n" << shell.output;
    EXPECT_TRUE(contains(shell.output, "\\blob put|get FILE TABLE COLUMN")) << shell.output;

    // Reading the DATE column probes the getters that do not fit: silent until tracing is on.
    std::size_t tracingOn = shell.output.find("Tracing is on.");
    ASSERT_NE(tracingOn, std::string::npos) << shell.output;
    EXPECT_EQ(shell.output.find("assertion: "), shell.output.find("assertion: ", tracingOn)) << shell.output;
    EXPECT_TRUE(contains(shell.output.substr(tracingOn), "[probe] assertion: ")) << shell.output;
    EXPECT_TRUE(contains(shell.output.substr(tracingOn), "SELECT SYSDATE AS NOW FROM DUAL"))
        << "the module's trace";
    std::size_t tracingOff = shell.output.find("Tracing is off.");
    EXPECT_EQ(shell.output.find("[probe]", tracingOff), std::string::npos);
}

} // namespace
