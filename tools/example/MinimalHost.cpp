// The smallest host of the access layer: it includes only the dbwrapper/ headers, links only
// libQuillon400.so, loads a back-end module with dlopen and runs one query.
//
//   minimal_host MODULE CLIENT DATABASE USER PASSWORD_FILE "SELECT ..."
//
// CLIENT is loaded first (globally), so that the module's lookup of the Oracle client finds it.
// The first column of each row is printed as a number.
#include "dbwrapper/Exports.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

SWCharString wide(const std::string& text) {
    SWCharString result;
    if (!result.copyFrom(text.c_str()))
        result = u"?";
    return result;
}

template <class Fn> Fn lookup(void* module, const char* name) {
    return reinterpret_cast<Fn>(dlsym(module, name));
}

int run(char** argv) {
    if (!dlopen(argv[2], RTLD_NOW | RTLD_GLOBAL)) {
        std::fprintf(stderr, "cannot load the client: %s\n", dlerror());
        return 1;
    }
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "cannot load the module: %s\n", dlerror());
        return 1;
    }
    auto initialize = lookup<InitializeDBEnvironmentFn>(module, "InitializeDBEnvironment");
    auto createDatabase = lookup<CreateDatabaseFn>(module, "CreateDatabase");
    if (!initialize || !createDatabase) {
        std::fprintf(stderr, "not a back-end module\n");
        return 1;
    }
    if (std::unique_ptr<CDatabase::Error> error{initialize(false)}) {
        std::fprintf(stderr, "initialisation failed: %s\n", error->m_message.toUtf8().c_str());
        return 1;
    }
    std::string password;
    std::getline(std::ifstream(argv[5]), password);

    std::unique_ptr<CDatabase, void (*)(CDatabase*)> db(createDatabase(), [](CDatabase* d) { d->release(); });
    try {
        db->Connect(0, wide(argv[3]), wide(argv[4]), wide(password), 0);
        CStatementRef statement = db->CreateStatement();
        statement->ExecuteDirect(wide(argv[6]));
        statement->DefineColumns();
        // The first column, read as a number (the query of this example selects one).
        while (statement->FetchNext()) {
            std::int32_t value = 0;
            if (statement->GetNumber(1, value))
                std::printf("%d\n", value);
            else
                std::printf("NULL\n");
        }
    } catch (const CDatabase::Error& e) {
        std::fprintf(stderr, "error %d: %s\n", e.m_code, e.m_message.toUtf8().c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s MODULE CLIENT DATABASE USER PASSWORD_FILE SQL\n", argv[0]);
        return 2;
    }
    return run(argv);
}
