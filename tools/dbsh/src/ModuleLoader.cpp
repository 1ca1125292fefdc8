#include "ModuleLoader.h"

#include "Paths.h"
#include "Text.h"

#include <dlfcn.h>

namespace dbsh {

namespace {

template <class Fn> Fn lookUp(void* handle, const char* name, const std::string& path) {
    void* symbol = dlsym(handle, name);
    if (!symbol)
        throw StartupError("the module " + path + " does not export " + name);
    return reinterpret_cast<Fn>(symbol);
}

} // namespace

Module::Module(const std::string& path) : m_path(path) {
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* error = dlerror();
        throw StartupError("cannot load the module " + path + ": " +
                           (error ? error : "unknown loader error"));
    }
    m_exports.InitializeDBEnvironment =
        lookUp<InitializeDBEnvironmentFn>(m_handle, "InitializeDBEnvironment", path);
    m_exports.TerminateDBEnvironment =
        lookUp<TerminateDBEnvironmentFn>(m_handle, "TerminateDBEnvironment", path);
    m_exports.CreateDatabase = lookUp<CreateDatabaseFn>(m_handle, "CreateDatabase", path);
    m_exports.CreateDatabaseWrapper =
        lookUp<CreateDatabaseWrapperFn>(m_handle, "CreateDatabaseWrapper", path);
    m_exports.CreateSQLGenerator = lookUp<CreateSQLGeneratorFn>(m_handle, "CreateSQLGenerator", path);
    m_exports.CreateSQLGeneratorWrapper =
        lookUp<CreateSQLGeneratorWrapperFn>(m_handle, "CreateSQLGeneratorWrapper", path);
}

void Module::initialize(bool wrap) {
    std::unique_ptr<CDatabase::Error> error(m_exports.InitializeDBEnvironment(wrap));
    if (error) {
        std::string message = Utf8(error->m_message);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        throw StartupError("the module could not initialise: " + message + " [code " +
                           std::to_string(error->m_code) + "]");
    }
    m_wrap = wrap;
}

DatabaseHandle Module::newDatabase() {
    DatabaseHandle database(m_wrap ? m_exports.CreateDatabaseWrapper() : m_exports.CreateDatabase());
    if (!database)
        throw StartupError(m_wrap ? "the wrapping library gave no connection object"
                                  : "the module gave no connection object");
    return database;
}

GeneratorHandle Module::newGenerator() {
    GeneratorHandle generator(m_wrap ? m_exports.CreateSQLGeneratorWrapper()
                                     : m_exports.CreateSQLGenerator());
    if (!generator)
        throw StartupError(m_wrap ? "the wrapping library gave no SQL generator"
                                  : "the module gave no SQL generator");
    return generator;
}

} // namespace dbsh
