// RowCounter: the live count of fetched rows that a long fetch shows on a terminal. It stays
// silent for the first half second, then rewrites one line of standard error a few times a
// second, and wipes that line when the fetch ends, so that nothing of it remains in the output.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>

namespace dbsh {

class RowCounter {
public:
    // enabled: standard error is a terminal. quiet: how long nothing is shown; interval: the
    // least time between two updates.
    explicit RowCounter(bool enabled, std::FILE* stream = stderr,
                        std::chrono::milliseconds quiet = std::chrono::milliseconds(500),
                        std::chrono::milliseconds interval = std::chrono::milliseconds(200));
    ~RowCounter() { finish(); }
    RowCounter(const RowCounter&) = delete;
    RowCounter& operator=(const RowCounter&) = delete;

    void tick(std::size_t rows);
    void finish();

private:
    using Clock = std::chrono::steady_clock;
    bool m_enabled;
    bool m_shown = false;
    std::chrono::milliseconds m_quiet;
    std::chrono::milliseconds m_interval;
    std::FILE* m_stream;
    Clock::time_point m_start;
    Clock::time_point m_lastShown;
};

} // namespace dbsh
