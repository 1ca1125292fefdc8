// InitializeDBEnvironment with a client library that lacks one of the OCI functions (the
// stand-in variant named by LACKING_FUNCTION, found through this process's search path).
#include "IsolatedHost.h"
#include "StandInControl.h"

#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <string>

using namespace isolated_host;

namespace {

TEST(EnvironmentClientLacking, TheLoadFailsWithTheLoadersMessageForTheMissingName) {
    const LoaderFailure expected = ExpectedLoaderFailure(u"oci", LACKING_FUNCTION);
    ASSERT_TRUE(expected.failed) << "the client on the search path has " << LACKING_FUNCTION;
    auto variant = Lookup<const char* (*)()>(LoadedClient(), "StandIn_Variant");
    ASSERT_TRUE(variant) << "the client found is not the stand-in";
    EXPECT_EQ(std::string(variant()), std::string("lacks ") + LACKING_FUNCTION);
    EXPECT_NE(expected.message.find(LACKING_FUNCTION), std::string::npos) << expected.message;

    const ModuleExports module = LoadModuleExports();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        TraceCapture trace;
        HostError error(module.InitializeDBEnvironment(false));
        ASSERT_TRUE(error) << "attempt " << attempt;
        EXPECT_EQ(error->m_message.toUtf8(), expected.message);
        EXPECT_EQ(error->m_code, expected.code);
        EXPECT_EQ(error->m_code, CSharedLibraryException::FunctionNotFound);
        EXPECT_TRUE(trace.has("Could not load liboracle library because: " + expected.message + ", " +
                              std::to_string(expected.code)))
            << trace.describe();
    }
}

} // namespace
