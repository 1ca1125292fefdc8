// The control interface (ociemu.h).
#include "Exports.h"

#include "../CallLog.h"
#include "../FailureInjection.h"
#include "../Handles.h"
#include "../LobCalls.h"
#include "../ServerBanner.h"
#include "../Session.h"

using namespace ociemu;

namespace {

// No exception leaves a control call: one that cannot be done answers fallback (or nothing).
template <class R, class F> R Guarded(R fallback, F f) noexcept {
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}

template <class F> void Guarded(F f) noexcept {
    try {
        f();
    } catch (...) {
    }
}

} // namespace

int OCIEmu_InjectFailure(const char* function, unsigned nth, int status, int oraCode) {
    return Guarded(-1, [&] { return ArmFailure(function, nth, status, oraCode) ? 0 : -1; });
}

void OCIEmu_ClearFailures(void) {
    Guarded([] { ClearFailures(); });
}

void OCIEmu_EndAllSessions(void) {
    Guarded([] { EndAllSessions(); });
}

void OCIEmu_SetServerBanner(const char* banner) {
    Guarded([&] { SetServerBanner(banner); });
}

int OCIEmu_LiveCount(int kind) {
    return Guarded(-1, [&] { return LiveHandleCount(kind); });
}

size_t OCIEmu_CallLog(char* buf, size_t size) {
    return Guarded(size_t{0}, [&] { return CopyCallLog(buf, size); });
}

void OCIEmu_ClearCallLog(void) {
    Guarded([] { ClearCallLog(); });
}

void OCIEmu_SetLobPieceSize(unsigned bytes) {
    Guarded([&] { SetLobPieceSize(bytes); });
}

void OCIEmu_SetBusyTimeout(unsigned milliseconds) {
    Guarded([&] { SetBusyTimeoutMs(static_cast<int>(milliseconds)); });
}
