// The two C functions that the module looks up in the wrapping library. Each takes an object with
// its one reference and answers the proxy that now holds it; null in gives null out, and when no
// proxy can be made the object is released and the answer is null. No exception leaves them.
#include "DatabaseProxy.h"
#include "GeneratorProxy.h"
#include "TraceSink.h"

#include "dbwrapper/Exports.h"

#include <type_traits>

#define DBWRAPPERWRAPPER_EXPORT extern "C" __attribute__((visibility("default")))

DBWRAPPERWRAPPER_EXPORT CDatabase* CreateDatabase(CDatabase* database) {
    if (!database)
        return nullptr;
    try {
        return new DatabaseProxy(database, TraceSink::active());
    } catch (...) {
        database->release();
        return nullptr;
    }
}

DBWRAPPERWRAPPER_EXPORT CSQLGenerator* CreateSQLGenerator(CSQLGenerator* generator) {
    if (!generator)
        return nullptr;
    try {
        return new GeneratorProxy(generator, TraceSink::active());
    } catch (...) {
        generator->release();
        return nullptr;
    }
}

// The signatures the module expects of the two functions.
static_assert(std::is_same_v<decltype(&CreateDatabase), WrapDatabaseFn>);
static_assert(std::is_same_v<decltype(&CreateSQLGenerator), WrapSQLGeneratorFn>);
