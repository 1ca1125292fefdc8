// COracleStatement: one SQL statement of an Oracle connection over one OCI statement handle.
// It prepares and executes SQL text, describes a query's select list into typed result buffers
// that each fetch refills, binds parameter buffers to the placeholders :1, :2, ... and reads and
// writes BLOB and CLOB values through LOB locators. The statement keeps a plain pointer to its
// connection and uses the connection's environment, service-context and error handles; the
// connection outlives its statements.
#pragma once

#include "dbwrapper/CStatement.h"

#include "Quillon400/SAnsiString.h"
#include "Quillon400/SSimpleBuffer.h"

#include <oci.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class COracleDatabase;

class COracleStatement : public CStatement {
public:
    // Bytes reserved per character of the client codeset, for character-sized string buffers
    // and CLOB reads.
    static constexpr std::uint16_t MaxBytesPerChar = 4;

    // The typed data area of one result column or one bound parameter. It owns its data area
    // and its LOB locator exclusively, so it cannot be copied. A move hands both over; the row
    // is only ever emptied whole and refilled with empty buffers, so no buffer moves while a
    // bind or define of the statement points into it.
    struct ValueBuffer {
        std::uint16_t m_dataType = 0;             // OCI external type code; 0 while it has no kind
        std::uint32_t m_size = 0;                 // bytes of the data area
        std::unique_ptr<unsigned char[]> m_pData; // the data area; null until SetDataType
        std::int16_t m_indicator = 0;             // OCI null indicator: -1 SQL NULL, 0 a value
        SAsciiString m_bindName;                  // placeholder name of a parameter; empty for columns
        OCILobLocator* m_pLobLocator = nullptr;   // owned LOB locator of a LOB column or parameter
        bool m_bound = false;                     // the client's bind of its position points into it

        ValueBuffer() = default;
        ValueBuffer(const ValueBuffer&) = delete;
        ValueBuffer& operator=(const ValueBuffer&) = delete;
        ValueBuffer(ValueBuffer&& other) noexcept;
        ValueBuffer& operator=(ValueBuffer&&) = delete;
        ~ValueBuffer();

        // Gives the buffer a kind (an OCI external type the client writes or reads, 0 for
        // none) and a data area of size bytes, and zeroes the area. The kinds and sizes come
        // from the define table of result columns and the bind table of parameters.
        void SetDataType(std::uint16_t bufferType, std::uint32_t size);
        // Frees the LOB locator, if there is one.
        void FreeLobLocator();
        bool HasData() const { return m_pData != nullptr; }
    };

    explicit COracleStatement(COracleDatabase* database);
    ~COracleStatement() override;

    void Prepare(const SWCharString& sql) override;
    void Execute() override;
    void ExecuteDirect(const SWCharString& sql) override;
    void ExecuteDirectAll(const SIArray<SWCharString>& sqls) override;
    std::uint32_t DefineColumns() override;
    bool FetchNext() override;
    bool GetString(std::uint16_t column, SWCharString& out) override;
    bool GetString(std::uint16_t column, SAsciiString& out) override;
    bool GetNumber(std::uint16_t column, std::int32_t& out) override;
    bool GetNumber(std::uint16_t column, double& out) override;
    bool GetDateTime(std::uint16_t column, SDateTime& out) override;
    bool GetBlob(std::uint16_t column, SSimpleBuffer& out) override;
    bool GetClob(std::uint16_t column, SWCharString& out) override;
    std::uint32_t GetRowCount() override;
    void PredefineRow(std::uint16_t numCols) override;
    void BindParameter(std::uint16_t position, ColumnType type, std::uint32_t size) override;
    void SetString(std::uint16_t position, const SWCharString& value, bool isNull) override;
    void SetString(std::uint16_t position, const SSimpleBuffer& value, bool isNull) override;
    void SetNumber(std::uint16_t position, std::int32_t value, bool isNull) override;
    void SetNumber(std::uint16_t position, double value, bool isNull) override;
    void SetDateTime(std::uint16_t position, const SDateTime& value, bool isNull) override;
    void SetBlob(std::uint16_t position, const SSimpleBuffer& data) override;
    void SetClob(std::uint16_t position, const SWCharString& text) override;
    bool QueryFlag() override;

private:
    // Whole-LOB read of a result column and whole-value write into a bound position's LOB;
    // lobType is SQLT_BLOB (113) or SQLT_CLOB (112).
    bool ReadLob(std::uint16_t column, SSimpleBuffer& out, std::uint16_t lobType);
    void WriteLob(std::uint16_t position, const SSimpleBuffer& data, std::uint16_t lobType);
    // The two forms of SetDateTime: an OCIDate buffer, and the text form in a string buffer.
    void StoreDate(std::uint16_t position, ValueBuffer& buffer, const SDateTime& value, bool isNull);
    void StoreDateText(std::uint16_t position, const SDateTime& value, bool isNull);

    // Gives up the current row for a new one. Buffers that defines point into stay alive (as a
    // retired row) until every position is defined again, the text is prepared again or the
    // handle goes; binds into the row go stale.
    void RetireRow();
    // Frees the retired rows whose defines have all been replaced by a row of definedPositions.
    void FreeRetiredRows(std::size_t definedPositions);
    // Defines result column position into buffer, by the column's describe.
    void DefineColumn(ub4 position, ValueBuffer& buffer);
    // The buffer with a data area at a getter's column or a setter's position (counted from
    // 1), or null after an assertion when there is none.
    ValueBuffer* BufferWithData(std::uint16_t position);
    void CheckError(sword status);
    // Text in the client codeset, as string values and CLOB contents travel; running out of
    // memory is the module's error.
    static SSimpleBuffer ClientBytes(const SWCharString& text);
    // Why the next Execute is refused because of a position: a value a setter could not store,
    // or a buffer size the client cannot take.
    enum class RefusalKind { Value, Buffer };
    void Refuse(std::uint16_t position, RefusalKind kind, const SWCharString& message);
    // A setter stored a value: a value refused at the position before no longer stands.
    void AcceptValue(std::uint16_t position);
    // Throws the refusal of the lowest position, if there is one.
    void ThrowOnRefusal() const;
    // Throws when the client holds a bind of a position that does not point into the current
    // row: executing would hand it the address of a freed buffer.
    void ThrowOnStaleBind() const;

    COracleDatabase* m_pDatabase;
    OCIStmt* m_hpStatement = nullptr;
    std::vector<ValueBuffer> m_buffers; // position n at index n - 1
    // Positions of m_buffers that defines point into (1 to this count; 0 for a parameter row).
    std::size_t m_definedPositions = 0;
    // Positions the client holds a bind of for the prepared text, whichever buffer it points
    // into (recorded before the bind is made, so that none goes unnoticed).
    std::set<std::uint16_t> m_clientBinds;

    // Rows given up while defines of the prepared text still point into them. A move of the
    // row keeps its buffers where they are, so the defines stay valid.
    struct RetiredRow {
        std::vector<ValueBuffer> buffers;
        std::size_t definedPositions = 0;
    };
    std::vector<RetiredRow> m_retiredRows;

    struct Refusal {
        RefusalKind kind;
        SWCharString message;
    };
    // Keyed by position; the next Execute refuses to run while any is marked.
    std::map<std::uint16_t, Refusal> m_refusals;
};
