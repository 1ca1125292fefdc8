// Memory for handle objects. A host keeps the addresses of the handles it was given and may hand
// a freed one back; so that such an address never names a later handle, an address is handed out
// once per process. Handle objects are carved in order from blocks of address space of their own;
// the memory of freed handles is given back to the system page by page, and a block whose handles
// are all gone is unmapped, leaving only a record of its range, which keeps any later block from
// being placed over it.
#pragma once

#include <cstddef>

namespace ociemu {

// Size of one block of handle addresses.
constexpr std::size_t kHandleBlockBytes = std::size_t{4} << 20;

// Memory for one handle object of size bytes (never the address of an earlier one); throws
// std::bad_alloc when the system has no more.
void* AllocateHandleMemory(std::size_t size);
void ReleaseHandleMemory(void* p, std::size_t size) noexcept;

// Blocks of handle addresses ever mapped, and those still mapped (for tests and the README).
struct HandleMemoryFigures {
    std::size_t blocksMapped = 0;
    std::size_t blocksLive = 0;
};
HandleMemoryFigures HandleMemoryNow();

} // namespace ociemu
