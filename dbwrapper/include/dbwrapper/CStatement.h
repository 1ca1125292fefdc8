// CStatement: one SQL statement of one connection. It prepares and executes SQL text, fetches
// result rows one at a time with typed access to their columns, and takes parameter values for
// placeholders. Column and parameter positions count from 1. Getters and setters never throw
// for a bad position, a wrong kind or SQL NULL; every other failure is a CDatabase::Error.
//
// The order of the virtual operations is part of the contract between hosts and back-ends.
#pragma once

#include "dbwrapper/ColumnType.h"
#include "dbwrapper/Export.h"

#include "Quillon400/CRefCount.h"
#include "Quillon400/SAnsiString.h"
#include "Quillon400/SDateTime.h"
#include "Quillon400/SIArray.h"
#include "Quillon400/SSimpleBuffer.h"
#include "Quillon400/SWCharString.h"

#include <cstdint>

class DBWRAPPER_API CStatement : public CRefCount {
public:
    ~CStatement() override = default;

    virtual void Prepare(const SWCharString& sql) = 0;
    virtual void Execute() = 0;
    virtual void ExecuteDirect(const SWCharString& sql) = 0;
    virtual void ExecuteDirectAll(const SIArray<SWCharString>& sqls) = 0;
    virtual std::uint32_t DefineColumns() = 0;
    virtual bool FetchNext() = 0;
    virtual bool GetString(std::uint16_t column, SWCharString& out) = 0;
    virtual bool GetString(std::uint16_t column, SAsciiString& out) = 0;
    virtual bool GetNumber(std::uint16_t column, std::int32_t& out) = 0;
    virtual bool GetNumber(std::uint16_t column, double& out) = 0;
    virtual bool GetDateTime(std::uint16_t column, SDateTime& out) = 0;
    virtual bool GetBlob(std::uint16_t column, SSimpleBuffer& out) = 0;
    virtual bool GetClob(std::uint16_t column, SWCharString& out) = 0;
    virtual std::uint32_t GetRowCount() = 0;
    virtual void PredefineRow(std::uint16_t numCols) = 0;
    virtual void BindParameter(std::uint16_t position, ColumnType type, std::uint32_t size) = 0;
    virtual void SetString(std::uint16_t position, const SWCharString& value, bool isNull) = 0;
    virtual void SetString(std::uint16_t position, const SSimpleBuffer& value, bool isNull) = 0;
    virtual void SetNumber(std::uint16_t position, std::int32_t value, bool isNull) = 0;
    virtual void SetNumber(std::uint16_t position, double value, bool isNull) = 0;
    virtual void SetDateTime(std::uint16_t position, const SDateTime& value, bool isNull) = 0;
    virtual void SetBlob(std::uint16_t position, const SSimpleBuffer& data) = 0;
    virtual void SetClob(std::uint16_t position, const SWCharString& text) = 0;
    virtual bool QueryFlag() = 0;
    virtual bool QueryDefaultFlag() { return false; }
};
