// Reading Oracle's error record where the emulator cannot go, on the complete stand-in client:
// an error buffer left empty, filled to its last byte without a terminator, or filled with text
// that is not UTF-8; and the exact arguments of the environment, error-handle, error-record and
// log-on calls of Connect.
#include "IsolatedHost.h"
#include "StandInControl.h"

#include "ModuleFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace isolated_host;

namespace {

class StandInErrors : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        module = new ModuleExports(LoadModuleExports());
        HostError error(module->InitializeDBEnvironment(false));
        ASSERT_FALSE(error) << error->m_message.toUtf8();
        void* client = LoadedClient();
        configure = Lookup<decltype(&StandIn_Configure)>(client, "StandIn_Configure");
        reset = Lookup<decltype(&StandIn_Reset)>(client, "StandIn_Reset");
        calls = Lookup<decltype(&StandIn_Calls)>(client, "StandIn_Calls");
        auto variant = Lookup<decltype(&StandIn_Variant)>(client, "StandIn_Variant");
        ASSERT_TRUE(configure && reset && calls && variant) << "the client found is not the stand-in";
        ASSERT_EQ(std::string(variant()), "complete");
    }
    void SetUp() override {
        ASSERT_TRUE(reset);
        reset();
        db.reset(module->CreateDatabase());
        ASSERT_TRUE(db);
    }

    // Connects and answers what it threw.
    struct Thrown {
        bool thrown = false;
        bool lostConnection = false;
        bool deadlock = false;
        std::string message;
        int code = 0;
    };
    Thrown Connect(const SWCharString& user = u"scott") {
        Thrown thrown;
        try {
            db->Connect(0, u"standin-db", user, u"tiger", 0);
        } catch (const CDatabase::Error& e) {
            thrown.thrown = true;
            thrown.message = e.m_message.toUtf8();
            thrown.code = e.m_code;
            try {
                throw;
            } catch (const CDatabase::BadDatabaseConnectionError&) {
                thrown.lostConnection = true;
            } catch (const CDatabase::DeadlockError&) {
                thrown.deadlock = true;
            } catch (const CDatabase::Error&) {
            }
        }
        return thrown;
    }

    static ModuleExports* module;
    static decltype(&StandIn_Configure) configure;
    static decltype(&StandIn_Reset) reset;
    static decltype(&StandIn_Calls) calls;
    DatabasePtr db;
};

ModuleExports* StandInErrors::module = nullptr;
decltype(&StandIn_Configure) StandInErrors::configure = nullptr;
decltype(&StandIn_Reset) StandInErrors::reset = nullptr;
decltype(&StandIn_Calls) StandInErrors::calls = nullptr;

TEST_F(StandInErrors, AFailedEnvironmentIsReadFromTheEnvironmentHandle) {
    struct Case {
        const char* name;
        int mode;
        std::string text;
        int number;
        std::string expectedMessage;
    };
    const Case cases[] = {
        {"Oracle's text", StandInWritesText, "ORA-01034: ORACLE not available\n", 1034,
         "ORA-01034: ORACLE not available\n"},
        {"no text", StandInWritesNothing, "", 0, "The Oracle client gave no error message."},
        {"unterminated", StandInFillsWholeBuffer, "", 3113, std::string(512, 'E')},
        {"not UTF-8", StandInWritesText, "ORA-00060: \xff\xfe", 60, "?"},
    };
    for (const Case& c : cases) {
        reset();
        configure(OCI_ERROR, OCI_SUCCESS, c.mode, c.text.c_str(), c.number);
        const Thrown thrown = Connect();
        EXPECT_TRUE(thrown.thrown) << c.name;
        EXPECT_EQ(thrown.message, c.expectedMessage) << c.name;
        EXPECT_EQ(thrown.code, c.number) << c.name;
        EXPECT_FALSE(thrown.lostConnection || thrown.deadlock)
            << c.name << ": the environment's error is not translated";
        const StandInCalls& made = *calls();
        EXPECT_EQ(made.errorGetCalls, 1u) << c.name;
        EXPECT_TRUE(made.errorGetHandleIsEnvironment) << c.name;
        EXPECT_EQ(made.errorGetType, static_cast<ub4>(OCI_HTYPE_ENV)) << c.name;
        EXPECT_EQ(made.errorGetRecord, 1u) << c.name;
        EXPECT_EQ(made.errorGetBufferSize, 512u) << c.name;
        EXPECT_TRUE(made.errorGetSqlStateNull) << c.name;
        EXPECT_EQ(made.handleAllocCalls, 0u) << c.name << ": nothing follows a failed environment";
        EXPECT_EQ(made.logonCalls, 0u) << c.name;
    }
}

TEST_F(StandInErrors, AFailedLogOnIsReadFromTheErrorHandleAndTranslated) {
    struct Case {
        const char* name;
        int mode;
        std::string text;
        int number;
        std::string expectedMessage;
        bool lostConnection;
        bool deadlock;
    };
    const Case cases[] = {
        {"lost connection", StandInWritesText, "ORA-03113: end-of-file on communication channel\n", 3113,
         "ORA-03113: end-of-file on communication channel\n", true, false},
        {"not UTF-8 keeps the type", StandInWritesText, "ORA-00060: \xc3(", 60, "?", false, true},
        {"no text", StandInWritesNothing, "", 0, "The Oracle client gave no error message.", false, false},
        {"unterminated", StandInFillsWholeBuffer, "", 1017, std::string(512, 'E'), false, false},
    };
    for (const Case& c : cases) {
        reset();
        configure(OCI_SUCCESS, OCI_ERROR, c.mode, c.text.c_str(), c.number);
        const Thrown thrown = Connect();
        EXPECT_TRUE(thrown.thrown) << c.name;
        EXPECT_EQ(thrown.message, c.expectedMessage) << c.name;
        EXPECT_EQ(thrown.code, c.number) << c.name;
        EXPECT_EQ(thrown.lostConnection, c.lostConnection) << c.name;
        EXPECT_EQ(thrown.deadlock, c.deadlock) << c.name;
        const StandInCalls& made = *calls();
        EXPECT_TRUE(made.errorGetHandleIsErrorHandle) << c.name;
        EXPECT_EQ(made.errorGetType, static_cast<ub4>(OCI_HTYPE_ERROR)) << c.name;
        EXPECT_EQ(made.errorGetBufferSize, 512u) << c.name;
        EXPECT_TRUE(db->GetUserName().isEmpty()) << c.name << ": a failed log-on keeps the user name";
    }
}

TEST_F(StandInErrors, ConnectHandsTheEnvironmentAndLogOnArgumentsToTheClient) {
    struct Case {
        SWCharString user;
        std::string sentUser;
    };
    const Case cases[] = {
        {u"scott", "scott"},
        {u"J\u00fcrgen", "J\xc3\xbcrgen"},
    };
    for (const Case& c : cases) {
        reset();
        const Thrown thrown = Connect(c.user);
        ASSERT_FALSE(thrown.thrown) << thrown.message;
        const StandInCalls& made = *calls();
        EXPECT_EQ(made.envCreateCalls, 1u);
        EXPECT_EQ(made.envMode, 0x81u);
        EXPECT_TRUE(made.envCallbacksNull);
        EXPECT_EQ(made.envExtraMemory, 0u);
        EXPECT_EQ(made.handleAllocType, static_cast<ub4>(OCI_HTYPE_ERROR));
        EXPECT_TRUE(made.handleAllocParentIsEnvironment);
        EXPECT_EQ(std::string(made.logonUser), c.sentUser);
        EXPECT_EQ(made.logonUserLength, c.sentUser.size());
        EXPECT_EQ(std::string(made.logonPassword), "tiger");
        EXPECT_EQ(made.logonPasswordLength, 5u);
        EXPECT_EQ(std::string(made.logonDatabase), "standin-db");
        EXPECT_EQ(made.logonDatabaseLength, 10u);
        EXPECT_EQ(db->GetUserName(), c.user) << "the user name is kept as given";
        db->Disconnect();
    }
    // A text that cannot be converted is refused before the client is called at all.
    reset();
    const Thrown thrown = Connect(SWCharString(u"\xdc00", 1));
    EXPECT_TRUE(thrown.thrown);
    EXPECT_EQ(calls()->envCreateCalls, 0u);
}

} // namespace
