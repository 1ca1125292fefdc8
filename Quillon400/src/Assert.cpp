#include "Quillon400/Assert.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::atomic<bool> s_assertOn{true};

void writeToStandardError(const char* file, int line, const char* condition, const char* message, void*) {
    if (message)
        std::fprintf(stderr, "[assert] %s:%d: %s (%s)\n", file ? file : "?", line, condition, message);
    else
        std::fprintf(stderr, "[assert] %s:%d: %s\n", file ? file : "?", line, condition);
}

// The handler and its context change together. The lock is held while the handler runs, so
// that a replaced handler is never called after SetAssertHandler returns; it is recursive so
// that a handler may assert or replace the handler itself.
struct HandlerSlot {
    std::recursive_mutex lock;
    SAssertHandler handler = &writeToStandardError;
    void* context = nullptr;
};

HandlerSlot& handlerSlot() {
    static HandlerSlot slot;
    return slot;
}

void report(const char* file, int line, const char* condition, const char* message) {
    if (!ShouldAssert())
        return;
    HandlerSlot& slot = handlerSlot();
    std::lock_guard<std::recursive_mutex> guard(slot.lock);
    slot.handler(file, line, condition ? condition : "", message, slot.context);
}

} // namespace

bool ShouldAssert() {
    return s_assertOn.load(std::memory_order_relaxed);
}

void SAssert(const char* file, int line, const char* condition) {
    report(file, line, condition, nullptr);
}

void SAssert(const char* file, int line, const char* condition, const SWCharString& message) {
    const std::string text = message.toUtf8();
    report(file, line, condition, text.c_str());
}

void SAssert(const char* file, int line, const char* condition, const char* message) {
    report(file, line, condition, message ? message : "");
}

void SetAssertEnabled(bool on) {
    s_assertOn.store(on, std::memory_order_relaxed);
}

void SetAssertHandler(SAssertHandler handler, void* context) {
    HandlerSlot& slot = handlerSlot();
    std::lock_guard<std::recursive_mutex> guard(slot.lock);
    slot.handler = handler ? handler : &writeToStandardError;
    slot.context = handler ? context : nullptr;
}
