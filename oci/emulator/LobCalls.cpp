#include "LobCalls.h"

#include "Session.h"
#include "SqliteErrors.h"
#include "StorageErrors.h"
#include "TextForms.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ociemu {
namespace {

std::atomic<unsigned> g_pieceSize{0};

std::string QuoteIdentifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

sword Fail(ErrorSink* err, OraError error) {
    err->Set(std::move(error));
    return OCI_ERROR;
}

bool Usable(LobLocator* locator, ErrorSink* err) {
    if (!locator->Initialized() || locator->IsNull()) {
        err->Set(Ora(22275));
        return false;
    }
    return true;
}

// The new value after writing data at 0-based position start (bytes of a BLOB, characters of a CLOB).
std::string Overwrite(const std::string& old, const std::string& data, std::size_t start, bool isClob) {
    if (!isClob) {
        std::string value = old;
        if (value.size() < start)
            value.resize(start, '\0');
        if (value.size() < start + data.size())
            value.resize(start + data.size());
        std::memcpy(&value[start], data.data(), data.size());
        return value;
    }
    std::size_t oldChars = Utf16Length(old);
    if (oldChars <= start)
        return old + std::string(start - oldChars, ' ') + data;
    std::size_t from = ByteOffsetOfChar(old, start);
    std::size_t to = ByteOffsetOfChar(old, start + Utf16Length(data));
    return old.substr(0, from) + data + old.substr(to);
}

bool StoreInRow(Session* session, LobLocator* locator, const std::string& value, OraError& error) {
    const LobOrigin& origin = locator->Origin();
    std::string sql = "UPDATE " + QuoteIdentifier(origin.table) + " SET " + QuoteIdentifier(origin.column) +
                      " = ?1 WHERE rowid = ?2";
    sqlite3* db = session->Db();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    // A value that cannot be bound (too long for one SQLite value, or no memory for its copy)
    // fails the write: the row keeps its earlier value.
    if (rc == SQLITE_OK)
        rc = locator->Kind() == SQLT_BLOB
                 ? sqlite3_bind_blob64(stmt, 1, value.data(), value.size(), SQLITE_TRANSIENT)
                 : sqlite3_bind_text64(stmt, 1, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int64(stmt, 2, origin.rowid);
    if (rc == SQLITE_TOOBIG) {
        sqlite3_finalize(stmt);
        error = Ora(22925);
        return false;
    }
    const bool began = rc == SQLITE_OK;
    if (began && !session->BeginStatement(error)) {
        sqlite3_finalize(stmt);
        return false;
    }
    if (began)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        if (!StorageError(db, rc, session->Schema(), origin.table, error))
            error = OraFromSqlite(db, rc, session->Schema(), OCI_STMT_UPDATE);
        sqlite3_finalize(stmt);
        if (began)
            session->UndoStatement(error);
        return false;
    }
    sqlite3_finalize(stmt);
    if (!session->EndStatement(origin.table, error))
        return false;
    if (sqlite3_changes(db) != 1) {
        error = Ora(22275); // the row has gone
        return false;
    }
    return true;
}

} // namespace

void SetLobPieceSize(unsigned bytes) {
    g_pieceSize.store(bytes);
}

sword LobGetLength(Session*, ErrorSink* err, LobLocator* locator, ub4* lenp) {
    if (!Usable(locator, err))
        return OCI_ERROR;
    const std::string& value = locator->Value();
    *lenp = static_cast<ub4>(locator->Kind() == SQLT_CLOB ? Utf16Length(value) : value.size());
    return OCI_SUCCESS;
}

sword LobRead(Session*, ErrorSink* err, LobLocator* locator, ub4* amtp, ub4 offset, void* bufp, ub4 bufl,
              void* ctxp, OCICallbackLobRead cbfp) {
    if (!Usable(locator, err))
        return OCI_ERROR;
    const std::string& value = locator->Value();
    const bool isClob = locator->Kind() == SQLT_CLOB;

    if (!locator->streaming) {
        if (offset == 0)
            return Fail(err, Ora(24801));
        std::size_t start =
            isClob ? (offset - 1 >= Utf16Length(value) ? value.size() : ByteOffsetOfChar(value, offset - 1))
                   : std::min<std::size_t>(offset - 1, value.size());
        if (start >= value.size()) {
            *amtp = 0;
            return OCI_NO_DATA;
        }
        std::size_t end = value.size();
        if (*amtp != 0)
            end = isClob ? ByteOffsetOfChar(value, offset - 1 + static_cast<std::size_t>(*amtp))
                         : std::min<std::size_t>(value.size(), start + *amtp);
        locator->streamPos = start;
        locator->streamEnd = end;
    }

    std::size_t limit = bufl;
    if (unsigned piece = g_pieceSize.load())
        limit = std::min<std::size_t>(limit, piece);
    ub4 total = 0;
    bool first = true;
    for (;;) {
        std::size_t pos = locator->streamPos;
        std::size_t n = std::min(limit, locator->streamEnd - pos);
        if (isClob)
            n = WholeCharacterBytes(value, pos, n);
        if (n == 0 && pos < locator->streamEnd) {
            locator->streaming = false;
            return Fail(err, Ora(24801)); // the buffer cannot take one character
        }
        std::memcpy(bufp, value.data() + pos, n);
        locator->streamPos = pos + n;
        const bool more = locator->streamPos < locator->streamEnd;
        if (cbfp == nullptr) {
            *amtp = static_cast<ub4>(n);
            locator->streaming = more;
            return more ? OCI_NEED_DATA : OCI_SUCCESS;
        }
        total += static_cast<ub4>(n);
        ub1 piece = !more ? OCI_LAST_PIECE : first ? OCI_FIRST_PIECE : OCI_NEXT_PIECE;
        first = false;
        sb4 answer = cbfp(ctxp, bufp, static_cast<ub4>(n), piece);
        if (!more || answer != OCI_CONTINUE) {
            locator->streaming = false;
            *amtp = total;
            return OCI_SUCCESS;
        }
    }
}

sword LobWrite(Session* session, ErrorSink* err, LobLocator* locator, ub4* amtp, ub4 offset, void* bufp,
               ub4 buflen, ub1 piece, void* ctxp, OCICallbackLobWrite cbfp) {
    if (!Usable(locator, err))
        return OCI_ERROR;
    const LobOrigin& origin = locator->Origin();
    if (origin.hasRow && origin.locked &&
        (origin.sessionId != session->Id() || !session->InTransaction() ||
         origin.transaction != session->TransactionNumber()))
        return Fail(err, Ora(22990));
    if (!origin.hasRow || !origin.locked)
        return Fail(err, Ora(22920));
    if (offset == 0)
        return Fail(err, Ora(24801));

    std::string data(static_cast<const char*>(bufp), buflen);
    const bool isClob = locator->Kind() == SQLT_CLOB;
    if (piece == OCI_FIRST_PIECE && cbfp != nullptr) {
        // The callback hands the next pieces until it says the last one came.
        ub1 next = OCI_NEXT_PIECE;
        while (next != OCI_LAST_PIECE) {
            ub4 len = buflen;
            if (cbfp(ctxp, bufp, &len, &next) != OCI_CONTINUE)
                break;
            data.append(static_cast<const char*>(bufp), std::min(len, buflen));
        }
    } else if (piece != OCI_ONE_PIECE) {
        // Polling: pieces gather on the locator until the last one.
        std::string& pending = locator->pendingWrite;
        if (piece == OCI_FIRST_PIECE)
            pending.clear();
        pending += data;
        if (piece != OCI_LAST_PIECE) {
            *amtp = buflen;
            return OCI_NEED_DATA;
        }
        data.swap(pending);
        pending.clear();
    } else if (*amtp != 0) {
        // One piece: the amount is bytes of a BLOB; of a CLOB it may count characters.
        if (!isClob && *amtp < data.size())
            data.resize(*amtp);
        if (isClob && *amtp < Utf16Length(data))
            data.resize(ByteOffsetOfChar(data, *amtp));
    }

    std::string value = Overwrite(locator->Value(), data, offset - 1, isClob);
    OraError error;
    if (!StoreInRow(session, locator, value, error))
        return Fail(err, error);
    locator->Value() = std::move(value);
    *amtp = static_cast<ub4>(isClob ? Utf16Length(data) : data.size());
    return OCI_SUCCESS;
}

} // namespace ociemu
