// OCILogon, OCILogoff, OCITransCommit, OCITransRollback, OCIServerVersion.
#include "Exports.h"

#include "../CallLog.h"
#include "../ServerBanner.h"
#include "../Session.h"

#include <cstring>
#include <string>

using namespace ociemu;

namespace {

std::string Text(const OraText* p, ub4 len) {
    return p ? std::string(reinterpret_cast<const char*>(p), len) : std::string();
}

sword EndTransaction(ApiCall& call, OCISvcCtx* svchp, OCIError* errhp, bool commit) {
    Session* session = Lookup<Session>(svchp);
    ErrorHandle* err = Lookup<ErrorHandle>(errhp);
    if (session == nullptr || err == nullptr)
        return call.Done(OCI_INVALID_HANDLE);
    if (call.Injected(err))
        return call.Result();
    err->Clear();
    std::lock_guard<SpinLock> lock(session->Mutex());
    if (!session->CheckConnected(err))
        return call.Done(OCI_ERROR);
    OraError error;
    bool ok = commit ? session->Commit(error) : session->Rollback(error);
    if (!ok) {
        err->Set(error);
        return call.Done(OCI_ERROR);
    }
    return call.Done(OCI_SUCCESS);
}

} // namespace

sword OCILogon(OCIEnv* envhp, OCIError* errhp, OCISvcCtx** svchp, const OraText* username, ub4 uname_len,
               const OraText* password, ub4 passwd_len, const OraText* dbname, ub4 dbname_len) {
    ApiCall call("OCILogon");
    return call.Shielded([&]() -> sword {
        call.Arg("uname_len", uname_len).Arg("passwd_len", passwd_len).Arg("dbname_len", dbname_len);
        Environment* env = Lookup<Environment>(envhp);
        ErrorHandle* err = Lookup<ErrorHandle>(errhp);
        if (env == nullptr || err == nullptr || svchp == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(err))
            return call.Result();
        err->Clear();
        OraError error;
        Session* session = Session::LogOn(env, Text(username, uname_len), Text(password, passwd_len),
                                          Text(dbname, dbname_len), error);
        if (session == nullptr) {
            err->Set(error);
            return call.Done(OCI_ERROR);
        }
        env->Adopt(session);
        *svchp = reinterpret_cast<OCISvcCtx*>(static_cast<Handle*>(session));
        return call.Done(OCI_SUCCESS);
    });
}

sword OCILogoff(OCISvcCtx* svchp, OCIError* errhp) {
    ApiCall call("OCILogoff");
    return call.Shielded([&]() -> sword {
        Session* session = Lookup<Session>(svchp);
        ErrorHandle* err = Lookup<ErrorHandle>(errhp);
        if (session == nullptr || err == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(err))
            return call.Result();
        err->Clear();
        sword rc = OCI_SUCCESS;
        {
            std::lock_guard<SpinLock> lock(session->Mutex());
            if (!session->CheckConnected(err)) {
                rc = OCI_ERROR;
            } else {
                // A normal end of session commits what is open, as Oracle's does.
                OraError error;
                if (!session->Commit(error)) {
                    err->Set(error);
                    rc = OCI_ERROR;
                }
            }
        }
        // The session and its handle go in every case.
        FreeChild(session);
        return call.Done(rc);
    });
}

sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4 flags) {
    ApiCall call("OCITransCommit");
    return call.Shielded([&]() -> sword {
        call.Arg("flags", flags);
        return EndTransaction(call, svchp, errhp, true);
    });
}

sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4 flags) {
    ApiCall call("OCITransRollback");
    return call.Shielded([&]() -> sword {
        call.Arg("flags", flags);
        return EndTransaction(call, svchp, errhp, false);
    });
}

sword OCIServerVersion(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype) {
    ApiCall call("OCIServerVersion");
    return call.Shielded([&]() -> sword {
        call.Arg("bufsz", bufsz).Arg("hndltype", hndltype);
        Session* session = hndltype == OCI_HTYPE_SVCCTX ? Lookup<Session>(hndlp) : nullptr;
        ErrorHandle* err = Lookup<ErrorHandle>(errhp);
        if (session == nullptr || err == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        if (call.Injected(err))
            return call.Result();
        err->Clear();
        {
            std::lock_guard<SpinLock> lock(session->Mutex());
            if (!session->CheckConnected(err))
                return call.Done(OCI_ERROR);
        }
        std::string banner = ServerBanner();
        if (bufp != nullptr && bufsz > 0) {
            std::size_t n = std::min<std::size_t>(banner.size(), bufsz - 1);
            std::memcpy(bufp, banner.data(), n);
            bufp[n] = '\0';
        }
        return call.Done(OCI_SUCCESS);
    });
}
