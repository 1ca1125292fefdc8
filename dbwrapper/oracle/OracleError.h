// Translation of OCI return codes into the error family: the single place where a code becomes
// either nothing (success) or a thrown CDatabase::Error chosen by Oracle's error number.
#pragma once

#include "dbwrapper/CDatabase.h"

#include <oci.h>

#include <cstdint>

// Bytes of the buffer into which Oracle's error text is read.
constexpr unsigned MaxErrorTextBytes = 512;

struct OracleErrorRecord {
    SWCharString message;
    std::int32_t code = 0;
};

// Record 1 of an error handle (OCI_HTYPE_ERROR) or an environment handle (OCI_HTYPE_ENV).
OracleErrorRecord ReadOracleError(void* handle, ub4 handleType);

// Returns for OCI_SUCCESS and OCI_SUCCESS_WITH_INFO; throws the matching error otherwise.
void CheckError(OCIError* errorHandle, sword status);

// Throws the error family member for an Oracle error number (1, 60, 600, the lost-connection
// numbers) or a plain CDatabase::Error.
[[noreturn]] void ThrowOracleError(const OracleErrorRecord& error);

// The module's own error for memory that ran out: "Out of memory error!", code 0. Each thread
// keeps one at hand, so that throwing it needs no memory; KeepOutOfMemoryErrorAtHand makes it
// again after it was thrown (a call that may run out of memory calls it first).
[[noreturn]] void ThrowOutOfMemory();
void KeepOutOfMemoryErrorAtHand() noexcept;
