// The Oracle client function table: the module's only road to OCI. It is filled from the client
// library, loaded at run time under the base name "oci", by LoadOracleClientLibrary, and only
// read afterwards. Each entry is named after its function and typed with its signature.
#pragma once

#include <oci.h>

// The 22 functions, in the order in which they are looked up.
#define ORACLE_CLIENT_FUNCTIONS(X)                                                                           \
    X(OCIEnvCreate)                                                                                          \
    X(OCIErrorGet)                                                                                           \
    X(OCIHandleAlloc)                                                                                        \
    X(OCIHandleFree)                                                                                         \
    X(OCILogon)                                                                                              \
    X(OCILogoff)                                                                                             \
    X(OCITransCommit)                                                                                        \
    X(OCITransRollback)                                                                                      \
    X(OCIServerVersion)                                                                                      \
    X(OCIDescriptorFree)                                                                                     \
    X(OCIDescriptorAlloc)                                                                                    \
    X(OCIAttrGet)                                                                                            \
    X(OCIAttrSet)                                                                                            \
    X(OCIParamGet)                                                                                           \
    X(OCIStmtPrepare)                                                                                        \
    X(OCIStmtExecute)                                                                                        \
    X(OCIStmtFetch)                                                                                          \
    X(OCIDefineByPos)                                                                                        \
    X(OCIBindByName)                                                                                         \
    X(OCILobGetLength)                                                                                       \
    X(OCILobRead)                                                                                            \
    X(OCILobWrite)

// Calls go through OracleClient::OCIStmtExecute(...) and so on.
namespace OracleClient {
#define ORACLE_CLIENT_DECLARE_ENTRY(name) extern decltype(&::name) name;
ORACLE_CLIENT_FUNCTIONS(ORACLE_CLIENT_DECLARE_ENTRY)
#undef ORACLE_CLIENT_DECLARE_ENTRY
} // namespace OracleClient

// Loads the client library and replaces all 22 entries. Throws CDatabase::Error on failure; the
// entries looked up before a missing name keep their new values, the rest what they held.
void LoadOracleClientLibrary();

// Whether every entry has been filled by a load.
bool IsOracleClientLoaded();

// Throws a plain CDatabase::Error when the table is not filled, so that no entry is called
// before InitializeDBEnvironment has loaded the client.
void RequireOracleClient();
