// The databases the shell's tests run it on: the demo database in a data folder of the test's
// own (made on first use by the shell itself), or a fresh emulator database file with an
// account whose password is in a file.
#pragma once

#include "ShellRunner.h"

#include <unistd.h>

#include <string>
#include <vector>

// A data folder for XDG_DATA_HOME; the demo database appears in <path>/dbsh.
struct DemoHome {
    ScratchFolder folder;
    std::map<std::string, std::string> environment() const { return {{"XDG_DATA_HOME", folder.path()}}; }
    std::string demoFolder() const { return folder.path() + "/dbsh"; }
};

// A new emulator database file and its account (made by the first log-on).
struct FreshDatabase {
    ScratchFolder folder;
    std::string password = "pw-" + std::to_string(::getpid()) + "-fresh";
    FreshDatabase() { WriteWholeFile(passwordFile(), password + "\n"); }
    std::string file() const { return folder.file("fresh.sqlite"); }
    std::string passwordFile() const { return folder.file("password"); }
    // Arguments that log on to it.
    std::vector<std::string> logon() const {
        return {"--user", "TESTER", "--password-file", passwordFile(), file()};
    }
    std::map<std::string, std::string> environment() const { return {{"XDG_DATA_HOME", folder.path()}}; }
};
