// InitializeDBEnvironment and TerminateDBEnvironment with the build's libraries on the search
// path: initialising again, terminating, and the wrapping library (loaded once, on for good).
// Each test loads the module itself (ModuleHost::instance() would initialise it first).
#include "ModuleFixtures.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::atomic<int> g_wrapperOpens{0};

} // namespace

// Counts the dlopen calls that name the wrapping library, whoever makes them, and forwards
// every call. The support library binds to it because the executable exports it.
extern "C" void* dlopen(const char* file, int mode) noexcept {
    using DlopenFn = void* (*)(const char*, int);
    static const DlopenFn next = reinterpret_cast<DlopenFn>(dlsym(RTLD_NEXT, "dlopen"));
    if (file && std::strstr(file, "dbwrapperwrapper"))
        ++g_wrapperOpens;
    return next(file, mode);
}

namespace {

using HostError = std::unique_ptr<CDatabase::Error>;

const char* const LoadingClientTrace = "Loading Oracle libclntsh client library.";

struct Host {
    Host() {
        client = dlopen(TestTarget::current().clientLibrary.c_str(), RTLD_NOW | RTLD_GLOBAL);
        module = LoadModuleExports();
    }
    // Logs a new connection of the factory on and commits once.
    void Use(CDatabase* db) const {
        ASSERT_TRUE(db);
        const TestTarget& target = TestTarget::current();
        EXPECT_NO_THROW(db->Connect(0, target.connectIdentifier, target.user, target.password, 0));
        EXPECT_NO_THROW(db->Commit());
        db->release();
    }
    void* client = nullptr;
    ModuleExports module;
};

std::string WrapperLibraryPath() {
    return (std::filesystem::path(ModuleHost::modulePath()).parent_path() / "libdbwrapperwrapper.so")
        .string();
}

TEST(Environment, InitialisingAgainReloadsTheClientAndTerminateKeepsItUsable) {
    Host host;
    ASSERT_TRUE(host.client);
    for (int round = 1; round <= 2; ++round) {
        TraceCapture trace;
        HostError error(host.module.InitializeDBEnvironment(false));
        ASSERT_FALSE(error) << error->m_message.toUtf8();
        EXPECT_TRUE(trace.has(LoadingClientTrace)) << "round " << round << "\n" << trace.describe();
        host.Use(host.module.CreateDatabase());
    }
    EXPECT_TRUE(host.module.TerminateDBEnvironment());
    host.Use(host.module.CreateDatabase());
    EXPECT_TRUE(host.module.TerminateDBEnvironment());
}

TEST(Environment, WithoutWrappingTheWrappingFactoriesAnswerNull) {
    Host host;
    HostError error(host.module.InitializeDBEnvironment(false));
    ASSERT_FALSE(error) << error->m_message.toUtf8();
    EXPECT_EQ(g_wrapperOpens.load(), 0) << "the wrapping library is not touched";
    EXPECT_EQ(host.module.CreateDatabaseWrapper(), nullptr);
    if (host.module.CreateSQLGeneratorWrapper) {
        EXPECT_EQ(host.module.CreateSQLGeneratorWrapper(), nullptr);
    }
    host.Use(host.module.CreateDatabase());
}

TEST(Environment, TheWrappingLibraryIsLoadedOnceAndWrappingStaysOn) {
    if (!std::filesystem::exists(WrapperLibraryPath()))
        GTEST_SKIP() << "the wrapping library is not built: " << WrapperLibraryPath();
    Host host;
    HostError first(host.module.InitializeDBEnvironment(true));
    ASSERT_FALSE(first) << first->m_message.toUtf8();
    const int opens = g_wrapperOpens.load();
    EXPECT_GE(opens, 1);
    host.Use(host.module.CreateDatabaseWrapper());

    HostError second(host.module.InitializeDBEnvironment(true));
    ASSERT_FALSE(second) << second->m_message.toUtf8();
    EXPECT_EQ(g_wrapperOpens.load(), opens) << "a second initialisation does not load it again";

    // Neither an initialisation without wrapping nor the end of the environment turns it off.
    HostError third(host.module.InitializeDBEnvironment(false));
    ASSERT_FALSE(third) << third->m_message.toUtf8();
    host.Use(host.module.CreateDatabaseWrapper());
    EXPECT_TRUE(host.module.TerminateDBEnvironment());
    host.Use(host.module.CreateDatabaseWrapper());
    if (host.module.CreateSQLGeneratorWrapper) {
        CSQLGenerator* generator = host.module.CreateSQLGeneratorWrapper();
        EXPECT_TRUE(generator);
        if (generator)
            generator->release();
    }
    EXPECT_EQ(g_wrapperOpens.load(), opens);
}

} // namespace
