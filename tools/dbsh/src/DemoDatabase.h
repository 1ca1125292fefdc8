// DemoDatabase: the embedded default. Without a connect identifier the shell opens the demo
// database, an emulator database file in the user's data folder, and creates it on first use
// with the sample schema. Its account's password is made at random then and kept in a file of
// mode 0600 beside the database ("demo.password"), which is read like a --password-file; no
// password is written in the program.
#pragma once

#include "ModuleLoader.h"

#include <string>

namespace dbsh {

struct DemoLogon {
    std::string database; // the connect identifier: the database file
    std::string user;
    std::string passwordFile;
    bool created = false; // made by this call
};

inline constexpr const char* kDemoUser = "DEMO";

// Finds the demo database in dataDirectory, creating it (through module) when it does not exist.
// Two shells starting at once do not both create it. Throws StartupError.
DemoLogon PrepareDemoDatabase(Module& module, const std::string& dataDirectory);

// A password of 24 random letters and digits from the system's random source.
std::string RandomPassword();

} // namespace dbsh
