#include "RowCounter.h"

namespace dbsh {

RowCounter::RowCounter(bool enabled, std::FILE* stream, std::chrono::milliseconds quiet,
                       std::chrono::milliseconds interval)
    : m_enabled(enabled), m_quiet(quiet), m_interval(interval), m_stream(stream), m_start(Clock::now()),
      m_lastShown(m_start - interval) {}

void RowCounter::tick(std::size_t rows) {
    if (!m_enabled || (rows & 63) != 0)
        return; // the clock is read every 64 rows only
    Clock::time_point now = Clock::now();
    if (now - m_start < m_quiet || now - m_lastShown < m_interval)
        return;
    std::fprintf(m_stream, "\r%zu rows fetched...", rows);
    std::fflush(m_stream);
    m_shown = true;
    m_lastShown = now;
}

void RowCounter::finish() {
    if (m_shown) {
        std::fprintf(m_stream, "\r\033[K");
        std::fflush(m_stream);
        m_shown = false;
    }
}

} // namespace dbsh
