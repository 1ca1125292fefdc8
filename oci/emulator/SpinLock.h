// A small lock for the short critical sections taken on every call (the call log, the handle
// registry, a session's connection): one atomic exchange to take it, one store to give it back,
// yielding while another thread holds it.
#pragma once

#include <atomic>
#include <thread>

namespace ociemu {

class SpinLock {
public:
    void lock() {
        while (flag_.exchange(true, std::memory_order_acquire)) {
            while (flag_.load(std::memory_order_relaxed))
                std::this_thread::yield();
        }
    }
    bool try_lock() { return !flag_.exchange(true, std::memory_order_acquire); }
    void unlock() { flag_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> flag_{false};
};

} // namespace ociemu
