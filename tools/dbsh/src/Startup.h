// Startup: what the shell does before it takes input, in the order every host does it: load
// the Oracle client, load and initialise the module (through the wrapping library when asked),
// find or create the demo database when no connect identifier is given, obtain the password,
// and log on. Each step says what went wrong when it fails.
#pragma once

#include "ClientLoader.h"
#include "ModuleLoader.h"
#include "Options.h"

#include <cstdio>
#include <memory>
#include <string>

namespace dbsh {

struct Connection {
    LoadedClient client;
    std::unique_ptr<Module> module;
    DatabaseHandle database; // released before the module, which is never unloaded anyway
    GeneratorHandle generator;
    std::string target; // "the demo database <file>" or the connect identifier
    std::string user;
};

// Progress and the client line go to info. Throws StartupError.
Connection Start(const Options& options, std::FILE* info);

// \connect: logs on to another database with the same client and module. On success the new
// connection replaces the old one (which is disconnected); on failure the old one stays. Throws
// StartupError.
void Reconnect(Connection& connection, const std::string& connect, const std::string& user,
               const std::string& passwordFile);

} // namespace dbsh
