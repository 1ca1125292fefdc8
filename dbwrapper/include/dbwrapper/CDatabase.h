// CDatabase: the host's handle on one database connection: log-on and off, statements,
// transactions, information about the connection and the schema of the connected user.
// Every run-time failure is thrown as the error family nested here.
//
// The order of the virtual operations is part of the contract between hosts and back-ends.
#pragma once

#include "dbwrapper/CStatementRef.h"
#include "dbwrapper/ColumnType.h"
#include "dbwrapper/Export.h"

#include "Quillon400/CRefCount.h"
#include "Quillon400/SIArray.h"
#include "Quillon400/SStringHelper.h"
#include "Quillon400/SWCharString.h"

#include <cstdint>
#include <map>
#include <vector>

class DBWRAPPER_API CDatabase : public CRefCount {
public:
    // The base of every failure a back-end reports. Thrown by value, caught by reference.
    struct DBWRAPPER_API Error {
        Error(const SWCharString& message, std::int32_t code) : m_message(message), m_code(code) {}
        SWCharString m_message;
        std::int32_t m_code; // the server's error number, a loader's code, or 0 for the layer's own
    };
    struct DBWRAPPER_API DeadlockError : Error {
        using Error::Error;
    };
    struct DBWRAPPER_API DuplicateIndexKeyError : Error {
        using Error::Error;
    };
    struct DBWRAPPER_API DatabaseDriverError : Error {
        using Error::Error;
    };
    struct DBWRAPPER_API BadDatabaseConnectionError : Error {
        using Error::Error;
    };

    // One column of a table, as the catalogue reports it.
    struct ColumnInfo {
        ColumnType m_type = CT_Invalid;
        std::int32_t m_size = 0; // bytes, or characters for CT_WideString
    };
    using ColumnMap = std::map<SWCharStringCI, ColumnInfo>; // by upper-cased column name

    // One index of a table.
    struct IndexInfo {
        std::vector<SWCharString> m_columns; // upper-cased, in key order
        bool m_unique = false;
    };
    using IndexMap = std::map<SWCharStringCI, IndexInfo>; // by upper-cased index name

    ~CDatabase() override = default;

    virtual void Connect(std::int32_t reserved, const SWCharString& database, const SWCharString& user,
                         const SWCharString& password, std::int32_t options) = 0;
    virtual void Disconnect() = 0;
    virtual CStatementRef CreateStatement() = 0;
    virtual void SetAutoCommit(bool on) = 0;
    virtual bool GetAutoCommit() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual SWCharString GetSchemaName(std::int32_t reserved) = 0;
    virtual void GetTables(const SWCharString& pattern, SIArray<SWCharString>& tables) = 0;
    virtual bool TableExists(const SWCharString& tableName, const SWCharString& columns) = 0;
    virtual std::int32_t GetLimitA() = 0;
    virtual std::int32_t GetLimitB() = 0;
    virtual std::int32_t GetLimitC() = 0;
    virtual void GetColumns(const SWCharString& tableName, const SWCharString& columnName,
                            ColumnMap& columns) = 0;
    virtual SWCharString GetUserName() = 0;
    virtual SWCharString GetServerVersion() = 0;
    // The text with every single quote doubled, so that it can stand between single quotes.
    // Defined here, so that every virtual operation is pure or inline and a host that includes
    // only these headers has the interface's type information.
    virtual SWCharString EscapeQuotes(const SWCharString& text, std::int32_t /*reserved*/) {
        SWCharString escaped(text);
        SStringHelper::replaceSubString(escaped, u"'", u"''");
        return escaped;
    }
    virtual void GetIndexes(const SWCharString& tableName, const SWCharString& indexName,
                            IndexMap& indexes) = 0;
};
