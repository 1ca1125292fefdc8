#include "Environment.h"

#include <vector>

namespace ociemu {
namespace {

// Oracle names the request's size and the heap; the emulator knows neither where operator new or
// SQLite's allocator gives up.
const OraError g_outOfMemory = Ora(4030, {"an unknown number of", "emulator heap", "allocation"});

} // namespace

const OraError& ErrorSink::OutOfMemoryError() noexcept {
    return g_outOfMemory;
}

Environment::Environment(ub4 mode) : ErrorSink(kType, nullptr), mode_(mode) {}

Environment::~Environment() {
    // Statements first (they unlink from their sessions), then locators, then sessions, then
    // error handles: each one's teardown may still need the ones after it.
    static const ub4 order[] = {OCI_HTYPE_STMT, OCI_DTYPE_LOB, OCI_HTYPE_SVCCTX, OCI_HTYPE_ERROR};
    for (ub4 type : order) {
        std::vector<Handle*> doomed;
        for (Handle* child : children_)
            if (child->Type() == type)
                doomed.push_back(child);
        for (Handle* child : doomed) {
            children_.erase(child);
            delete child;
        }
    }
    for (Handle* child : children_)
        delete child;
    children_.clear();
}

void FreeChild(Handle* child) {
    if (Environment* env = child->Env())
        env->Release(child);
    delete child;
}

} // namespace ociemu
