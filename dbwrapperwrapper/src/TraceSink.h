// TraceSink: where the wrapping library writes its trace lines. The setting is the environment
// variable DBWRAPPERWRAPPER_TRACE, read once per process: a file path (opened for appending) or
// "stderr". Without it there is no sink and the proxies only forward. Each line goes out whole in
// one write under a lock, so that lines of several threads never interleave.
#pragma once

#include <mutex>
#include <string>

class TraceSink {
public:
    static constexpr const char* SettingName = "DBWRAPPERWRAPPER_TRACE";

    // The process's sink, or null when tracing is off. The first call reads the setting.
    static TraceSink* active();

    // Writes line and a line end.
    void write(const std::string& line);

    TraceSink(const TraceSink&) = delete;
    TraceSink& operator=(const TraceSink&) = delete;

private:
    explicit TraceSink(int fd) : m_fd(fd) {}
    static TraceSink* fromSetting();

    int m_fd;
    std::mutex m_mutex;
};
