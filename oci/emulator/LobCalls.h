// The LOB calls on a locator: length, piecewise reads (polling or callback), and writes with
// Oracle's overwrite semantics and its rules on row locks and transactions.
#pragma once

#include "LobLocator.h"

namespace ociemu {

class Session;

// Caller holds session->Mutex() and has checked that the session is connected.
sword LobGetLength(Session* session, ErrorSink* err, LobLocator* locator, ub4* lenp);
sword LobRead(Session* session, ErrorSink* err, LobLocator* locator, ub4* amtp, ub4 offset, void* bufp,
              ub4 bufl, void* ctxp, OCICallbackLobRead cbfp);
sword LobWrite(Session* session, ErrorSink* err, LobLocator* locator, ub4* amtp, ub4 offset, void* bufp,
               ub4 buflen, ub1 piece, void* ctxp, OCICallbackLobWrite cbfp);

// Largest piece a read hands back (control interface); 0: as large as the buffer.
void SetLobPieceSize(unsigned bytes);

} // namespace ociemu
