// The registry of live handles: one lock, taken briefly by every call that checks a handle.
#include "Handles.h"

#include "SpinLock.h"

#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>

namespace ociemu {
namespace {

struct Registry {
    SpinLock mutex;
    std::unordered_map<const void*, ub4> live;
    std::map<ub4, int> counts;
};

// Every free moves the generation on, which empties the per-thread caches of checked handles:
// a cached answer holds only while no handle at all has been freed since.
std::atomic<std::uint64_t> g_generation{1};

struct CachedCheck {
    const void* p = nullptr;
    ub4 type = 0;
    std::uint64_t generation = 0;
};
thread_local CachedCheck t_cache[4];
thread_local unsigned t_next = 0;

Registry& TheRegistry() {
    static Registry* registry = new Registry; // never destroyed: handles may outlive static teardown
    return *registry;
}

} // namespace

Handle::Handle(ub4 type, Environment* env) : magic_(kLiveMagic), type_(type), env_(env) {
    Registry& r = TheRegistry();
    std::lock_guard<SpinLock> lock(r.mutex);
    r.live[static_cast<const void*>(this)] = type;
    ++r.counts[type];
}

Handle::~Handle() {
    Registry& r = TheRegistry();
    {
        std::lock_guard<SpinLock> lock(r.mutex);
        r.live.erase(static_cast<const void*>(this));
        --r.counts[type_];
        g_generation.fetch_add(1, std::memory_order_acq_rel);
    }
    magic_ = 0;
}

bool IsLiveHandle(const void* p, ub4 type) {
    if (p == nullptr)
        return false;
    const std::uint64_t generation = g_generation.load(std::memory_order_acquire);
    for (const CachedCheck& c : t_cache)
        if (c.p == p && c.type == type && c.generation == generation)
            return true;
    Registry& r = TheRegistry();
    std::lock_guard<SpinLock> lock(r.mutex);
    auto it = r.live.find(p);
    bool live = it != r.live.end() && it->second == type;
    if (live)
        t_cache[t_next++ % 4] = CachedCheck{p, type, generation};
    return live;
}

int LiveHandleCount(int kind) {
    Registry& r = TheRegistry();
    std::lock_guard<SpinLock> lock(r.mutex);
    if (kind != 0) {
        auto it = r.counts.find(static_cast<ub4>(kind));
        return it == r.counts.end() ? 0 : it->second;
    }
    int total = 0;
    for (const auto& entry : r.counts)
        total += entry.second;
    return total;
}

} // namespace ociemu
