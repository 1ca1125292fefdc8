// The two environment exports: InitializeDBEnvironment loads the wrapping library when asked and
// then the Oracle client function table; TerminateDBEnvironment closes the pairing.
#include "OracleXPlatWTF.h"
#include "WrapperLoader.h"

#include "dbwrapper/CDatabase.h"

#include <new>

namespace {

// An error kept in hand for a failed initialisation whose own error cannot be allocated, so
// that running out of memory is never answered as success. Made when the module is loaded and
// again at every initialisation after it was handed out; the host owns one handed out.
class SpareError {
public:
    SpareError() noexcept { Replenish(); }
    ~SpareError() { delete m_error; }
    SpareError(const SpareError&) = delete;
    SpareError& operator=(const SpareError&) = delete;

    void Replenish() noexcept {
        if (m_error)
            return;
        try {
            m_error = new CDatabase::Error(u"Out of memory error!", 0);
        } catch (...) {
            m_error = nullptr;
        }
    }
    CDatabase::Error* HandOut() noexcept {
        CDatabase::Error* error = m_error;
        m_error = nullptr;
        return error;
    }

private:
    CDatabase::Error* m_error = nullptr;
};

SpareError s_spareError;

// The error handed to the host, always of the base type; the spare one when not even that can
// be allocated.
CDatabase::Error* NewHostError(const SWCharString& message, std::int32_t code) noexcept {
    try {
        return new CDatabase::Error(message, code);
    } catch (...) {
        return s_spareError.HandOut();
    }
}

// As above, for a failure whose text itself could not be had.
CDatabase::Error* NewHostError(const char16_t* message) noexcept {
    try {
        return NewHostError(SWCharString(message), 0);
    } catch (...) {
        return s_spareError.HandOut();
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) CDatabase::Error*
InitializeDBEnvironment(bool loadWrapper) {
    s_spareError.Replenish();
    try {
        if (loadWrapper)
            LoadWrapperLibrary();
        LoadOracleClientLibrary();
        return nullptr;
    } catch (const CDatabase::Error& e) {
        return NewHostError(e.m_message, e.m_code);
    } catch (...) {
        return NewHostError(u"Unknown error occurred.");
    }
}

extern "C" __attribute__((visibility("default"))) bool TerminateDBEnvironment() {
    return true;
}
