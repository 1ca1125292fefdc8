#include "OracleXPlatWTF.h"

#include "dbwrapper/CDatabase.h"

#include "Quillon400/Assert.h"
#include "Quillon400/CSharedLibrary.h"
#include "Quillon400/Trace.h"

namespace OracleClient {
#define ORACLE_CLIENT_DEFINE_ENTRY(name) decltype(&::name) name = nullptr;
ORACLE_CLIENT_FUNCTIONS(ORACLE_CLIENT_DEFINE_ENTRY)
#undef ORACLE_CLIENT_DEFINE_ENTRY
} // namespace OracleClient

namespace {

// Each entry is stored as soon as it is found, so a name missing half-way leaves the entries
// before it replaced and the ones after it untouched.
void LookUpEveryEntry(CSharedLibrary& library) {
#define ORACLE_CLIENT_LOOK_UP_ENTRY(name)                                                                    \
    OracleClient::name = reinterpret_cast<decltype(&::name)>(library.GetFunction(#name, true));
    ORACLE_CLIENT_FUNCTIONS(ORACLE_CLIENT_LOOK_UP_ENTRY)
#undef ORACLE_CLIENT_LOOK_UP_ENTRY
}

} // namespace

void LoadOracleClientLibrary() {
    Q_TRACE(0, "Loading Oracle libclntsh client library.");
    try {
        // The library stays loaded when this object goes, so the entries stay valid.
        CSharedLibrary library;
        library.LoadLibraryW(u"oci", 1, false);
        LookUpEveryEntry(library);
    } catch (const CSharedLibraryException& e) {
        Q_TRACE(0, "Could not load liboracle library because: %1, %2", STraceParameter(e.getMessage()),
                STraceParameter(e.getCode()));
        throw CDatabase::Error(e.getMessage(), e.getCode());
    } catch (...) {
        Q_ASSERT(0);
        throw CDatabase::Error(u"Unknown error occurred while loading Oracle client libraries", 0);
    }
}

bool IsOracleClientLoaded() {
    bool loaded = true;
#define ORACLE_CLIENT_CHECK_ENTRY(name) loaded = loaded && OracleClient::name != nullptr;
    ORACLE_CLIENT_FUNCTIONS(ORACLE_CLIENT_CHECK_ENTRY)
#undef ORACLE_CLIENT_CHECK_ENTRY
    return loaded;
}

void RequireOracleClient() {
    if (!IsOracleClientLoaded())
        throw CDatabase::Error(u"The Oracle client library is not loaded: InitializeDBEnvironment must "
                               u"succeed before a connection reaches the client.",
                               0);
}
