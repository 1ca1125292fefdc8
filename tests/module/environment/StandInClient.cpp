// A stand-in "libclntsh.so" for the environment tests (see StandInControl.h). Built once
// complete and once per function it lacks (LACKS_<function> defined); a variant is found
// through the LD_LIBRARY_PATH of the test process that uses it.
#include "StandInControl.h"

#include <cstring>

namespace {

struct Behaviour {
    int envCreateStatus = OCI_SUCCESS;
    int logonStatus = OCI_SUCCESS;
    int errorTextMode = StandInWritesNothing;
    char text[2048] = {};
    int errorNumber = 0;
};

Behaviour g_behaviour;
StandInCalls g_calls;

// Handles are addresses of these; only their identity matters.
char g_environment;
char g_errorHandle;
char g_serviceContext;

void CopyText(char* to, std::size_t room, const OraText* from, ub4 length) {
    const std::size_t n = length < room - 1 ? length : room - 1;
    if (from)
        std::memcpy(to, from, n);
    to[from ? n : 0] = '\0';
}

} // namespace

extern "C" {

void StandIn_Configure(int envCreateStatus, int logonStatus, int errorTextMode, const char* text,
                       int errorNumber) {
    g_behaviour.envCreateStatus = envCreateStatus;
    g_behaviour.logonStatus = logonStatus;
    g_behaviour.errorTextMode = errorTextMode;
    std::strncpy(g_behaviour.text, text ? text : "", sizeof g_behaviour.text - 1);
    g_behaviour.errorNumber = errorNumber;
}

void StandIn_Reset(void) {
    g_behaviour = Behaviour();
    g_calls = StandInCalls();
}

const StandInCalls* StandIn_Calls(void) {
    return &g_calls;
}

const char* StandIn_Variant(void) {
#ifdef STANDIN_VARIANT
    return STANDIN_VARIANT;
#else
    return "complete";
#endif
}

#ifndef LACKS_OCIEnvCreate
sword OCIEnvCreate(OCIEnv** envp, ub4 mode, void* ctxp, void* (*malocfp)(void*, size_t),
                   void* (*ralocfp)(void*, void*, size_t), void (*mfreefp)(void*, void*), size_t xtramem_sz,
                   void** usrmempp) {
    ++g_calls.envCreateCalls;
    g_calls.envMode = mode;
    g_calls.envCallbacksNull = !ctxp && !malocfp && !ralocfp && !mfreefp && !usrmempp;
    g_calls.envExtraMemory = xtramem_sz;
    // Like Oracle, a failed creation still hands out a handle from which the error can be read.
    *envp = reinterpret_cast<OCIEnv*>(&g_environment);
    return g_behaviour.envCreateStatus;
}
#endif

#ifndef LACKS_OCIErrorGet
sword OCIErrorGet(void* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp, ub4 bufsiz,
                  ub4 type) {
    ++g_calls.errorGetCalls;
    g_calls.errorGetRecord = recordno;
    g_calls.errorGetBufferSize = bufsiz;
    g_calls.errorGetType = type;
    g_calls.errorGetSqlStateNull = sqlstate == nullptr;
    g_calls.errorGetHandleIsEnvironment = hndlp == &g_environment;
    g_calls.errorGetHandleIsErrorHandle = hndlp == &g_errorHandle;
    switch (g_behaviour.errorTextMode) {
    case StandInFillsWholeBuffer:
        std::memset(bufp, 'E', bufsiz);
        *errcodep = g_behaviour.errorNumber;
        return OCI_SUCCESS;
    case StandInWritesText: {
        const std::size_t length = std::strlen(g_behaviour.text);
        const std::size_t n = length < bufsiz - 1 ? length : bufsiz - 1;
        std::memcpy(bufp, g_behaviour.text, n);
        bufp[n] = '\0';
        *errcodep = g_behaviour.errorNumber;
        return OCI_SUCCESS;
    }
    default:
        return OCI_NO_DATA;
    }
}
#endif

#ifndef LACKS_OCIHandleAlloc
sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t, void**) {
    ++g_calls.handleAllocCalls;
    g_calls.handleAllocType = type;
    g_calls.handleAllocParentIsEnvironment = parenth == &g_environment;
    if (type != OCI_HTYPE_ERROR)
        return OCI_INVALID_HANDLE;
    *hndlpp = &g_errorHandle;
    return OCI_SUCCESS;
}
#endif

#ifndef LACKS_OCIHandleFree
sword OCIHandleFree(void*, ub4) {
    return OCI_SUCCESS;
}
#endif

#ifndef LACKS_OCILogon
sword OCILogon(OCIEnv*, OCIError*, OCISvcCtx** svchp, const OraText* username, ub4 uname_len,
               const OraText* password, ub4 passwd_len, const OraText* dbname, ub4 dbname_len) {
    ++g_calls.logonCalls;
    CopyText(g_calls.logonUser, sizeof g_calls.logonUser, username, uname_len);
    g_calls.logonUserLength = uname_len;
    CopyText(g_calls.logonPassword, sizeof g_calls.logonPassword, password, passwd_len);
    g_calls.logonPasswordLength = passwd_len;
    CopyText(g_calls.logonDatabase, sizeof g_calls.logonDatabase, dbname, dbname_len);
    g_calls.logonDatabaseLength = dbname_len;
    if (g_behaviour.logonStatus != OCI_SUCCESS)
        return g_behaviour.logonStatus;
    *svchp = reinterpret_cast<OCISvcCtx*>(&g_serviceContext);
    return OCI_SUCCESS;
}
#endif

#ifndef LACKS_OCILogoff
sword OCILogoff(OCISvcCtx*, OCIError*) {
    return OCI_SUCCESS;
}
#endif

// The rest do no work of their own: a call of them is a defect of the test.
#define STANDIN_UNUSED(name, params)                                                                         \
    sword name params {                                                                                      \
        return OCI_INVALID_HANDLE;                                                                           \
    }

#ifndef LACKS_OCITransCommit
STANDIN_UNUSED(OCITransCommit, (OCISvcCtx*, OCIError*, ub4))
#endif
#ifndef LACKS_OCITransRollback
STANDIN_UNUSED(OCITransRollback, (OCISvcCtx*, OCIError*, ub4))
#endif
#ifndef LACKS_OCIServerVersion
STANDIN_UNUSED(OCIServerVersion, (void*, OCIError*, OraText*, ub4, ub1))
#endif
#ifndef LACKS_OCIDescriptorFree
STANDIN_UNUSED(OCIDescriptorFree, (void*, ub4))
#endif
#ifndef LACKS_OCIDescriptorAlloc
STANDIN_UNUSED(OCIDescriptorAlloc, (const void*, void**, ub4, size_t, void**))
#endif
#ifndef LACKS_OCIAttrGet
STANDIN_UNUSED(OCIAttrGet, (const void*, ub4, void*, ub4*, ub4, OCIError*))
#endif
#ifndef LACKS_OCIAttrSet
STANDIN_UNUSED(OCIAttrSet, (void*, ub4, void*, ub4, ub4, OCIError*))
#endif
#ifndef LACKS_OCIParamGet
STANDIN_UNUSED(OCIParamGet, (const void*, ub4, OCIError*, void**, ub4))
#endif
#ifndef LACKS_OCIStmtPrepare
STANDIN_UNUSED(OCIStmtPrepare, (OCIStmt*, OCIError*, const OraText*, ub4, ub4, ub4))
#endif
#ifndef LACKS_OCIStmtExecute
STANDIN_UNUSED(OCIStmtExecute,
               (OCISvcCtx*, OCIStmt*, OCIError*, ub4, ub4, const OCISnapshot*, OCISnapshot*, ub4))
#endif
#ifndef LACKS_OCIStmtFetch
STANDIN_UNUSED(OCIStmtFetch, (OCIStmt*, OCIError*, ub4, ub2, ub4))
#endif
#ifndef LACKS_OCIDefineByPos
STANDIN_UNUSED(OCIDefineByPos,
               (OCIStmt*, OCIDefine**, OCIError*, ub4, void*, sb4, ub2, void*, ub2*, ub2*, ub4))
#endif
#ifndef LACKS_OCIBindByName
STANDIN_UNUSED(OCIBindByName, (OCIStmt*, OCIBind**, OCIError*, const OraText*, sb4, void*, sb4, ub2, void*,
                               ub2*, ub2*, ub4, ub4*, ub4))
#endif
#ifndef LACKS_OCILobGetLength
STANDIN_UNUSED(OCILobGetLength, (OCISvcCtx*, OCIError*, OCILobLocator*, ub4*))
#endif
#ifndef LACKS_OCILobRead
STANDIN_UNUSED(OCILobRead, (OCISvcCtx*, OCIError*, OCILobLocator*, ub4*, ub4, void*, ub4, void*,
                            OCICallbackLobRead, ub2, ub1))
#endif
#ifndef LACKS_OCILobWrite
STANDIN_UNUSED(OCILobWrite, (OCISvcCtx*, OCIError*, OCILobLocator*, ub4*, ub4, void*, ub4, ub1, void*,
                             OCICallbackLobWrite, ub2, ub1))
#endif

} // extern "C"
