// The module finds the wrapping library beside itself when the loader's search path does not hold
// it (an empty LD_LIBRARY_PATH here), as a shell or host run from the build or an installed tree.
#include "IsolatedHost.h"

#include <gtest/gtest.h>

using namespace isolated_host;

namespace {

TEST(EnvironmentWrapperBeside, TheWrappingLibraryIsFoundBesideTheModule) {
    ASSERT_TRUE(ExpectedLoaderFailure(u"dbwrapperwrapper").failed)
        << "the wrapping library is on this process's search path";
    ASSERT_TRUE(PreloadTargetClient());
    const ModuleExports module = LoadModuleExports();
    HostError error(module.InitializeDBEnvironment(true));
    ASSERT_FALSE(error) << error->m_message.toUtf8();
    CDatabase* db = module.CreateDatabaseWrapper();
    ASSERT_NE(db, nullptr) << "no proxy: the wrapping library was not loaded";
    const TestTarget& target = TestTarget::current();
    EXPECT_NO_THROW(db->Connect(0, target.connectIdentifier, target.user, target.password, 0));
    db->release();
    EXPECT_TRUE(module.TerminateDBEnvironment());
}

} // namespace
