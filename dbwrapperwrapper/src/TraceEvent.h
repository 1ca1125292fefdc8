// TraceEvent: the pieces every trace line shares. Each line starts with the wall-clock time
// (UTC, microseconds), the system thread id and the event name; the proxies then add the ids of
// their connection and statement and the event's own fields. Stopwatch times an operation, and
// reads the clock only while tracing is on, so that an untraced call costs nothing.
#pragma once

#include "JsonLine.h"
#include "TraceSink.h"

#include <chrono>
#include <cstdint>

// A line with "time", "thread" and "event" filled in.
JsonLine StartEvent(const char* event);

// Writes the line that build() makes, when there is a sink. Tracing must never change what the
// host sees, so a failure to build or write the line is dropped here.
template <class Build> void Emit(TraceSink* sink, Build&& build) noexcept {
    if (!sink)
        return;
    try {
        sink->write(build().finish());
    } catch (...) {
    }
}

class Stopwatch {
public:
    explicit Stopwatch(bool running) : m_running(running) {
        if (m_running)
            m_start = std::chrono::steady_clock::now();
    }
    // Microseconds since construction; 0 when not running.
    std::int64_t elapsedMicroseconds() const {
        if (!m_running)
            return 0;
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                     m_start)
            .count();
    }

private:
    bool m_running;
    std::chrono::steady_clock::time_point m_start;
};

// Process-wide serial numbers that tell the connections and the statements of a trace apart.
std::int64_t NextConnectionId();
std::int64_t NextStatementId();
