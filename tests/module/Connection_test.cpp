// A connection's life as a host sees it: log-on and log-off, the user name, a wrong password, a
// second log-on on the same object, the fixed answers (limits, schema name, quote escaping), the
// server banner, and the arguments the module hands to OCI, read from the emulator's call log.
#include "AssertCapture.h"
#include "ModuleFixtures.h"
#include "StatementTesting.h"

#include <gtest/gtest.h>

#include <oci.h>

#include <cctype>
#include <string>
#include <vector>

using statement_testing::Describe;
using statement_testing::LoggedCall;
using statement_testing::LoggedCallsOf;
using statement_testing::ParseCallLog;

namespace {

const TestTarget& Target() {
    return TestTarget::current();
}

void ConnectToTarget(CDatabase& db) {
    db.Connect(0, Target().connectIdentifier, Target().user, Target().password, 0);
}

SWCharString WrongPassword() {
    return Target().password + u"-wrong";
}

// Live OCI handles of one kind (0 for all kinds together).
int Live(int kind) {
    return EmulatorControl::get()->LiveCount(kind);
}

// Ensures the target's account exists: the emulator makes it at the first log-on to a file.
void EnsureAccount() {
    ConnectedDatabase();
}

TEST(Connection, EachCreateDatabaseGivesADistinctUnconnectedObject) {
    DatabasePtr first = NewDatabase();
    DatabasePtr second = NewDatabase();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_TRUE(first->GetUserName().isEmpty());
    EXPECT_TRUE(first->GetAutoCommit());
    // One reference: the second release would be the one that destroys it.
    EXPECT_EQ(first->addRef(), 2);
    EXPECT_EQ(first->release(), 1);
}

TEST(Connection, LogOnAndLogOffFreeEveryHandle) {
    REQUIRE_EMULATOR_CONTROL();
    const int before = Live(0);
    DatabasePtr db = NewDatabase();
    EXPECT_EQ(Live(0), before) << "CreateDatabase makes no OCI call";

    ConnectToTarget(*db);
    EXPECT_EQ(Live(OCI_HTYPE_ENV), 1);
    EXPECT_EQ(Live(OCI_HTYPE_ERROR), 1);
    EXPECT_EQ(Live(OCI_HTYPE_SVCCTX), 1);
    EXPECT_EQ(Utf8(db->GetUserName()), Utf8(Target().user));

    db->Disconnect();
    EXPECT_EQ(Live(0), before);
    EXPECT_EQ(Utf8(db->GetUserName()), Utf8(Target().user)) << "the user name outlives the log-off";

    // The object may log on again after Disconnect.
    ConnectToTarget(*db);
    EXPECT_EQ(Live(OCI_HTYPE_SVCCTX), 1);
    db.reset();
    EXPECT_EQ(Live(0), before) << "the release of the last reference disconnects";
}

TEST(Connection, DisconnectWithoutLogOnDoesNothingAndMayBeRepeated) {
    DatabasePtr db = NewDatabase();
    EXPECT_NO_THROW(db->Disconnect());
    EXPECT_NO_THROW(db->Disconnect());
    ConnectToTarget(*db);
    EXPECT_NO_THROW(db->Disconnect());
    EXPECT_NO_THROW(db->Disconnect());
}

TEST(Connection, UserNameKeepsTheLetterCaseOfTheArgument) {
    EnsureAccount();
    // Oracle reads an unquoted user name without regard to case.
    std::string text = Utf8(Target().user);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const SWCharString lower = Wide(text);

    DatabasePtr db = NewDatabase();
    db->Connect(0, Target().connectIdentifier, lower, Target().password, 0);
    EXPECT_EQ(Utf8(db->GetUserName()), text);
    EXPECT_EQ(Utf8(db->GetSchemaName(0)), text);
    EXPECT_EQ(Utf8(db->GetSchemaName(12345)), text) << "GetSchemaName ignores its argument";
}

TEST(Connection, WrongPasswordIsAPlainErrorAndKeepsTheUserName) {
    EnsureAccount();
    DatabasePtr db = NewDatabase();
    ConnectToTarget(*db);
    db->Disconnect();
    const std::string userBefore = Utf8(db->GetUserName());

    try {
        db->Connect(0, Target().connectIdentifier, u"SOMEONE_ELSE_THAN_BEFORE", WrongPassword(), 0);
        FAIL() << "a log-on with a wrong password succeeded";
    } catch (const CDatabase::BadDatabaseConnectionError& e) {
        FAIL() << "a wrong password is not a lost connection: " << Utf8(e.m_message);
    } catch (const CDatabase::Error& e) {
        EXPECT_EQ(e.m_code, 1017);
        EXPECT_EQ(Utf8(e.m_message).rfind("ORA-01017", 0), 0u) << Utf8(e.m_message);
    }
    EXPECT_EQ(Utf8(db->GetUserName()), userBefore);
}

TEST(Connection, ConnectAfterAFailedLogOnKeepsNoEarlierHandle) {
    REQUIRE_EMULATOR_CONTROL();
    EnsureAccount();
    const int before = Live(0);
    DatabasePtr db = NewDatabase();
    try {
        db->Connect(0, Target().connectIdentifier, Target().user, WrongPassword(), 0);
        FAIL() << "a log-on with a wrong password succeeded";
    } catch (const CDatabase::Error& e) {
        EXPECT_EQ(e.m_code, 1017);
    }
    // The failed log-on leaves the environment and the error handle; the next Connect gives
    // them up before it makes its own.
    ConnectToTarget(*db);
    EXPECT_EQ(Live(OCI_HTYPE_ENV), 1);
    EXPECT_EQ(Live(OCI_HTYPE_ERROR), 1);
    EXPECT_EQ(Utf8(db->GetUserName()), Utf8(Target().user));
    db.reset();
    EXPECT_EQ(Live(0), before);
}

TEST(Connection, ConnectOnAConnectedObjectLogsOffFirst) {
    REQUIRE_EMULATOR_CONTROL();
    const int before = Live(0);
    DatabasePtr db = ConnectedDatabase();
    const EmulatorControl* emulator = EmulatorControl::get();
    emulator->ClearCallLog();
    ConnectToTarget(*db);

    std::vector<std::string> names;
    for (const LoggedCall& call : ParseCallLog(emulator->log()))
        names.push_back(call.name);
    const std::vector<std::string> expected = {"OCILogoff",    "OCIHandleFree",  "OCIHandleFree",
                                               "OCIEnvCreate", "OCIHandleAlloc", "OCILogon"};
    EXPECT_EQ(names, expected) << emulator->log();
    EXPECT_EQ(Live(OCI_HTYPE_SVCCTX), 1);
    EXPECT_EQ(Live(OCI_HTYPE_ENV), 1);
    db.reset();
    EXPECT_EQ(Live(0), before);
}

TEST(Connection, LimitsAreThirtyInEveryState) {
    DatabasePtr db = NewDatabase();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(db->GetLimitA(), 30) << "round " << round;
        EXPECT_EQ(db->GetLimitB(), 30) << "round " << round;
        EXPECT_EQ(db->GetLimitC(), 30) << "round " << round;
        if (round == 0)
            ConnectToTarget(*db);
        else if (round == 1)
            db->Disconnect();
    }
}

TEST(Connection, EscapeQuotesDoublesEverySingleQuote) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"", ""},    {"plain", "plain"},      {"O'Neil", "O''Neil"},        {"''", "''''"},
        {"'", "''"}, {"a'b'c'", "a''b''c''"}, {"\"double\"", "\"double\""}, {"caf\xc3\xa9'", "caf\xc3\xa9''"},
    };
    DatabasePtr db = NewDatabase();
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(db->EscapeQuotes(Wide(c.text), 0)), c.escaped) << "text: " << c.text;
        EXPECT_EQ(Utf8(db->EscapeQuotes(Wide(c.text), 7)), c.escaped) << "the second argument is ignored";
    }
}

TEST(Connection, ServerVersionBeforeLogOnIsAProgrammerError) {
    AssertCapture asserts;
    DatabasePtr db = NewDatabase();
    try {
        db->GetServerVersion();
        FAIL() << "GetServerVersion without a log-on answered";
    } catch (const CDatabase::Error& e) {
        EXPECT_EQ(Utf8(e.m_message), "Programmer error. Check ASSERT log.");
        EXPECT_EQ(e.m_code, 0);
    }
    EXPECT_TRUE(asserts.has("0", "Programmer error: OCI_INVALID_HANDLE")) << asserts.describe();
}

TEST(Connection, ServerVersionAfterLogOnIsTheBanner) {
    DatabasePtr db = ConnectedDatabase();
    const std::string banner = Utf8(db->GetServerVersion());
    EXPECT_FALSE(banner.empty());
    if (TestTarget::current().isEmulator) {
        EXPECT_EQ(banner.find("Oracle Database"), std::string::npos)
            << "the emulator never claims to be Oracle";
    }
}

TEST(Connection, ServerVersionTextIsConvertedAndBounded) {
    REQUIRE_EMULATOR_CONTROL();
    const EmulatorControl* emulator = EmulatorControl::get();
    struct Case {
        std::string banner;
        std::string expected;
    };
    const std::string longBanner(600, 'v');
    const Case cases[] = {
        {"Emulated server 1.2\nVersion 1.2.3", "Emulated server 1.2\nVersion 1.2.3"},
        {"Server \xc3\xbc\xe2\x82\xac", "Server \xc3\xbc\xe2\x82\xac"},
        {"bad \xff\xfe text", "?"},
        {longBanner, std::string(255, 'v')}, // the 256-byte buffer holds 255 bytes and the terminator
    };
    DatabasePtr db = ConnectedDatabase();
    for (const Case& c : cases) {
        emulator->SetServerBanner(c.banner.c_str());
        EXPECT_EQ(Utf8(db->GetServerVersion()), c.expected) << "banner of " << c.banner.size() << " bytes";
    }
    emulator->SetServerBanner(nullptr);
}

// The arguments of every call of a log-on, a commit, a rollback, the banner and a log-off.
TEST(Connection, ArgumentsHandedToTheClient) {
    REQUIRE_EMULATOR_CONTROL();
    EnsureAccount();
    const EmulatorControl* emulator = EmulatorControl::get();
    emulator->ClearCallLog();

    DatabasePtr db = NewDatabase();
    ConnectToTarget(*db);
    db->Commit();
    db->Rollback();
    db->GetServerVersion();
    db->Disconnect();

    const std::vector<LoggedCall> calls = ParseCallLog(emulator->log());
    std::vector<std::string> names;
    for (const LoggedCall& call : calls)
        names.push_back(call.name);
    const std::vector<std::string> expected = {"OCIEnvCreate",   "OCIHandleAlloc",   "OCILogon",
                                               "OCITransCommit", "OCITransRollback", "OCIServerVersion",
                                               "OCILogoff",      "OCIHandleFree",    "OCIHandleFree"};
    ASSERT_EQ(names, expected) << emulator->log();

    EXPECT_EQ(calls[0]["mode"], 0x81) << calls[0].line;
    EXPECT_EQ(calls[1]["type"], OCI_HTYPE_ERROR) << calls[1].line;
    const std::string user = Utf8(Target().user);
    const std::string password = Utf8(Target().password);
    const std::string database = Utf8(Target().connectIdentifier);
    EXPECT_EQ(calls[2]["uname_len"], static_cast<long long>(user.size())) << calls[2].line;
    EXPECT_EQ(calls[2]["passwd_len"], static_cast<long long>(password.size())) << calls[2].line;
    EXPECT_EQ(calls[2]["dbname_len"], static_cast<long long>(database.size())) << calls[2].line;
    EXPECT_EQ(calls[2].line.find(password), std::string::npos) << "the log never shows the password";
    EXPECT_EQ(calls[3]["flags"], OCI_DEFAULT) << calls[3].line;
    EXPECT_EQ(calls[4]["flags"], OCI_DEFAULT) << calls[4].line;
    EXPECT_EQ(calls[5]["bufsz"], 256) << calls[5].line;
    EXPECT_EQ(calls[5]["hndltype"], OCI_HTYPE_SVCCTX) << calls[5].line;
    // The error handle goes before the environment it belongs to.
    EXPECT_EQ(calls[7]["type"], OCI_HTYPE_ERROR) << calls[7].line;
    EXPECT_EQ(calls[8]["type"], OCI_HTYPE_ENV) << calls[8].line;
}

TEST(Connection, LogOnTextsAreSentInTheClientCodesetWithTheirByteLengths) {
    REQUIRE_EMULATOR_CONTROL();
    EnsureAccount();
    const EmulatorControl* emulator = EmulatorControl::get();
    struct Case {
        SWCharString user;
        long long bytes;
    };
    const Case cases[] = {
        {u"J\u00fcrgen", 7}, // two bytes for the umlaut
        {u"\u20acuro", 6},   // three for the euro sign
    };
    for (const Case& c : cases) {
        emulator->ClearCallLog();
        DatabasePtr db = NewDatabase();
        EXPECT_THROW(db->Connect(0, Target().connectIdentifier, c.user, WrongPassword(), 0),
                     CDatabase::Error);
        const std::vector<LoggedCall> logons = LoggedCallsOf("OCILogon");
        ASSERT_EQ(logons.size(), 1u) << Describe(logons);
        EXPECT_EQ(logons[0]["uname_len"], c.bytes) << logons[0].line;
    }
}

TEST(Connection, LogOnTextsThatAreNotValidUnicodeAreRefusedBeforeAnyClientCall) {
    REQUIRE_EMULATOR_CONTROL();
    EnsureAccount();
    const EmulatorControl* emulator = EmulatorControl::get();
    const SWCharString loneHigh(u"\xd800secret", 7);
    const SWCharString loneLow(u"ab\xdc00", 3);
    struct Case {
        const char* what;
        SWCharString database, user, password;
    };
    const Case cases[] = {
        {"user name", Target().connectIdentifier, loneHigh, Target().password},
        {"password", Target().connectIdentifier, Target().user, loneHigh},
        {"password", Target().connectIdentifier, Target().user, loneLow},
        {"connect identifier", loneLow, Target().user, Target().password},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DatabasePtr db = NewDatabase();
        ConnectToTarget(*db);
        emulator->ClearCallLog();
        try {
            db->Connect(0, c.database, c.user, c.password, 0);
            ADD_FAILURE() << "logged on with a text that is not valid Unicode";
        } catch (const CDatabase::Error& e) {
            const std::string message = Utf8(e.m_message);
            EXPECT_EQ(e.m_code, 0) << message;
            EXPECT_EQ(message,
                      "The " + std::string(c.what) + " is not valid Unicode; the log-on was not attempted.");
        }
        EXPECT_EQ(emulator->log(), "") << "no client call, not even the log-off of the session before";
        EXPECT_EQ(Utf8(db->GetUserName()), Utf8(Target().user));
        EXPECT_NO_THROW(db->Commit()) << "the session before is still there";
    }
}

} // namespace
