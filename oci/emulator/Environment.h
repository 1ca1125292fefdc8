// The environment handle, root of every other handle of one host connection, and the error
// handle. Both carry one error record that OCIErrorGet hands out. Freeing an environment frees
// whatever is still alive under it.
#pragma once

#include "Handles.h"
#include "OraErrors.h"

#include <unordered_set>

namespace ociemu {

// Something that can carry the error of a failed call: error and environment handles.
class ErrorSink : public Handle {
public:
    using Handle::Handle;
    void Set(OraError error) {
        error_ = std::move(error);
        outOfMemory_ = false;
        hasError_ = true;
    }
    // ORA-04030, recorded without allocating (memory may have run out).
    void SetOutOfMemory() noexcept {
        outOfMemory_ = true;
        hasError_ = true;
    }
    void Clear() { hasError_ = false; }
    bool HasError() const { return hasError_; }
    const OraError& Error() const { return outOfMemory_ ? OutOfMemoryError() : error_; }

    // ORA-04030 with Oracle's text, made when the library is loaded.
    static const OraError& OutOfMemoryError() noexcept;

private:
    OraError error_;
    bool outOfMemory_ = false;
    bool hasError_ = false;
};

class Environment : public ErrorSink {
public:
    static constexpr ub4 kType = OCI_HTYPE_ENV;
    explicit Environment(ub4 mode);
    ~Environment() override;

    ub4 Mode() const { return mode_; }

    // Children are created with new and owned here until freed by the host or with this handle.
    // When even that runs out of memory, the child is freed before the exception goes on.
    void Adopt(Handle* child) {
        try {
            children_.insert(child);
        } catch (...) {
            delete child;
            throw;
        }
    }
    void Release(Handle* child) { children_.erase(child); }

private:
    ub4 mode_;
    std::unordered_set<Handle*> children_;
};

class ErrorHandle : public ErrorSink {
public:
    static constexpr ub4 kType = OCI_HTYPE_ERROR;
    explicit ErrorHandle(Environment* env) : ErrorSink(kType, env) {}
};

// Frees a child handle of an environment (unlinking it first).
void FreeChild(Handle* child);

} // namespace ociemu
