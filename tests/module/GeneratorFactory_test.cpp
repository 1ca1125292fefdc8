// The module's generator factories as a host meets them: CreateSQLGenerator hands out a new object
// with the caller's one reference; CreateSQLGeneratorWrapper hands out nothing, and keeps nothing,
// while wrapping is off; and the generator's own symbols stay inside the module.
#include "ModuleFixtures.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

TEST(GeneratorFactory, HandsOutNewObjectsWithOneReference) {
    const ModuleExports& exports = ModuleHost::instance().exports();
    ASSERT_NE(exports.CreateSQLGenerator, nullptr) << "the module does not export CreateSQLGenerator";
    CSQLGenerator* first = exports.CreateSQLGenerator();
    CSQLGenerator* second = exports.CreateSQLGenerator();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(2, first->addRef());
    EXPECT_EQ(1, first->release());
    EXPECT_EQ(0, first->release());
    EXPECT_EQ(0, second->release());
}

TEST(GeneratorFactory, WrapperGivesNothingWhileWrappingIsOff) {
    // The test host initialises the environment without the wrapping library.
    const ModuleExports& exports = ModuleHost::instance().exports();
    ASSERT_NE(exports.CreateSQLGeneratorWrapper, nullptr)
        << "the module does not export CreateSQLGeneratorWrapper";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nullptr, exports.CreateSQLGeneratorWrapper());
}

TEST(GeneratorFactory, GeneratorSymbolsAreNotExported) {
    ModuleHost::instance();
    void* module = dlopen(ModuleHost::modulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr) << dlerror();
    const char* const hidden[] = {
        "_ZTV19COracleSQLGenerator", // vtable
        "_ZTI19COracleSQLGenerator", // type information
        "_ZN19COracleSQLGenerator18GetReturningClauseERK7SIArrayIN13CSQLGenerator13SQLColumnInfoEE",
        "_ZN13CSQLGenerator14GetCreateTableERK12SWCharStringRK7SIArrayINS_13SQLColumnInfoEE",
    };
    for (const char* symbol : hidden)
        EXPECT_EQ(nullptr, dlsym(module, symbol)) << symbol << " is visible outside the module";
    EXPECT_NE(nullptr, dlsym(module, "CreateSQLGenerator"));
    EXPECT_NE(nullptr, dlsym(module, "CreateSQLGeneratorWrapper"));
    dlclose(module);
}

} // namespace
