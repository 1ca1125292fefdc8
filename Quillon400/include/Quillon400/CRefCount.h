// CRefCount: the base of every interface object. A new object holds one reference for its
// creator; release() destroys the object, through the virtual destructor, when the last one goes.
// The count is atomic, so references may be taken and dropped on several threads.
#pragma once

#include "Quillon400/Export.h"

#include <atomic>

class QUILLON400_API CRefCount {
public:
    CRefCount() = default;
    CRefCount(const CRefCount&) = delete;
    CRefCount& operator=(const CRefCount&) = delete;

    // Both answer the count after the change.
    virtual long addRef();
    virtual long release();
    virtual ~CRefCount();

private:
    std::atomic<long> m_references{1};
};
