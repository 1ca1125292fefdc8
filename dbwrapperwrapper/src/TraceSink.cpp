#include "TraceSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return; // a full disk or a closed stream must not disturb the host
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace

TraceSink* TraceSink::fromSetting() {
    const char* setting = std::getenv(SettingName);
    if (!setting || !*setting)
        return nullptr;
    if (std::strcmp(setting, "stderr") == 0)
        return new TraceSink(STDERR_FILENO);
    // O_APPEND makes every write land at the end, also when several processes share the file.
    int fd = ::open(setting, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fprintf(stderr,
                     "dbwrapperwrapper: cannot open the trace file %s named by %s (%s); tracing is off\n",
                     setting, SettingName, std::strerror(errno));
        return nullptr;
    }
    return new TraceSink(fd);
}

TraceSink* TraceSink::active() {
    // Deliberately never destroyed: proxies may still write while the process runs its exit
    // handlers, and the system closes the file at exit.
    static TraceSink* const sink = fromSetting();
    return sink;
}

void TraceSink::write(const std::string& line) {
    std::string whole = line + '\n';
    std::lock_guard<std::mutex> lock(m_mutex);
    writeAll(m_fd, whole.data(), whole.size());
}
