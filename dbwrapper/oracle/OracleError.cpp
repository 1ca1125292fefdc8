#include "OracleError.h"

#include "OracleXPlatWTF.h"

#include "Quillon400/Assert.h"
#include "Quillon400/Trace.h"

#include <cstring>
#include <optional>
#include <utility>

namespace {

// Stands in for Oracle's text when the client wrote none (for instance when OCIErrorGet itself
// failed or found no error record).
const char16_t* const NoErrorText = u"The Oracle client gave no error message.";

const char16_t* const ProgrammerErrorText = u"Programmer error. Check ASSERT log.";

bool IsLostConnection(std::int32_t code) {
    switch (code) {
    case 28:   // session killed
    case 31:   // session marked for kill
    case 1012: // not logged on
    case 1034: // server not available
    case 3113: // end of file on the communication channel
    case 3114: // not connected
        return true;
    default:
        return false;
    }
}

} // namespace

OracleErrorRecord ReadOracleError(void* handle, ub4 handleType) {
    sb4 errorNumber = 0;
    char text[MaxErrorTextBytes];
    text[0] = '\0';
    OracleClient::OCIErrorGet(handle, 1, nullptr, &errorNumber, reinterpret_cast<OraText*>(text),
                              MaxErrorTextBytes, handleType);

    // The client may leave the buffer unterminated: the text ends at the first zero byte or at
    // the end of the buffer, whichever comes first.
    const std::size_t length = strnlen(text, MaxErrorTextBytes);
    OracleErrorRecord error;
    error.code = errorNumber;
    if (length == 0)
        error.message = NoErrorText;
    else if (!error.message.copyFrom(text, length))
        error.message = u"?";
    return error;
}

void ThrowOracleError(const OracleErrorRecord& error) {
    if (error.code == 1)
        throw CDatabase::DuplicateIndexKeyError(error.message, error.code);
    if (error.code == 60)
        throw CDatabase::DeadlockError(error.message, error.code);
    if (error.code == 600)
        throw CDatabase::DatabaseDriverError(error.message, error.code);
    if (IsLostConnection(error.code))
        throw CDatabase::BadDatabaseConnectionError(error.message, error.code);
    throw CDatabase::Error(error.message, error.code);
}

void CheckError(OCIError* errorHandle, sword status) {
    switch (status) {
    case OCI_SUCCESS:
    case OCI_SUCCESS_WITH_INFO:
        return;
    case OCI_ERROR: {
        const OracleErrorRecord error = ReadOracleError(errorHandle, OCI_HTYPE_ERROR);
        Q_TRACE(0, "Oracle error found:  ErrorMessage(%1), ErrorCode(%2)", STraceParameter(error.message),
                STraceParameter(error.code));
        ThrowOracleError(error);
    }
    case OCI_INVALID_HANDLE:
        Q_ASSERT_MSG(0, u"Programmer error: OCI_INVALID_HANDLE");
        throw CDatabase::Error(ProgrammerErrorText, 0);
    default:
        Q_ASSERT_MSG(
            0, STraceHelper(u"Programmer error: Unknown Oracle error code: %1", STraceParameter(status)));
        throw CDatabase::Error(ProgrammerErrorText, 0);
    }
}

namespace {

const char16_t* const OutOfMemoryText = u"Out of memory error!";

thread_local std::optional<CDatabase::Error> t_outOfMemoryError;

} // namespace

void KeepOutOfMemoryErrorAtHand() noexcept {
    if (t_outOfMemoryError)
        return;
    try {
        t_outOfMemoryError.emplace(OutOfMemoryText, 0);
    } catch (...) {
        // Without memory now, the error is made when it is thrown, if it can be.
    }
}

void ThrowOutOfMemory() {
    if (t_outOfMemoryError) {
        // Moved into the exception: its text changes hands without being copied.
        CDatabase::Error error = std::move(*t_outOfMemoryError);
        t_outOfMemoryError.reset();
        throw error;
    }
    throw CDatabase::Error(OutOfMemoryText, 0);
}
