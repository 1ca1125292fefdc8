#include "ErrorReport.h"

#include "Text.h"

#include "dbwrapper/CDatabase.h"

#include <exception>

namespace dbsh {

namespace {

ErrorReport reportOf(const char* type, const CDatabase::Error& error) {
    ErrorReport report;
    report.type = type;
    report.message = Utf8(error.m_message);
    while (!report.message.empty() && (report.message.back() == '\n' || report.message.back() == '\r'))
        report.message.pop_back();
    report.code = error.m_code;
    return report;
}

} // namespace

std::string ErrorReport::describe() const {
    return message + " [" + type + ", code " + std::to_string(code) + "]";
}

std::optional<ErrorReport> RunReportingErrors(const std::function<void()>& operation) {
    try {
        operation();
        return std::nullopt;
    } catch (const CDatabase::DeadlockError& e) {
        return reportOf("DeadlockError", e);
    } catch (const CDatabase::DuplicateIndexKeyError& e) {
        return reportOf("DuplicateIndexKeyError", e);
    } catch (const CDatabase::DatabaseDriverError& e) {
        return reportOf("DatabaseDriverError", e);
    } catch (const CDatabase::BadDatabaseConnectionError& e) {
        return reportOf("BadDatabaseConnectionError", e);
    } catch (const CDatabase::Error& e) {
        return reportOf("Error", e);
    } catch (const CommandError&) {
        throw;
    } catch (const std::exception& e) {
        ErrorReport report;
        report.type = "exception";
        report.message = e.what();
        return report;
    }
}

} // namespace dbsh
