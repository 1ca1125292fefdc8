// OCILobGetLength, OCILobRead, OCILobWrite.
#include "Exports.h"

#include "../CallLog.h"
#include "../LobCalls.h"
#include "../Session.h"

using namespace ociemu;

namespace {

// Resolves the handles of a LOB call and checks the session; false with the call's answer set.
bool Begin(ApiCall& call, OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, Session*& session,
           ErrorHandle*& err, LobLocator*& locator) {
    session = Lookup<Session>(svchp);
    err = Lookup<ErrorHandle>(errhp);
    locator = Lookup<LobLocator>(locp);
    if (session == nullptr || err == nullptr || locator == nullptr) {
        call.Done(OCI_INVALID_HANDLE);
        return false;
    }
    if (call.Injected(err))
        return false;
    err->Clear();
    return true;
}

} // namespace

sword OCILobGetLength(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* lenp) {
    ApiCall call("OCILobGetLength");
    return call.Shielded([&]() -> sword {
        Session* session;
        ErrorHandle* err;
        LobLocator* locator;
        if (!Begin(call, svchp, errhp, locp, session, err, locator))
            return call.Result();
        if (lenp == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        std::lock_guard<SpinLock> lock(session->Mutex());
        if (!session->CheckConnected(err))
            return call.Done(OCI_ERROR);
        return call.Done(LobGetLength(session, err, locator, lenp));
    });
}

sword OCILobRead(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset, void* bufp,
                 ub4 bufl, void* ctxp, OCICallbackLobRead cbfp, ub2 csid, ub1 csfrm) {
    ApiCall call("OCILobRead");
    return call.Shielded([&]() -> sword {
        call.Arg("amt", amtp ? static_cast<long long>(*amtp) : -1)
            .Arg("offset", offset)
            .Arg("bufl", bufl)
            .Arg("csid", csid)
            .Arg("csfrm", csfrm);
        Session* session;
        ErrorHandle* err;
        LobLocator* locator;
        if (!Begin(call, svchp, errhp, locp, session, err, locator))
            return call.Result();
        if (amtp == nullptr || bufp == nullptr)
            return call.Done(OCI_INVALID_HANDLE);
        std::lock_guard<SpinLock> lock(session->Mutex());
        if (!session->CheckConnected(err))
            return call.Done(OCI_ERROR);
        return call.Done(LobRead(session, err, locator, amtp, offset, bufp, bufl, ctxp, cbfp));
    });
}

sword OCILobWrite(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub4* amtp, ub4 offset, void* bufp,
                  ub4 buflen, ub1 piece, void* ctxp, OCICallbackLobWrite cbfp, ub2 csid, ub1 csfrm) {
    ApiCall call("OCILobWrite");
    return call.Shielded([&]() -> sword {
        call.Arg("amt", amtp ? static_cast<long long>(*amtp) : -1)
            .Arg("offset", offset)
            .Arg("buflen", buflen)
            .Arg("piece", piece)
            .Arg("csid", csid)
            .Arg("csfrm", csfrm);
        Session* session;
        ErrorHandle* err;
        LobLocator* locator;
        if (!Begin(call, svchp, errhp, locp, session, err, locator))
            return call.Result();
        if (amtp == nullptr || (bufp == nullptr && buflen > 0))
            return call.Done(OCI_INVALID_HANDLE);
        std::lock_guard<SpinLock> lock(session->Mutex());
        if (!session->CheckConnected(err))
            return call.Done(OCI_ERROR);
        return call.Done(LobWrite(session, err, locator, amtp, offset, bufp, buflen, piece, ctxp, cbfp));
    });
}
