// ErrorReport: runs an operation of the module and turns a failure into a report the shell can
// print: Oracle's message, its code and the type of the error family that was thrown (each
// subtype is caught by name, the most derived first).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace dbsh {

// A request the shell refuses itself (a file that cannot be read, a condition that selects no
// row). RunReportingErrors lets it pass to the command, which reports it as it is.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A command whose words do not fit its grammar; reported with the command's usage.
struct UsageError : CommandError {
    using CommandError::CommandError;
};

struct ErrorReport {
    std::string type;    // "DeadlockError", ..., "Error" for the base type
    std::string message; // Oracle's text without the line end it comes with
    std::int32_t code = 0;

    // "<message> [<type>, code <code>]"
    std::string describe() const;
};

// Runs operation; answers the report of what it threw, or nothing when it succeeded. Exceptions
// outside the error family are reported with their what() and the type "exception"; a
// CommandError is thrown on.
std::optional<ErrorReport> RunReportingErrors(const std::function<void()>& operation);

} // namespace dbsh
