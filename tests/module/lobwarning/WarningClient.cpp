// A client library that stands between the module and the emulator: it forwards every OCI call
// to the emulator and, while told to, answers a LOB read that the emulator finished with
// OCI_SUCCESS as OCI_SUCCESS_WITH_INFO instead, the way a client reports a warning on the last
// piece of a read. Everything else passes unchanged.
#include <oci.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

void* Emulator() {
    static void* handle = [] {
        void* h = dlopen(EMULATOR_PATH, RTLD_NOW | RTLD_GLOBAL);
        if (!h) {
            std::fprintf(stderr, "warning client: cannot load the emulator: %s\n", dlerror());
            std::abort();
        }
        return h;
    }();
    return handle;
}

template <class Fn> Fn Real(const char* name) {
    void* symbol = dlsym(Emulator(), name);
    if (!symbol) {
        std::fprintf(stderr, "warning client: the emulator lacks %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Fn>(symbol);
}

std::atomic<bool> g_warnOnLastPiece{false};

} // namespace

#define FORWARD(name, params, args)                                                                          \
    extern "C" __attribute__((visibility("default"))) sword name params {                                    \
        static const auto real = Real<decltype(&::name)>(#name);                                             \
        return real args;                                                                                    \
    }

FORWARD(OCIEnvCreate,
        (OCIEnv * *envp, ub4 mode, void* ctxp, void* (*malocfp)(void*, size_t),
         void* (*ralocfp)(void*, void*, size_t), void (*mfreefp)(void*, void*), size_t xtramem_sz,
         void** usrmempp),
        (envp, mode, ctxp, malocfp, ralocfp, mfreefp, xtramem_sz, usrmempp))
FORWARD(OCIErrorGet,
        (void* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp, ub4 bufsiz, ub4 type),
        (hndlp, recordno, sqlstate, errcodep, bufp, bufsiz, type))
FORWARD(OCIHandleAlloc, (const void* parenth, void** hndlpp, ub4 type, size_t xtramem_sz, void** usrmempp),
        (parenth, hndlpp, type, xtramem_sz, usrmempp))
FORWARD(OCIHandleFree, (void* hndlp, ub4 type), (hndlp, type))
FORWARD(OCILogon,
        (OCIEnv * envhp, OCIError* errhp, OCISvcCtx** svchp, const OraText* username, ub4 uname_len,
         const OraText* password, ub4 passwd_len, const OraText* dbname, ub4 dbname_len),
        (envhp, errhp, svchp, username, uname_len, password, passwd_len, dbname, dbname_len))
FORWARD(OCILogoff, (OCISvcCtx * svchp, OCIError* errhp), (svchp, errhp))
FORWARD(OCITransCommit, (OCISvcCtx * svchp, OCIError* errhp, ub4 flags), (svchp, errhp, flags))
FORWARD(OCITransRollback, (OCISvcCtx * svchp, OCIError* errhp, ub4 flags), (svchp, errhp, flags))
FORWARD(OCIServerVersion, (void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype),
        (hndlp, errhp, bufp, bufsz, hndltype))
FORWARD(OCIDescriptorFree, (void* descp, ub4 type), (descp, type))
FORWARD(OCIDescriptorAlloc,
        (const void* parenth, void** descpp, ub4 type, size_t xtramem_sz, void** usrmempp),
        (parenth, descpp, type, xtramem_sz, usrmempp))
FORWARD(OCIAttrGet,
        (const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype, OCIError* errhp),
        (trgthndlp, trghndltyp, attributep, sizep, attrtype, errhp))
FORWARD(OCIAttrSet,
        (void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype, OCIError* errhp),
        (trgthndlp, trghndltyp, attributep, size, attrtype, errhp))
FORWARD(OCIParamGet, (const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos),
        (hndlp, htype, errhp, parmdpp, pos))
FORWARD(OCIStmtPrepare,
        (OCIStmt * stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len, ub4 language, ub4 mode),
        (stmtp, errhp, stmt, stmt_len, language, mode))
FORWARD(OCIStmtExecute,
        (OCISvcCtx * svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
         const OCISnapshot* snap_in, OCISnapshot* snap_out, ub4 mode),
        (svchp, stmtp, errhp, iters, rowoff, snap_in, snap_out, mode))
FORWARD(OCIStmtFetch, (OCIStmt * stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, ub4 mode),
        (stmtp, errhp, nrows, orientation, mode))
FORWARD(OCIDefineByPos,
        (OCIStmt * stmtp, OCIDefine** defnp, OCIError* errhp, ub4 position, void* valuep, sb4 value_sz,
         ub2 dty, void* indp, ub2* rlenp, ub2* rcodep, ub4 mode),
        (stmtp, defnp, errhp, position, valuep, value_sz, dty, indp, rlenp, rcodep, mode))
FORWARD(OCIBindByName,
        (OCIStmt * stmtp, OCIBind** bindp, OCIError* errhp, const OraText* placeholder, sb4 placeh_len,
         void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2* alenp, ub2* rcodep, ub4 maxarr_len,
         ub4* curelep, ub4 mode),
        (stmtp, bindp, errhp, placeholder, placeh_len, valuep, value_sz, dty, indp, alenp, rcodep, maxarr_len,
         curelep, mode))
FORWARD(OCILobGetLength, (OCISvcCtx * svchp, OCIError* errhp, OCILobLocator* locp, ub4* lenp),
        (svchp, errhp, locp, lenp))
FORWARD(OCILobWrite,
        (OCISvcCtx * svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset, void* bufp,
         ub4 buflen, ub1 piece, void* ctxp, OCICallbackLobWrite cbfp, ub2 csid, ub1 csfrm),
        (svchp, errhp, locp, amtp, offset, bufp, buflen, piece, ctxp, cbfp, csid, csfrm))

extern "C" __attribute__((visibility("default"))) sword
OCILobRead(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset, void* bufp,
           ub4 bufl, void* ctxp, OCICallbackLobRead cbfp, ub2 csid, ub1 csfrm) {
    static const auto real = Real<decltype(&::OCILobRead)>("OCILobRead");
    sword rc = real(svchp, errhp, locp, amtp, offset, bufp, bufl, ctxp, cbfp, csid, csfrm);
    return rc == OCI_SUCCESS && g_warnOnLastPiece ? OCI_SUCCESS_WITH_INFO : rc;
}

// While on, a LOB read's last piece answers OCI_SUCCESS_WITH_INFO.
extern "C" __attribute__((visibility("default"))) void WarningClient_WarnOnLastLobPiece(int on) {
    g_warnOnLastPiece = on != 0;
}
