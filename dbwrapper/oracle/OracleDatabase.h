// COracleDatabase: one Oracle connection over one OCI environment, one error handle and one
// service context. Its statements use these three handles for every call and share its error
// handle, so a connection and its statements are used by one thread at a time.
#pragma once

#include "dbwrapper/CDatabase.h"

#include <oci.h>

class COracleDatabase : public CDatabase {
public:
    COracleDatabase() = default;
    ~COracleDatabase() override;

    void Connect(std::int32_t reserved, const SWCharString& database, const SWCharString& user,
                 const SWCharString& password, std::int32_t options) override;
    void Disconnect() override;
    CStatementRef CreateStatement() override;
    void SetAutoCommit(bool on) override;
    bool GetAutoCommit() override;
    void Commit() override;
    void Rollback() override;
    SWCharString GetSchemaName(std::int32_t reserved) override;
    void GetTables(const SWCharString& pattern, SIArray<SWCharString>& tables) override;
    bool TableExists(const SWCharString& tableName, const SWCharString& columns) override;
    std::int32_t GetLimitA() override;
    std::int32_t GetLimitB() override;
    std::int32_t GetLimitC() override;
    void GetColumns(const SWCharString& tableName, const SWCharString& columnName,
                    ColumnMap& columns) override;
    SWCharString GetUserName() override;
    SWCharString GetServerVersion() override;
    void GetIndexes(const SWCharString& tableName, const SWCharString& indexName, IndexMap& indexes) override;

    // CheckError with this connection's error handle.
    void CheckError(sword status);

    // Read directly by the connection's statements.
    OCIEnv* m_hpEnvironment = nullptr;
    OCISvcCtx* m_hpServiceContext = nullptr;
    OCIError* m_hpError = nullptr;

private:
    bool m_autoCommit = true;
    SWCharString m_userName;
};
