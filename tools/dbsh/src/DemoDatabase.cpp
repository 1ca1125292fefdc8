#include "DemoDatabase.h"

#include "Credentials.h"
#include "ErrorReport.h"
#include "Paths.h"
#include "SampleSchema.h"
#include "Text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dbsh {

namespace fs = std::filesystem;

namespace {

// Holds an exclusive lock on a file while it lives.
class FileLock {
public:
    explicit FileLock(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throw StartupError("cannot open the lock file " + path + ": " + std::strerror(errno));
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                throw StartupError("cannot lock " + path + ": " + std::strerror(errno));
            }
        }
    }
    ~FileLock() { ::close(m_fd); } // closing releases the lock
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd = -1;
};

void removeDatabaseFiles(const std::string& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(path + suffix, ignored);
}

void writeSecretFile(const std::string& path, const std::string& secret) {
    std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw StartupError("cannot create " + temporary + ": " + std::strerror(errno));
    std::string content = secret + "\n";
    bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    written = ::fsync(fd) == 0 && written;
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw StartupError("cannot write " + path + ": " + std::strerror(errno));
    }
}

void createDemoDatabase(Module& module, const std::string& temporary, const std::string& password) {
    std::optional<ErrorReport> failure = RunReportingErrors([&] {
        DatabaseHandle database = module.newDatabase();
        GeneratorHandle generator = module.newGenerator();
        // The first log-on to a new emulator file makes its account.
        database->Connect(0, Wide(temporary), Wide(kDemoUser), Wide(password), 0);
        BuildSampleSchema(*database, *generator);
        database->Disconnect();
    });
    if (failure)
        throw StartupError("cannot create the demo database: " + failure->describe());
}

} // namespace

std::string RandomPassword() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source; // the system's random source
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string password;
    for (int i = 0; i < 24; ++i)
        password += alphabet[pick(source)];
    return password;
}

DemoLogon PrepareDemoDatabase(Module& module, const std::string& dataDirectory) {
    DemoLogon logon;
    logon.database = dataDirectory + "/demo.sqlite";
    logon.passwordFile = dataDirectory + "/demo.password";
    logon.user = kDemoUser;

    FileLock lock(dataDirectory + "/demo.lock");
    std::error_code error;
    if (fs::exists(logon.database, error)) {
        if (!fs::exists(logon.passwordFile, error))
            throw StartupError("the demo database " + logon.database + " exists but its password file " +
                               logon.passwordFile + " does not; remove the database to have it made again");
        return logon;
    }

    // Built under another name and renamed when complete, so that a failure leaves no half-made
    // demo database behind.
    std::string temporary = logon.database + ".new";
    removeDatabaseFiles(temporary);
    std::string password = RandomPassword();
    try {
        createDemoDatabase(module, temporary, password);
        writeSecretFile(logon.passwordFile, password);
        if (fs::exists(temporary + "-wal", error))
            fs::rename(temporary + "-wal", logon.database + "-wal");
        fs::rename(temporary, logon.database);
    } catch (...) {
        removeDatabaseFiles(temporary);
        throw;
    }
    removeDatabaseFiles(temporary);
    logon.created = true;
    return logon;
}

} // namespace dbsh
