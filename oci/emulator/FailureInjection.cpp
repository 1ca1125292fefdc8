#include "FailureInjection.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace ociemu {
namespace {

const char* const kFunctions[] = {
    "OCIEnvCreate",       "OCIErrorGet",    "OCIHandleAlloc",   "OCIHandleFree",    "OCILogon",
    "OCILogoff",          "OCITransCommit", "OCITransRollback", "OCIServerVersion", "OCIDescriptorFree",
    "OCIDescriptorAlloc", "OCIAttrGet",     "OCIAttrSet",       "OCIParamGet",      "OCIStmtPrepare",
    "OCIStmtExecute",     "OCIStmtFetch",   "OCIDefineByPos",   "OCIBindByName",    "OCILobGetLength",
    "OCILobRead",         "OCILobWrite",
};

struct Armed {
    std::string function;
    unsigned remaining;
    InjectedFailure failure;
};

struct Table {
    std::mutex mutex;
    std::vector<Armed> armed;
    std::atomic<int> count{0};
};

Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

bool KnownFunction(const char* name) {
    if (std::strcmp(name, "*") == 0)
        return true;
    for (const char* f : kFunctions)
        if (std::strcmp(f, name) == 0)
            return true;
    return false;
}

} // namespace

bool TakeInjectedFailure(const char* function, InjectedFailure& out) {
    Table& t = TheTable();
    if (t.count.load(std::memory_order_acquire) == 0)
        return false;
    std::lock_guard<std::mutex> lock(t.mutex);
    bool due = false;
    for (auto it = t.armed.begin(); it != t.armed.end();) {
        if (it->function == "*" || it->function == function) {
            if (--it->remaining == 0) {
                if (!due) {
                    out = it->failure;
                    due = true;
                }
                it = t.armed.erase(it);
                continue;
            }
        }
        ++it;
    }
    t.count.store(static_cast<int>(t.armed.size()), std::memory_order_release);
    return due;
}

bool ArmFailure(const char* function, unsigned nth, int status, int oraCode) {
    if (function == nullptr || !KnownFunction(function))
        return false;
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.armed.push_back(Armed{function, nth == 0 ? 1u : nth, InjectedFailure{status, oraCode}});
    t.count.store(static_cast<int>(t.armed.size()), std::memory_order_release);
    return true;
}

void ClearFailures() {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.armed.clear();
    t.count.store(0, std::memory_order_release);
}

} // namespace ociemu
