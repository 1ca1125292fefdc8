// The control interface of the stand-in client library of the environment tests: a
// "libclntsh.so" that exports the OCI functions (all of them, or all but one) without doing
// their work. Tests use it where the real emulator cannot go: error buffers that OCIErrorGet
// leaves empty, fills to the last byte or fills with text that is not UTF-8, and the exact
// arguments of the environment, error and log-on calls.
#pragma once

#include <oci.h>

#include <cstddef>

extern "C" {

// What OCIErrorGet writes into the caller's buffer.
enum StandInErrorText {
    StandInWritesNothing = 0,    // leaves the buffer as it is and answers OCI_NO_DATA
    StandInFillsWholeBuffer = 1, // 'E' into every byte, no terminator
    StandInWritesText = 2,       // the configured text with its terminator, cut to the buffer
};

struct StandInCalls {
    unsigned envCreateCalls;
    ub4 envMode;
    bool envCallbacksNull; // context, the three memory functions and the user memory pointer
    size_t envExtraMemory;

    unsigned handleAllocCalls;
    ub4 handleAllocType;
    bool handleAllocParentIsEnvironment;

    unsigned errorGetCalls;
    ub4 errorGetRecord;
    ub4 errorGetBufferSize;
    ub4 errorGetType;
    bool errorGetSqlStateNull;
    bool errorGetHandleIsEnvironment;
    bool errorGetHandleIsErrorHandle;

    unsigned logonCalls;
    char logonUser[128];
    ub4 logonUserLength;
    char logonPassword[128];
    ub4 logonPasswordLength;
    char logonDatabase[512];
    ub4 logonDatabaseLength;
};

// The results the next calls give: of OCIEnvCreate, of OCILogon, and what OCIErrorGet writes
// (text is used with StandInWritesText and may hold any bytes; errorNumber goes to errcodep).
void StandIn_Configure(int envCreateStatus, int logonStatus, int errorTextMode, const char* text,
                       int errorNumber);
void StandIn_Reset(void);
const StandInCalls* StandIn_Calls(void);
// Which variant of the stand-in this is: "complete" or "lacks <function>".
const char* StandIn_Variant(void);
}
