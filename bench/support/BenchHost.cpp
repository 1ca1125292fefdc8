#include "BenchHost.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

namespace {

[[noreturn]] void fatal(const std::string& what) {
    std::fprintf(stderr, "bench host: %s\n", what.c_str());
    std::exit(2);
}

void* open(const std::string& path, int flags) {
    void* handle = dlopen(path.c_str(), flags);
    if (!handle)
        fatal("cannot load " + path + ": " + dlerror());
    return handle;
}

std::string libraryFolder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "lib";
}

SWCharString randomPassword() {
    std::mt19937_64 random(std::random_device{}());
    SWCharString text;
    for (int i = 0; i < 16; ++i)
        text << static_cast<int>(random() % 10);
    return text;
}

} // namespace

BenchHost& BenchHost::instance() {
    static BenchHost host = [] {
        BenchHost h;
        open(libraryFolder() + "/libclntsh.so", RTLD_NOW | RTLD_GLOBAL);
        void* module = open(libraryFolder() + "/libdbwrapper_oracle.so", RTLD_NOW | RTLD_LOCAL);
        auto init = reinterpret_cast<InitializeDBEnvironmentFn>(dlsym(module, "InitializeDBEnvironment"));
        h.CreateDatabase = reinterpret_cast<CreateDatabaseFn>(dlsym(module, "CreateDatabase"));
        h.CreateSQLGenerator = reinterpret_cast<CreateSQLGeneratorFn>(dlsym(module, "CreateSQLGenerator"));
        if (!init || !h.CreateDatabase || !h.CreateSQLGenerator)
            fatal("the module lacks an export");
        std::unique_ptr<CDatabase::Error> error(init(false));
        if (error)
            fatal("InitializeDBEnvironment: " + error->m_message.toUtf8());
        auto folder = std::filesystem::temp_directory_path() / ("dbw-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        h.databaseFile = (folder / "bench.sqlite").string();
        h.password = randomPassword();
        std::atexit([] {
            std::filesystem::remove_all(std::filesystem::path(instance().databaseFile).parent_path());
        });
        return h;
    }();
    return host;
}

CDatabase* ConnectBenchDatabase() {
    BenchHost& host = BenchHost::instance();
    CDatabase* db = host.CreateDatabase();
    SWCharString file;
    file.copyFrom(host.databaseFile.c_str());
    db->Connect(0, file, host.user, host.password, 0);
    return db;
}
