/*
 * Turns a caught exception into one "error" line. Both reporters let startErrorLine write the
 * shared fields, add what their exception type offers, and pass the finished text to the sink.
 * They run inside the catch handlers of ForwardReportingErrors, so nothing may escape them before
 * the original exception is rethrown.
 */
#include "ErrorReporting.h"

#include "TraceEvent.h"

namespace {

// Absent parts are left out, not written as 0 or null: a context holding just an operation gives
// only the operation and type fields after the start.
JsonLine startErrorLine(const ErrorContext& where, const char* type) {
    JsonLine line = StartEvent("error");
    if (where.connection)
        line.number("connection", where.connection);
    if (where.statement)
        line.number("statement", where.statement);
    line.text("operation", where.operation);
    if (where.database)
        line.text("database", *where.database);
    if (where.user)
        line.text("user", *where.user);
    line.text("type", type);
    return line;
}

} // namespace

void ReportDatabaseError(TraceSink& sink, const ErrorContext& where, const char* type,
                         const CDatabase::Error& error) noexcept {
    try {
        JsonLine line = startErrorLine(where, type);
        line.number("code", error.m_code).text("message", error.m_message);
        sink.write(line.finish());
    } catch (...) {
        // Out of memory while describing the error: the host's exception matters more.
    }
}

// A std::exception carries no database code, so this line has a message but no code field.
void ReportForeignException(TraceSink& sink, const ErrorContext& where,
                            const std::exception& error) noexcept {
    try {
        JsonLine line = startErrorLine(where, "std::exception");
        line.text("message", error.what());
        sink.write(line.finish());
    } catch (...) {
    }
}
