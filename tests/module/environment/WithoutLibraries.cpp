// InitializeDBEnvironment in a process whose library search path holds neither the wrapping
// library nor the Oracle client, with the module in a folder of its own: the client is either loaded by the
// test beforehand, as a host that ships it does, or missing altogether.
#include "IsolatedHost.h"

#include "AssertCapture.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include "Quillon400/SIArray.h"

#include <string>

using namespace isolated_host;

namespace {

// This process loads a copy of the module from a folder without the wrapping library beside it.
class ModuleAlone : public ::testing::Environment {
public:
    void SetUp() override { ModuleHost::useModuleCopy(MODULE_ALONE_PATH); }
};
::testing::Environment* const g_moduleAlone = ::testing::AddGlobalTestEnvironment(new ModuleAlone);

const char* const LoadingClientTrace = "Loading Oracle libclntsh client library.";

std::string WrapperErrorText(const LoaderFailure& failure) {
    return "Error loading database wrapper wrapper DLL. [Code: " + std::to_string(failure.code) + "] " +
           failure.message;
}

TEST(EnvironmentWithoutLibraries, TerminateAnswersTrueWithoutInitialisation) {
    const ModuleExports module = LoadModuleExports();
    EXPECT_TRUE(module.TerminateDBEnvironment());
}

TEST(EnvironmentWithoutLibraries, AMissingWrappingLibraryIsReportedAndTheClientIsNotLoaded) {
    ASSERT_TRUE(PreloadTargetClient());
    const LoaderFailure wrapper = ExpectedLoaderFailure(u"dbwrapperwrapper");
    ASSERT_TRUE(wrapper.failed) << "the wrapping library is on this process's search path";
    const std::string expected = WrapperErrorText(wrapper);
    const ModuleExports module = LoadModuleExports();

    // Twice: the second call tries the wrapping library again.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        AssertCapture asserts;
        TraceCapture trace;
        HostError error(module.InitializeDBEnvironment(true));
        ASSERT_TRUE(error) << "attempt " << attempt;
        EXPECT_EQ(error->m_message.toUtf8(), expected) << "attempt " << attempt;
        EXPECT_EQ(error->m_code, wrapper.code) << "attempt " << attempt;
        EXPECT_TRUE(asserts.has("0", expected)) << asserts.describe();
        EXPECT_FALSE(trace.has(LoadingClientTrace)) << "the client table is not loaded after the failure\n"
                                                    << trace.describe();
    }

    // Without wrapping the same process initialises, and only the wrapping factory is refused.
    TraceCapture trace;
    HostError error(module.InitializeDBEnvironment(false));
    EXPECT_FALSE(error) << error->m_message.toUtf8();
    EXPECT_TRUE(trace.has(LoadingClientTrace)) << trace.describe();
    EXPECT_EQ(module.CreateDatabaseWrapper(), nullptr);
    if (module.CreateSQLGeneratorWrapper) {
        EXPECT_EQ(module.CreateSQLGeneratorWrapper(), nullptr);
    }

    CDatabase* db = module.CreateDatabase();
    ASSERT_TRUE(db);
    const TestTarget& target = TestTarget::current();
    EXPECT_NO_THROW(db->Connect(0, target.connectIdentifier, target.user, target.password, 0));
    EXPECT_NO_THROW(db->Commit());
    db->release();
}

TEST(EnvironmentWithoutLibraries, AMissingClientLibraryGivesTheLoadersMessageAndCode) {
    ASSERT_EQ(LoadedClient(), nullptr) << "a client library is loaded already";
    const LoaderFailure client = ExpectedLoaderFailure(u"oci");
    ASSERT_TRUE(client.failed) << "an Oracle client library is on this process's search path";
    const ModuleExports module = LoadModuleExports();

    for (int attempt = 1; attempt <= 2; ++attempt) {
        TraceCapture trace;
        HostError error(module.InitializeDBEnvironment(false));
        ASSERT_TRUE(error) << "attempt " << attempt;
        EXPECT_EQ(error->m_message.toUtf8(), client.message);
        EXPECT_EQ(error->m_code, client.code);
        EXPECT_TRUE(trace.has(LoadingClientTrace)) << trace.describe();
        EXPECT_TRUE(trace.has("Could not load liboracle library because: " + client.message + ", " +
                              std::to_string(client.code)))
            << trace.describe();
    }
}

TEST(EnvironmentWithoutLibraries, TheWrappingLibraryIsTriedBeforeTheClient) {
    const LoaderFailure wrapper = ExpectedLoaderFailure(u"dbwrapperwrapper");
    ASSERT_TRUE(wrapper.failed);
    const ModuleExports module = LoadModuleExports();
    TraceCapture trace;
    HostError error(module.InitializeDBEnvironment(true));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->m_message.toUtf8(), WrapperErrorText(wrapper));
    EXPECT_FALSE(trace.hasPart("liboracle")) << trace.describe();
}

// Everything that reaches the client before it is loaded answers a plain error instead of
// calling an empty entry; so it does after a failed initialisation.
void ExpectClientNeededErrors(CDatabase& db) {
    const TestTarget& target = TestTarget::current();
    const auto expectRefused = [](const char* what, const auto& operation) {
        try {
            operation();
            ADD_FAILURE() << what << " did not throw";
        } catch (const CDatabase::Error& e) {
            EXPECT_EQ(e.m_code, 0) << what;
            EXPECT_NE(e.m_message.toUtf8().find("InitializeDBEnvironment"), std::string::npos)
                << what << ": " << e.m_message.toUtf8();
        }
    };
    expectRefused("Connect",
                  [&] { db.Connect(0, target.connectIdentifier, target.user, target.password, 0); });
    expectRefused("CreateStatement", [&] { db.CreateStatement(); });
    expectRefused("Commit", [&] { db.Commit(); });
    expectRefused("Rollback", [&] { db.Rollback(); });
    expectRefused("GetServerVersion", [&] { db.GetServerVersion(); });
    expectRefused("GetTables", [&] {
        SIArray<SWCharString> tables;
        db.GetTables(u"%", tables);
    });
    EXPECT_NO_THROW(db.Disconnect());
    EXPECT_TRUE(db.GetUserName().isEmpty());
}

TEST(EnvironmentWithoutLibraries, CallsThatNeedTheClientBeforeInitialisationAreErrors) {
    const ModuleExports module = LoadModuleExports();
    CDatabase* db = module.CreateDatabase();
    ASSERT_TRUE(db);
    ExpectClientNeededErrors(*db);
    db->release();
}

TEST(EnvironmentWithoutLibraries, CallsThatNeedTheClientAfterAFailedInitialisationAreErrors) {
    ASSERT_EQ(LoadedClient(), nullptr) << "a client library is loaded already";
    const ModuleExports module = LoadModuleExports();
    HostError error(module.InitializeDBEnvironment(false));
    ASSERT_TRUE(error);
    CDatabase* db = module.CreateDatabase();
    ASSERT_TRUE(db);
    ExpectClientNeededErrors(*db);
    db->release();
}

} // namespace
