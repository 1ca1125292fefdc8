// The database the module tests run against. By default it is the emulator built beside the
// tests, on a fresh database file per process; when DBW_TEST_CLIENT and DBW_TEST_CONNECT are set it
// is that Oracle client and that connect identifier, with DBW_TEST_USER and the password from the
// file named by DBW_TEST_PASSWORD_FILE or from DBW_TEST_PASSWORD. The password is never printed.
#pragma once

#include "Quillon400/SWCharString.h"

#include <string>

struct TestTarget {
    std::string clientLibrary; // path or file name given to dlopen
    SWCharString connectIdentifier;
    SWCharString user;
    SWCharString password;
    bool isEmulator = true; // the control interface (faults, call log, counts) exists

    static const TestTarget& current();
};

// A fresh, empty emulator database file in a folder of its own; the folder is removed at exit.
// Each call gives a new file, for tests that need a database of their own.
SWCharString FreshEmulatorDatabase();

// A table name that cannot collide with a user's: DBWT_<tag>_<random>, upper case.
std::string UniqueTableName(const std::string& tag);
