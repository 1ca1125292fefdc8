// Credentials: where the password of a log-on comes from. Never the command line: a file named
// by --password-file (its first line), the environment variable DBSH_PASSWORD, or a prompt
// without echo when standard input is a terminal. The password is never printed or traced.
#pragma once

#include <string>

namespace dbsh {

inline constexpr const char* kPasswordVariable = "DBSH_PASSWORD";

// The first line of the file, without its line end. Throws StartupError.
std::string ReadPasswordFile(const std::string& path);
// Asks on the terminal of standard input with echo off. Throws StartupError when standard input
// is not a terminal or the input ends.
std::string PromptPassword(const std::string& prompt);
// The password for user by the rules above. Throws StartupError when there is none.
std::string ObtainPassword(const std::string& passwordFile, const std::string& user);

} // namespace dbsh
