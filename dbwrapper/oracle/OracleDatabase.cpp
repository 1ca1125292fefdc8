#include "OracleDatabase.h"

#include "OracleError.h"
#include "OracleStatement.h"
#include "OracleXPlatWTF.h"
#include "WrapperLoader.h"

#include "Quillon400/SAnsiString.h"
#include "Quillon400/Trace.h"

#include <cstring>
#include <exception>
#include <new>

namespace {

// Bytes of the buffer into which the server's version banner is read.
constexpr ub4 MaxVersionTextBytes = 256;

// The client-codeset form of a log-on text. A text that is not valid Unicode is refused,
// naming which one it is (never the text): converted with a stand-in character it would log on
// as another password, or name another database.
SAnsiString LogonText(const SWCharString& text, const char16_t* what) {
    SAnsiString narrow;
    if (!narrow.copyFrom(text)) {
        SWCharString message(u"The ");
        message << what << u" is not valid Unicode; the log-on was not attempted.";
        throw CDatabase::Error(message, 0);
    }
    return narrow;
}

const OraText* AsOraText(const SAnsiString& text) {
    return reinterpret_cast<const OraText*>(text.c_str());
}

void TraceCloseError(const CDatabase::Error& e) {
    Q_TRACE(0, "Error occurred while closing connection: %1, %2", STraceParameter(e.m_message),
            STraceParameter(e.m_code));
}

} // namespace

COracleDatabase::~COracleDatabase() {
    try {
        Disconnect();
    } catch (const CDatabase::Error& e) {
        try {
            TraceCloseError(e);
        } catch (...) {
        }
    } catch (...) {
        // Nothing leaves a destructor.
    }
}

void COracleDatabase::CheckError(sword status) {
    ::CheckError(m_hpError, status);
}

void COracleDatabase::Connect(std::int32_t, const SWCharString& database, const SWCharString& user,
                              const SWCharString& password, std::int32_t) {
    RequireOracleClient();
    const SAnsiString userText = LogonText(user, u"user name");
    const SAnsiString passwordText = LogonText(password, u"password");
    const SAnsiString databaseText = LogonText(database, u"connect identifier");

    // A second Connect (also after a failed log-on) first gives up the handles it holds. The
    // earlier session is abandoned either way, so a failure to end it does not stop the new one.
    if (m_hpServiceContext || m_hpError || m_hpEnvironment) {
        try {
            Disconnect();
        } catch (const CDatabase::Error& e) {
            TraceCloseError(e);
        }
    }

    if (OracleClient::OCIEnvCreate(&m_hpEnvironment, OCI_THREADED | OCI_NO_MUTEX, nullptr, nullptr, nullptr,
                                   nullptr, 0, nullptr) == OCI_ERROR) {
        const OracleErrorRecord error = ReadOracleError(m_hpEnvironment, OCI_HTYPE_ENV);
        throw CDatabase::Error(error.message, error.code);
    }
    // Not examined: without an error handle the log-on below fails through CheckError.
    OracleClient::OCIHandleAlloc(m_hpEnvironment, reinterpret_cast<void**>(&m_hpError), OCI_HTYPE_ERROR, 0,
                                 nullptr);
    CheckError(OracleClient::OCILogon(m_hpEnvironment, m_hpError, &m_hpServiceContext, AsOraText(userText),
                                      static_cast<ub4>(userText.getNChars()), AsOraText(passwordText),
                                      static_cast<ub4>(passwordText.getNChars()), AsOraText(databaseText),
                                      static_cast<ub4>(databaseText.getNChars())));
    m_userName = user;
}

void COracleDatabase::Disconnect() {
    // A failed log-off is translated at once, while the error handle that holds its error still
    // exists, and thrown after every handle is freed.
    std::exception_ptr logoffError;
    if (m_hpServiceContext) {
        const sword status = OracleClient::OCILogoff(m_hpServiceContext, m_hpError);
        m_hpServiceContext = nullptr;
        try {
            CheckError(status);
        } catch (...) {
            logoffError = std::current_exception();
        }
    }
    if (m_hpError) {
        OracleClient::OCIHandleFree(m_hpError, OCI_HTYPE_ERROR);
        m_hpError = nullptr;
    }
    if (m_hpEnvironment) {
        OracleClient::OCIHandleFree(m_hpEnvironment, OCI_HTYPE_ENV);
        m_hpEnvironment = nullptr;
    }
    if (logoffError)
        std::rethrow_exception(logoffError);
}

CStatementRef COracleDatabase::CreateStatement() {
    RequireOracleClient();
    try {
        return CStatementRef(new COracleStatement(this));
    } catch (const std::bad_alloc&) {
        return CStatementRef();
    }
}

void COracleDatabase::SetAutoCommit(bool on) {
    m_autoCommit = on;
}

bool COracleDatabase::GetAutoCommit() {
    return m_autoCommit;
}

void COracleDatabase::Commit() {
    RequireOracleClient();
    CheckError(OracleClient::OCITransCommit(m_hpServiceContext, m_hpError, OCI_DEFAULT));
    SetAutoCommit(true);
}

void COracleDatabase::Rollback() {
    RequireOracleClient();
    CheckError(OracleClient::OCITransRollback(m_hpServiceContext, m_hpError, OCI_DEFAULT));
    SetAutoCommit(true);
}

SWCharString COracleDatabase::GetSchemaName(std::int32_t) {
    return GetUserName();
}

std::int32_t COracleDatabase::GetLimitA() {
    return 30;
}

std::int32_t COracleDatabase::GetLimitB() {
    return 30;
}

std::int32_t COracleDatabase::GetLimitC() {
    return 30;
}

SWCharString COracleDatabase::GetUserName() {
    return m_userName;
}

SWCharString COracleDatabase::GetServerVersion() {
    RequireOracleClient();
    char banner[MaxVersionTextBytes];
    banner[0] = '\0';
    CheckError(OracleClient::OCIServerVersion(m_hpServiceContext, m_hpError,
                                              reinterpret_cast<OraText*>(banner), MaxVersionTextBytes,
                                              OCI_HTYPE_SVCCTX));
    SWCharString version;
    if (!version.copyFrom(banner, strnlen(banner, MaxVersionTextBytes)))
        version = u"?";
    return version;
}

namespace {

// A new connection object holding one reference for the caller; null when memory runs out. The
// wrapping export calls this rather than the export itself, which another library in the process
// could interpose.
CDatabase* NewOracleDatabase() noexcept {
    try {
        return new COracleDatabase();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) CDatabase* CreateDatabase() {
    return NewOracleDatabase();
}

extern "C" __attribute__((visibility("default"))) CDatabase* CreateDatabaseWrapper() {
    try {
        CDatabase* database = NewOracleDatabase();
        if (!database)
            return nullptr;
        return WrapDatabase(database);
    } catch (...) {
        return nullptr;
    }
}
