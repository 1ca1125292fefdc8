// Every OCI handle and descriptor of the emulator derives from Handle: a type tag, a magic value
// wiped when it is freed, and membership in a process-wide registry. A pointer that a host hands
// in is looked up in the registry before it is ever dereferenced, so a null, wrong-type or freed
// handle is told apart safely (also under AddressSanitizer) and answers OCI_INVALID_HANDLE.
// Handle objects live at addresses that are never used twice (HandleMemory.h), so a freed handle
// stays invalid whatever is allocated after it.
#pragma once

#include "HandleMemory.h"
#include "oci.h"

#include <cstddef>
#include <cstdint>

namespace ociemu {

class Environment;

class Handle {
public:
    Handle(ub4 type, Environment* env);
    virtual ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    static void* operator new(std::size_t size) { return AllocateHandleMemory(size); }
    static void operator delete(void* p, std::size_t size) noexcept { ReleaseHandleMemory(p, size); }

    ub4 Type() const { return type_; }
    Environment* Env() const { return env_; }
    bool Alive() const { return magic_ == kLiveMagic; }

private:
    static constexpr std::uint32_t kLiveMagic = 0x4f43494du;
    std::uint32_t magic_;
    ub4 type_;
    Environment* env_;
};

// True when p is a live handle of exactly this type.
bool IsLiveHandle(const void* p, ub4 type);

// The live handle of type T at p, or null.
template <class T> T* Lookup(const void* p) {
    if (!IsLiveHandle(p, T::kType))
        return nullptr;
    return static_cast<T*>(static_cast<Handle*>(const_cast<void*>(p)));
}

// Live handles and descriptors of one kind (OCI_HTYPE_* / OCI_DTYPE_*), or of all kinds for 0.
int LiveHandleCount(int kind);

} // namespace ociemu
