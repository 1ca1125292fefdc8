// ModuleLoader: loads the Oracle back-end module with dlopen, looks up its six exports and
// initialises its environment, as every host does. The objects it hands out come with the one
// reference the caller owns; Released<T> drops it.
#pragma once

#include "dbwrapper/Exports.h"

#include <memory>
#include <string>

namespace dbsh {

struct ModuleExports {
    InitializeDBEnvironmentFn InitializeDBEnvironment = nullptr;
    TerminateDBEnvironmentFn TerminateDBEnvironment = nullptr;
    CreateDatabaseFn CreateDatabase = nullptr;
    CreateDatabaseWrapperFn CreateDatabaseWrapper = nullptr;
    CreateSQLGeneratorFn CreateSQLGenerator = nullptr;
    CreateSQLGeneratorWrapperFn CreateSQLGeneratorWrapper = nullptr;
};

template <class T> struct ReleaseReference {
    void operator()(T* object) const {
        if (object)
            object->release();
    }
};
template <class T> using Released = std::unique_ptr<T, ReleaseReference<T>>;
using DatabaseHandle = Released<CDatabase>;
using GeneratorHandle = Released<CSQLGenerator>;

class Module {
public:
    // Loads the file and resolves the exports; throws StartupError.
    explicit Module(const std::string& path);
    // InitializeDBEnvironment(wrap); a returned error becomes a StartupError with its text.
    void initialize(bool wrap);
    // New objects, through the wrapping library when wrap was asked for. Throw StartupError
    // when the module gives none.
    DatabaseHandle newDatabase();
    GeneratorHandle newGenerator();

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    void* m_handle = nullptr; // never closed, like in any host
    ModuleExports m_exports;
    bool m_wrap = false;
};

} // namespace dbsh
