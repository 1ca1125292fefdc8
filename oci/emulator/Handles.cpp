// The registry of live handles: one lock, taken briefly by every call that checks a handle.
#include "Handles.h"

#include <map>
#include <mutex>
#include <unordered_map>

namespace ociemu {
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<const void*, ub4> live;
    std::map<ub4, int> counts;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;  // never destroyed: handles may outlive static teardown
    return *registry;
}

}  // namespace

Handle::Handle(ub4 type, Environment* env) : magic_(kLiveMagic), type_(type), env_(env) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.live[static_cast<const void*>(this)] = type;
    ++r.counts[type];
}

Handle::~Handle() {
    Registry& r = TheRegistry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        r.live.erase(static_cast<const void*>(this));
        --r.counts[type_];
    }
    magic_ = 0;
}

bool IsLiveHandle(const void* p, ub4 type) {
    if (p == nullptr)
        return false;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.live.find(p);
    return it != r.live.end() && it->second == type;
}

int LiveHandleCount(int kind) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (kind != 0) {
        auto it = r.counts.find(static_cast<ub4>(kind));
        return it == r.counts.end() ? 0 : it->second;
    }
    int total = 0;
    for (const auto& entry : r.counts)
        total += entry.second;
    return total;
}

}  // namespace ociemu
