// The control interface (ociemu.h).
#include "Exports.h"

#include "../CallLog.h"
#include "../FailureInjection.h"
#include "../Handles.h"
#include "../LobCalls.h"
#include "../ServerBanner.h"
#include "../Session.h"

using namespace ociemu;

int OCIEmu_InjectFailure(const char* function, unsigned nth, int status, int oraCode) {
    return ArmFailure(function, nth, status, oraCode) ? 0 : -1;
}

void OCIEmu_ClearFailures(void) {
    ClearFailures();
}

void OCIEmu_EndAllSessions(void) {
    EndAllSessions();
}

void OCIEmu_SetServerBanner(const char* banner) {
    SetServerBanner(banner);
}

int OCIEmu_LiveCount(int kind) {
    return LiveHandleCount(kind);
}

size_t OCIEmu_CallLog(char* buf, size_t size) {
    return CopyCallLog(buf, size);
}

void OCIEmu_ClearCallLog(void) {
    ClearCallLog();
}

void OCIEmu_SetLobPieceSize(unsigned bytes) {
    SetLobPieceSize(bytes);
}

void OCIEmu_SetBusyTimeout(unsigned milliseconds) {
    SetBusyTimeoutMs(static_cast<int>(milliseconds));
}
