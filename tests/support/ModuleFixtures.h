// Small helpers shared by the module tests: owning pointers that release interface objects,
// connections to the test target, the emulator's control interface, and error capture.
#pragma once

#include "ModuleHost.h"
#include "TestTarget.h"

#include "dbwrapper/CDatabase.h"
#include "dbwrapper/CSQLGenerator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

template <class T> struct ReleaseReference {
    void operator()(T* object) const {
        if (object)
            object->release();
    }
};
using DatabasePtr = std::unique_ptr<CDatabase, ReleaseReference<CDatabase>>;
using GeneratorPtr = std::unique_ptr<CSQLGenerator, ReleaseReference<CSQLGenerator>>;

// A new, unconnected connection object from CreateDatabase.
DatabasePtr NewDatabase();
// A new connection logged on to the test target (throws what Connect throws).
DatabasePtr ConnectedDatabase();
// A new generator from CreateSQLGenerator (null when the module does not export it yet).
GeneratorPtr NewGenerator();

// The emulator's control interface, looked up in the client library; null on a real client.
struct EmulatorControl {
    int (*InjectFailure)(const char* function, unsigned nth, int status, int oraCode) = nullptr;
    void (*ClearFailures)() = nullptr;
    void (*EndAllSessions)() = nullptr;
    void (*SetServerBanner)(const char* banner) = nullptr;
    int (*LiveCount)(int kind) = nullptr;
    std::size_t (*CallLog)(char* buf, std::size_t size) = nullptr;
    void (*ClearCallLog)() = nullptr;
    void (*SetLobPieceSize)(unsigned bytes) = nullptr;

    // The whole call log as text.
    std::string log() const;

    static const EmulatorControl* get();
};

// Skips the current test, saying why, when the target has no emulator control interface.
#define REQUIRE_EMULATOR_CONTROL()                                                                           \
    do {                                                                                                     \
        if (!EmulatorControl::get())                                                                         \
            GTEST_SKIP() << "needs the emulator's control interface (fault injection, call log, "            \
                            "handle counts), which a real Oracle client does not have";                      \
    } while (0)

// Text helpers for checks.
std::string Utf8(const SWCharString& text);
SWCharString Wide(const std::string& utf8);

// Runs SQL on a connection through a statement of its own (DDL and DML in tests' set-up).
void RunSql(CDatabase& db, const std::string& sql);
// Drops a table if it exists, ignoring "does not exist".
void DropTableIfExists(CDatabase& db, const std::string& table);
