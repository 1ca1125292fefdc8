#include "TraceEvent.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

std::string utcTimestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1000000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[96]; // room for any field values the compiler can imagine
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06ldZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<long>(micros));
    return text;
}

std::int64_t systemThreadId() {
    return static_cast<std::int64_t>(::syscall(SYS_gettid));
}

std::atomic<std::int64_t> g_connections{0};
std::atomic<std::int64_t> g_statements{0};

} // namespace

JsonLine StartEvent(const char* event) {
    JsonLine line;
    line.text("time", utcTimestamp().c_str()).number("thread", systemThreadId()).text("event", event);
    return line;
}

std::int64_t NextConnectionId() {
    return ++g_connections;
}
std::int64_t NextStatementId() {
    return ++g_statements;
}
