#include "Quillon400/CRefCount.h"

long CRefCount::addRef() {
    return m_references.fetch_add(1, std::memory_order_relaxed) + 1;
}

long CRefCount::release() {
    // acq_rel: every write made through other references happens before the destruction.
    const long remaining = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 0)
        delete this;
    return remaining;
}

CRefCount::~CRefCount() = default;
