#include "HandleMemory.h"

#include "SpinLock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define OCIEMU_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OCIEMU_LSAN 1
#endif
#endif
#ifdef OCIEMU_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace ociemu {
namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);

std::size_t PageBytes() {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// One block: handles are carved from its start in order; each page counts the live handles that
// touch it.
struct Block {
    char* base = nullptr;
    std::size_t used = 0;
    std::size_t live = 0;
    std::vector<std::uint32_t> livePerPage;
};

struct Arena {
    SpinLock mutex;
    // Every range ever used for handles, by start: a live block, or null once it was unmapped.
    std::map<std::uintptr_t, Block*> ranges;
    Block* current = nullptr;
    std::size_t blocksLive = 0;
};

Arena& TheArena() {
    static Arena* arena = new Arena; // never destroyed: handles may outlive static teardown
    return *arena;
}

std::uintptr_t Address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

bool OverlapsEarlierRange(const Arena& arena, std::uintptr_t start) {
    const std::uintptr_t end = start + kHandleBlockBytes;
    auto next = arena.ranges.lower_bound(start);
    if (next != arena.ranges.end() && next->first < end)
        return true;
    if (next == arena.ranges.begin())
        return false;
    return std::prev(next)->first + kHandleBlockBytes > start;
}

// Maps a block at an address range never used for handles before. A mapping the system places
// over an earlier range is kept, untouched and unused, so that it is not offered again.
Block* MapBlock(Arena& arena) {
    constexpr int kAttempts = 64;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        void* p = mmap(nullptr, kHandleBlockBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        if (OverlapsEarlierRange(arena, Address(p)))
            continue;
        auto* block = new Block;
        block->base = static_cast<char*>(p);
        try {
            block->livePerPage.assign(kHandleBlockBytes / PageBytes(), 0);
            arena.ranges.emplace(Address(p), block);
        } catch (...) {
            munmap(p, kHandleBlockBytes);
            delete block;
            throw;
        }
#ifdef OCIEMU_LSAN
        __lsan_register_root_region(p, kHandleBlockBytes);
#endif
        ++arena.blocksLive;
        return block;
    }
    throw std::bad_alloc();
}

void UnmapBlock(Arena& arena, std::map<std::uintptr_t, Block*>::iterator entry) {
    Block* block = entry->second;
#ifdef OCIEMU_LSAN
    __lsan_unregister_root_region(block->base, kHandleBlockBytes);
#endif
    munmap(block->base, kHandleBlockBytes);
    entry->second = nullptr;
    --arena.blocksLive;
    delete block;
}

// Pages [first, last] that an object at offset..offset+size of a block touches.
void PagesOf(std::size_t offset, std::size_t size, std::size_t& first, std::size_t& last) {
    first = offset / PageBytes();
    last = (offset + size - 1) / PageBytes();
}

} // namespace

void* AllocateHandleMemory(std::size_t size) {
    if (size == 0)
        size = 1;
    size = (size + kAlignment - 1) / kAlignment * kAlignment;
    if (size > kHandleBlockBytes)
        throw std::bad_alloc();
    Arena& arena = TheArena();
    std::lock_guard<SpinLock> lock(arena.mutex);
    if (arena.current == nullptr || arena.current->used + size > kHandleBlockBytes) {
        Block* fresh = MapBlock(arena);
        Block* full = arena.current;
        arena.current = fresh;
        if (full != nullptr && full->live == 0)
            UnmapBlock(arena, arena.ranges.find(Address(full->base)));
    }
    Block& block = *arena.current;
    const std::size_t offset = block.used;
    block.used += size;
    ++block.live;
    std::size_t first, last;
    PagesOf(offset, size, first, last);
    for (std::size_t page = first; page <= last; ++page)
        ++block.livePerPage[page];
    return block.base + offset;
}

void ReleaseHandleMemory(void* p, std::size_t size) noexcept {
    if (p == nullptr)
        return;
    if (size == 0)
        size = 1;
    size = (size + kAlignment - 1) / kAlignment * kAlignment;
    Arena& arena = TheArena();
    std::lock_guard<SpinLock> lock(arena.mutex);
    auto entry = arena.ranges.upper_bound(Address(p));
    if (entry == arena.ranges.begin())
        return;
    --entry;
    Block* block = entry->second;
    if (block == nullptr)
        return;
    const std::size_t offset = static_cast<std::size_t>(static_cast<char*>(p) - block->base);
    std::size_t first, last;
    PagesOf(offset, size, first, last);
    for (std::size_t page = first; page <= last; ++page) {
        // A page behind the carving point whose handles are all gone goes back to the system; its
        // addresses stay reserved.
        if (--block->livePerPage[page] == 0 && (page + 1) * PageBytes() <= block->used)
            madvise(block->base + page * PageBytes(), PageBytes(), MADV_DONTNEED);
    }
    if (--block->live == 0 && block != arena.current)
        UnmapBlock(arena, entry);
}

HandleMemoryFigures HandleMemoryNow() {
    Arena& arena = TheArena();
    std::lock_guard<SpinLock> lock(arena.mutex);
    return HandleMemoryFigures{arena.ranges.size(), arena.blocksLive};
}

} // namespace ociemu
