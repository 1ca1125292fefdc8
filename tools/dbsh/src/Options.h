// Options: the command line of the shell.
//
//   dbsh [OPTIONS] [CONNECT]
//
// CONNECT is the Oracle connect identifier (a net service name or an Easy Connect string; on
// the emulator, a database file). Without it the shell opens the demo database.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dbsh {

struct ScriptInput {
    enum Kind { File, Text };
    Kind kind = File;
    std::string value;
};

struct Options {
    std::string connect;
    std::string user;
    std::string passwordFile;
    std::string client;
    std::string module;
    bool wrap = false;
    std::string wrapTrace; // --wrap=FILE: where the wrapping library writes its lines
    bool csv = false;
    bool stopOnError = false;
    bool trace = false;
    bool help = false;
    bool version = false;
    std::vector<ScriptInput> scripts; // -f and -c in the order given
};

struct OptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// argv without the program name; throws OptionError.
Options ParseOptions(const std::vector<std::string>& arguments);
std::string UsageText();
// "dbsh <version>", the version of the project the shell was built with.
std::string VersionText();

} // namespace dbsh
