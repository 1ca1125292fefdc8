// The Oracle errors the emulator reports: one table of numbers and Oracle's texts, and the error
// record that error and environment handles carry. Texts read as Oracle's do: "ORA-NNNNN: " and
// the message, then a line end.
#pragma once

#include <initializer_list>
#include <string>

namespace ociemu {

struct OraError {
    int code = 0;
    std::string text; // "ORA-00942: table or view does not exist\n"
};

// Oracle's error for code; "%s" slots of the message are filled from args in order (an unknown
// code gets Oracle's "Message NNNNN not found" text).
OraError Ora(int code, std::initializer_list<std::string> args = {});

// An error whose message (without prefix and line end) is already known.
OraError OraWithMessage(int code, const std::string& message);

// Oracle's message for code as the table holds it ("%s" slots unfilled), nullptr for a code
// the table lacks.
const char* OraMessageText(int code);
// The message with its "%s" slots filled from args in order, without prefix and line end.
std::string OraMessageFilled(int code, std::initializer_list<std::string> args = {});

// Oracle's way of quoting a possibly qualified name in messages: A.B -> "A"."B".
std::string QuoteQualified(const std::string& name);

} // namespace ociemu
