#include "ModuleHost.h"

#include "TestTarget.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

[[noreturn]] void fatal(const std::string& what) {
    std::fprintf(stderr, "module test host: %s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(2);
}

template <class Fn> Fn lookup(void* module, const char* name, bool required) {
    void* symbol = dlsym(module, name);
    if (!symbol && required)
        fatal(std::string("the module lacks the export ") + name);
    return reinterpret_cast<Fn>(symbol);
}

void* loadModule() {
    void* module = dlopen(ModuleHost::modulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        fatal(std::string("cannot load the module: ") + dlerror());
    return module;
}

ModuleExports resolveExports(void* module) {
    ModuleExports e;
    e.InitializeDBEnvironment = lookup<InitializeDBEnvironmentFn>(module, "InitializeDBEnvironment", true);
    e.TerminateDBEnvironment = lookup<TerminateDBEnvironmentFn>(module, "TerminateDBEnvironment", true);
    e.CreateDatabase = lookup<CreateDatabaseFn>(module, "CreateDatabase", true);
    e.CreateDatabaseWrapper = lookup<CreateDatabaseWrapperFn>(module, "CreateDatabaseWrapper", true);
    e.CreateSQLGenerator = lookup<CreateSQLGeneratorFn>(module, "CreateSQLGenerator", false);
    e.CreateSQLGeneratorWrapper =
        lookup<CreateSQLGeneratorWrapperFn>(module, "CreateSQLGeneratorWrapper", false);
    return e;
}

} // namespace

namespace {
std::string& ModuleCopy() {
    static std::string path;
    return path;
}
} // namespace

void ModuleHost::useModuleCopy(const std::string& path) {
    ModuleCopy() = path;
}

std::string ModuleHost::modulePath() {
    return ModuleCopy().empty() ? MODULE_PATH : ModuleCopy();
}
std::string ModuleHost::emulatorPath() {
    return EMULATOR_PATH;
}

ModuleHost& ModuleHost::instance() {
    static ModuleHost host;
    return host;
}

ModuleHost::ModuleHost() {
    const TestTarget& target = TestTarget::current();
    // Loaded first and globally, the client is what the module's own lookup of "oci" finds.
    m_client = dlopen(target.clientLibrary.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!m_client)
        fatal("cannot load the client library " + target.clientLibrary + " (" + dlerror() + ")");
    m_module = loadModule();
    m_exports = resolveExports(m_module);
    std::unique_ptr<CDatabase::Error> error(m_exports.InitializeDBEnvironment(false));
    if (error)
        fatal("InitializeDBEnvironment failed: " + error->m_message.toUtf8());
}

ModuleExports LoadModuleExports() {
    return resolveExports(loadModule());
}
