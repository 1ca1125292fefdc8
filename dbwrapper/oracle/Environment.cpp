// The two environment exports: InitializeDBEnvironment loads the wrapping library when asked and
// then the Oracle client function table; TerminateDBEnvironment closes the pairing.
#include "OracleXPlatWTF.h"
#include "WrapperLoader.h"

#include "dbwrapper/CDatabase.h"

#include <new>

namespace {

// The error handed to the host, always of the base type. Null only when not even that can be
// allocated.
CDatabase::Error* NewHostError(const SWCharString& message, std::int32_t code) noexcept {
    try {
        return new CDatabase::Error(message, code);
    } catch (...) {
        return nullptr;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) CDatabase::Error*
InitializeDBEnvironment(bool loadWrapper) {
    try {
        if (loadWrapper)
            LoadWrapperLibrary();
        LoadOracleClientLibrary();
        return nullptr;
    } catch (const CDatabase::Error& e) {
        return NewHostError(e.m_message, e.m_code);
    } catch (...) {
        return NewHostError(u"Unknown error occurred.", 0);
    }
}

extern "C" __attribute__((visibility("default"))) bool TerminateDBEnvironment() {
    return true;
}
