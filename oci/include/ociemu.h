/*
 * Control interface of the OCI emulator, for tests and tools only. A real Oracle client has
 * none of these functions: a host looks them up with dlsym and treats their absence as
 * "not running on the emulator".
 *
 * All functions are safe to call from any thread.
 */
#ifndef OCI_INCLUDE_OCIEMU_H
#define OCI_INCLUDE_OCIEMU_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Makes the nth next call (1 = the very next one) of the named OCI function fail.
 * With status OCI_ERROR (-1) the call records oraCode with Oracle's text for it on the error
 * handle it was given; any other status (OCI_INVALID_HANDLE, OCI_SUCCESS_WITH_INFO,
 * OCI_STILL_EXECUTING, ...) is answered as it is, without doing the call's work.
 * function may be "*" for the nth next call of any function. Returns 0, or -1 for an unknown name. */
int OCIEmu_InjectFailure(const char* function, unsigned nth, int status, int oraCode);
void OCIEmu_ClearFailures(void);

/* Ends every open session as a server would: the next call on each answers ORA-03113,
 * later ones ORA-03114. */
void OCIEmu_EndAllSessions(void);

/* Replaces the banner of OCIServerVersion; NULL restores the emulator's own. */
void OCIEmu_SetServerBanner(const char* banner);

/* Number of live handles or descriptors of a kind (an OCI_HTYPE_* or OCI_DTYPE_* value),
 * or of all kinds together when kind is 0. */
int OCIEmu_LiveCount(int kind);

/* The call log: one line per OCI call, "Name arg=value arg=value ...\n", with the call's
 * integer arguments (modes, iteration counts, attribute numbers, positions, data types,
 * sizes) and its result as "rc=N" last. Copies at most size-1 bytes and a terminating zero
 * into buf (buf may be NULL when size is 0); returns the length of the whole log. */
size_t OCIEmu_CallLog(char* buf, size_t size);
void OCIEmu_ClearCallLog(void);

/* Largest piece OCILobRead hands back in one call; 0 restores "as large as the buffer". */
void OCIEmu_SetLobPieceSize(unsigned bytes);

/* How long a session waits for the database file's single writer lock before its statement
 * fails with ORA-00054 (default 5000 ms). Applies to every session from its next call on. */
void OCIEmu_SetBusyTimeout(unsigned milliseconds);

#ifdef __cplusplus
}
#endif

#endif /* OCI_INCLUDE_OCIEMU_H */
