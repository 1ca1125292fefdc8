#include "TestTarget.h"

#include "ModuleHost.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

[[noreturn]] void fatal(const std::string& what) {
    std::fprintf(stderr, "module test target: %s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(2);
}

std::mt19937_64& randomSource() {
    // One per thread: names are asked for on several.
    thread_local std::mt19937_64 source(std::random_device{}());
    return source;
}

std::string randomToken(std::size_t length) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string token;
    for (std::size_t i = 0; i < length; ++i)
        token += alphabet[pick(randomSource())];
    return token;
}

// The folder of this process's emulator files, removed when the process ends.
class ScratchFolder {
public:
    ScratchFolder() {
        m_path = std::filesystem::temp_directory_path() /
                 ("dbwt-" + std::to_string(getpid()) + "-" + randomToken(6));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

ScratchFolder& scratch() {
    static ScratchFolder folder;
    return folder;
}

SWCharString wide(const std::string& utf8) {
    SWCharString text;
    text.copyFrom(utf8.c_str());
    return text;
}

std::string readPassword() {
    std::string file = environment("DBW_TEST_PASSWORD_FILE");
    if (!file.empty()) {
        std::ifstream in(file);
        if (!in)
            fatal("cannot read the password file named by DBW_TEST_PASSWORD_FILE");
        std::string line;
        std::getline(in, line);
        return line;
    }
    return environment("DBW_TEST_PASSWORD");
}

TestTarget makeTarget() {
    TestTarget target;
    std::string client = environment("DBW_TEST_CLIENT");
    if (client.empty()) {
        target.clientLibrary = ModuleHost::emulatorPath();
        target.connectIdentifier = FreshEmulatorDatabase();
        target.user = u"DBWTEST";
        // A throwaway account of a throwaway file: a random password, never shown.
        target.password = wide(randomToken(16));
        target.isEmulator = true;
        return target;
    }
    std::string connect = environment("DBW_TEST_CONNECT");
    std::string user = environment("DBW_TEST_USER");
    if (connect.empty() || user.empty())
        fatal("DBW_TEST_CLIENT is set, so DBW_TEST_CONNECT and DBW_TEST_USER must be set too");
    target.clientLibrary = client;
    target.connectIdentifier = wide(connect);
    target.user = wide(user);
    target.password = wide(readPassword());
    target.isEmulator = false;
    return target;
}

} // namespace

const TestTarget& TestTarget::current() {
    static const TestTarget target = makeTarget();
    return target;
}

SWCharString FreshEmulatorDatabase() {
    static std::atomic<int> counter{0}; // tests of threads ask for files too
    std::ostringstream name;
    name << "db" << ++counter << ".sqlite";
    return wide((scratch().path() / name.str()).string());
}

std::string UniqueTableName(const std::string& tag) {
    return "DBWT_" + tag + "_" + randomToken(8);
}
