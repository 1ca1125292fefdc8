// ErrorReporting: runs one forwarded operation and, when it throws, writes an "error" line
// naming the operation and the error's type, code and message before the exception goes on,
// unchanged, to the host. Without a sink it only runs the operation.
#pragma once

#include "TraceSink.h"

#include "dbwrapper/CDatabase.h"

#include <cstdint>
#include <exception>

// Where an error happened: the operation, and the ids of its connection and statement (0: none).
// A failed log-on also names its connect identifier and user (never the password).
struct ErrorContext {
    const char* operation;
    std::int64_t connection = 0;
    std::int64_t statement = 0;
    const SWCharString* database = nullptr;
    const SWCharString* user = nullptr;
};

// Both write nothing and throw nothing when they cannot write.
void ReportDatabaseError(TraceSink& sink, const ErrorContext& where, const char* type,
                         const CDatabase::Error& error) noexcept;
void ReportForeignException(TraceSink& sink, const ErrorContext& where, const std::exception& error) noexcept;

template <class Operation>
auto ForwardReportingErrors(TraceSink* sink, const ErrorContext& where, Operation&& operation)
    -> decltype(operation()) {
    // The most derived types come first: a handler for the base would take every one of them.
    try {
        return operation();
    } catch (const CDatabase::DeadlockError& e) {
        if (sink)
            ReportDatabaseError(*sink, where, "DeadlockError", e);
        throw;
    } catch (const CDatabase::DuplicateIndexKeyError& e) {
        if (sink)
            ReportDatabaseError(*sink, where, "DuplicateIndexKeyError", e);
        throw;
    } catch (const CDatabase::DatabaseDriverError& e) {
        if (sink)
            ReportDatabaseError(*sink, where, "DatabaseDriverError", e);
        throw;
    } catch (const CDatabase::BadDatabaseConnectionError& e) {
        if (sink)
            ReportDatabaseError(*sink, where, "BadDatabaseConnectionError", e);
        throw;
    } catch (const CDatabase::Error& e) {
        if (sink)
            ReportDatabaseError(*sink, where, "Error", e);
        throw;
    } catch (const std::exception& e) {
        if (sink)
            ReportForeignException(*sink, where, e);
        throw;
    }
}
