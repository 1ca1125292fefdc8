#include "FailingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> s_count{0};
std::atomic<std::size_t> s_failAt{0}; // 0: nothing fails
std::atomic<bool> s_andAfter{false};

void* Allocate(std::size_t size) noexcept {
    const std::size_t n = s_count.fetch_add(1, std::memory_order_relaxed) + 1;
    const std::size_t failAt = s_failAt.load(std::memory_order_relaxed);
    if (failAt != 0 && (n == failAt || (n > failAt && s_andAfter.load(std::memory_order_relaxed))))
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
    void* p = Allocate(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

} // namespace

namespace failing_allocator {

void FailAt(std::size_t nth, bool andAfter) {
    s_count = 0;
    s_andAfter = andAfter;
    s_failAt = nth;
}

void Stop() {
    s_failAt = 0;
    s_count = 0;
}

std::size_t Count() {
    return s_count;
}

void ResetCount() {
    s_count = 0;
}

} // namespace failing_allocator

void* operator new(std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
