// The test suite's host: loads the Oracle client library and the back-end module with dlopen,
// exactly as an application does, and resolves the module's six exports. The module is loaded
// once per process and never unloaded, like in any host.
#pragma once

#include "dbwrapper/Exports.h"

#include <string>

struct ModuleExports {
    InitializeDBEnvironmentFn InitializeDBEnvironment = nullptr;
    TerminateDBEnvironmentFn TerminateDBEnvironment = nullptr;
    CreateDatabaseFn CreateDatabase = nullptr;
    CreateDatabaseWrapperFn CreateDatabaseWrapper = nullptr;
    CreateSQLGeneratorFn CreateSQLGenerator = nullptr; // null while the module lacks it
    CreateSQLGeneratorWrapperFn CreateSQLGeneratorWrapper = nullptr;
};

class ModuleHost {
public:
    // Loads the client of the test target (see TestTarget.h) and the module, and calls
    // InitializeDBEnvironment(false) once. A failure ends the process with a message that says
    // what is missing: no test can run without them.
    static ModuleHost& instance();

    const ModuleExports& exports() const { return m_exports; }
    // The dlopen handle of the client library (the emulator or a real client).
    void* clientHandle() const { return m_client; }
    // Path of the module file.
    static std::string modulePath();
    // A test that needs the module in a folder of its own (without the wrapping library that the
    // module finds beside itself) loads a copy of it instead, named before the module is loaded.
    static void useModuleCopy(const std::string& path);
    // Path of the emulator built beside the tests.
    static std::string emulatorPath();

private:
    ModuleHost();
    void* m_client = nullptr;
    void* m_module = nullptr;
    ModuleExports m_exports;
};

// Loads the module without initialising it, for tests of InitializeDBEnvironment itself (which
// run in processes of their own). Ends the process with a message when it cannot be loaded.
ModuleExports LoadModuleExports();
