// COracleStatement: describing a query's select list into typed result buffers, and the getters
// that read one column of the current row. Getters never throw for a bad column, a wrong kind or
// SQL NULL; a false answer leaves the caller's value as it was.
#include "OracleStatement.h"

#include "ColumnDefines.h"
#include "DateTimeText.h"
#include "OracleDatabase.h"
#include "OracleError.h"
#include "OracleXPlatWTF.h"

#include "Quillon400/Assert.h"
#include "Quillon400/MBCSCodesetConverter.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Frees a column's parameter descriptor on the way out of a failed describe.
class ParamDescriptorGuard {
public:
    explicit ParamDescriptorGuard(OCIParam* param) : m_param(param) {}
    ParamDescriptorGuard(const ParamDescriptorGuard&) = delete;
    ParamDescriptorGuard& operator=(const ParamDescriptorGuard&) = delete;
    ~ParamDescriptorGuard() {
        if (m_param)
            OracleClient::OCIDescriptorFree(m_param, OCI_DTYPE_PARAM);
    }
    // Frees it now and answers the result.
    sword Free() {
        sword rc = OracleClient::OCIDescriptorFree(m_param, OCI_DTYPE_PARAM);
        m_param = nullptr;
        return rc;
    }

private:
    OCIParam* m_param;
};

// A value of a numeric buffer: a 32-bit or 64-bit integer, or a double.
class NumericValue {
public:
    void SetInteger(std::int64_t value) {
        m_isInteger = true;
        m_integer = value;
    }
    void SetDouble(double value) {
        m_isInteger = false;
        m_double = value;
    }
    bool FitsInt32() const {
        if (m_isInteger)
            return m_integer >= std::numeric_limits<std::int32_t>::min() &&
                   m_integer <= std::numeric_limits<std::int32_t>::max();
        // Integral and in range; NaN fails both comparisons.
        return m_double >= std::numeric_limits<std::int32_t>::min() &&
               m_double <= std::numeric_limits<std::int32_t>::max() && std::trunc(m_double) == m_double;
    }
    std::int32_t AsInt32() const {
        return static_cast<std::int32_t>(m_isInteger ? m_integer : static_cast<std::int64_t>(m_double));
    }
    double AsDouble() const { return m_isInteger ? static_cast<double>(m_integer) : m_double; }

private:
    bool m_isInteger = true;
    std::int64_t m_integer = 0;
    double m_double = 0;
};

bool IsNumericKind(const COracleStatement::ValueBuffer& buffer) {
    return buffer.m_dataType == SQLT_INT || buffer.m_dataType == SQLT_FLT;
}

// The value of a buffer of a numeric kind; false for any other kind.
bool ReadNumericValue(const COracleStatement::ValueBuffer& buffer, NumericValue& value) {
    const unsigned char* data = buffer.m_pData.get();
    if (buffer.m_dataType == SQLT_INT && buffer.m_size == sizeof(std::int32_t)) {
        std::int32_t integer = 0;
        std::memcpy(&integer, data, sizeof integer);
        value.SetInteger(integer);
        return true;
    }
    if (buffer.m_dataType == SQLT_INT && buffer.m_size == sizeof(std::int64_t)) {
        std::int64_t integer = 0;
        std::memcpy(&integer, data, sizeof integer);
        value.SetInteger(integer);
        return true;
    }
    if (buffer.m_dataType == SQLT_FLT && buffer.m_size == sizeof(double)) {
        double number = 0;
        std::memcpy(&number, data, sizeof number);
        value.SetDouble(number);
        return true;
    }
    return false;
}

// The bytes of a zero-terminated string buffer, never read beyond its size.
std::size_t StringLength(const COracleStatement::ValueBuffer& buffer) {
    const void* zero = std::memchr(buffer.m_pData.get(), 0, buffer.m_size);
    return zero ? static_cast<const unsigned char*>(zero) - buffer.m_pData.get() : buffer.m_size;
}

} // namespace

std::uint32_t COracleStatement::DefineColumns() {
    OCIError* errorHandle = m_pDatabase->m_hpError;
    ub4 numColumns = 0;
    sword rc = OracleClient::OCIAttrGet(m_hpStatement, OCI_HTYPE_STMT, &numColumns, nullptr,
                                        OCI_ATTR_PARAM_COUNT, errorHandle);
    Q_ASSERT_MSG(((rc == OCI_SUCCESS) && numColumns), ReadOracleError(errorHandle, OCI_HTYPE_ERROR).message);

    // The new row is built aside and takes the old one's place only once every column is
    // defined: a failure leaves the statement without a row, and every buffer that a define
    // points into alive.
    RetireRow();
    std::vector<ValueBuffer> row(static_cast<std::uint16_t>(numColumns));
    m_retiredRows.reserve(m_retiredRows.size() + 1); // so that retiring a failed row cannot fail
    std::size_t position = 0;
    try {
        while (position < row.size()) {
            ++position;
            DefineColumn(static_cast<ub4>(position), row[position - 1]);
        }
    } catch (...) {
        m_retiredRows.push_back(RetiredRow{std::move(row), position});
        throw;
    }
    m_buffers = std::move(row);
    m_definedPositions = m_buffers.size();
    FreeRetiredRows(m_definedPositions);
    return numColumns;
}

void COracleStatement::DefineColumn(ub4 position, ValueBuffer& buffer) {
    OCIError* errorHandle = m_pDatabase->m_hpError;
    OCIParam* param = nullptr;
    CheckError(OracleClient::OCIParamGet(m_hpStatement, OCI_HTYPE_STMT, errorHandle,
                                         reinterpret_cast<void**>(&param), position));
    ParamDescriptorGuard paramGuard(param);
    // Attributes of 16 bits and less, each read into a zeroed variable of its own width or wider.
    ub4 size = 0;
    CheckError(
        OracleClient::OCIAttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, errorHandle));
    ub4 type = 0;
    CheckError(
        OracleClient::OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, errorHandle));
    DescribedColumn column;
    column.dataType = static_cast<ub2>(type);
    column.dataSize = static_cast<ub2>(size);
    if (DefineDependsOnPrecision(column.dataType)) {
        CheckError(OracleClient::OCIAttrGet(param, OCI_DTYPE_PARAM, &column.precision, nullptr,
                                            OCI_ATTR_PRECISION, errorHandle));
        CheckError(OracleClient::OCIAttrGet(param, OCI_DTYPE_PARAM, &column.scale, nullptr, OCI_ATTR_SCALE,
                                            errorHandle));
    }
    CheckError(paramGuard.Free());

    const ColumnDefine define = DefineForColumn(column);
    Q_ASSERT_MSG(define.supported, u"Unsupported Oracle data type.");
    OCIDefine* defineHandle = nullptr;
    if (define.lob) {
        buffer.FreeLobLocator();
        CheckError(OracleClient::OCIDescriptorAlloc(m_pDatabase->m_hpEnvironment,
                                                    reinterpret_cast<void**>(&buffer.m_pLobLocator),
                                                    OCI_DTYPE_LOB, 0, nullptr));
        buffer.m_dataType = define.bufferType;
        CheckError(OracleClient::OCIDefineByPos(m_hpStatement, &defineHandle, errorHandle, position,
                                                &buffer.m_pLobLocator, -1, define.bufferType,
                                                &buffer.m_indicator, nullptr, nullptr, OCI_DEFAULT));
        return;
    }
    // An unsupported kind keeps kind 0 and an empty data area; the define is still made.
    buffer.SetDataType(define.bufferType, define.bufferSize);
    CheckError(OracleClient::OCIDefineByPos(m_hpStatement, &defineHandle, errorHandle, position,
                                            buffer.m_pData.get(), static_cast<sb4>(buffer.m_size),
                                            buffer.m_dataType, &buffer.m_indicator, nullptr, nullptr,
                                            OCI_DEFAULT));
}

COracleStatement::ValueBuffer* COracleStatement::BufferWithData(std::uint16_t position) {
    const std::uint16_t index = static_cast<std::uint16_t>(position - 1);
    Q_ASSERT(index < m_buffers.size());
    if (index >= m_buffers.size())
        return nullptr;
    ValueBuffer& buffer = m_buffers[index];
    Q_ASSERT(buffer.m_pData != NULL);
    return buffer.m_pData ? &buffer : nullptr;
}

bool COracleStatement::GetString(std::uint16_t column, SWCharString& out) {
    ValueBuffer* buffer = BufferWithData(column);
    if (!buffer)
        return false;
    if (buffer->m_indicator == -1)
        return true;
    Q_ASSERT(buffer->m_dataType == SQLT_STR);
    if (buffer->m_dataType != SQLT_STR)
        return false;
    // Converted into the caller's string, so that a string reused row after row keeps its
    // storage. Growing it either succeeds or leaves it as it was.
    try {
        MBCSCodesetConverter::ExplicitCodesetToT(buffer->m_pData.get(), StringLength(*buffer),
                                                 MBCSCodesetConverter::CodesetUtf8, out);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool COracleStatement::GetString(std::uint16_t column, SAsciiString& out) {
    ValueBuffer* buffer = BufferWithData(column);
    if (!buffer)
        return false;
    if (buffer->m_indicator == -1)
        return true;
    Q_ASSERT(buffer->m_dataType == SQLT_STR);
    if (buffer->m_dataType != SQLT_STR)
        return false;
    try {
        out = SAsciiString(reinterpret_cast<const char*>(buffer->m_pData.get()), StringLength(*buffer));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool COracleStatement::GetNumber(std::uint16_t column, std::int32_t& out) {
    ValueBuffer* buffer = BufferWithData(column);
    if (!buffer || buffer->m_indicator == -1)
        return false;
    Q_ASSERT(IsNumericKind(*buffer));
    NumericValue value;
    if (!ReadNumericValue(*buffer, value))
        return false;
    // Only a value that a 32-bit integer holds exactly: never a cut or wrapped number.
    const bool fitsInt32 = value.FitsInt32();
    Q_ASSERT_MSG(fitsInt32, u"The value is not an integer that 32 bits hold; read it as a double.");
    if (!fitsInt32)
        return false;
    out = value.AsInt32();
    return true;
}

bool COracleStatement::GetNumber(std::uint16_t column, double& out) {
    ValueBuffer* buffer = BufferWithData(column);
    if (!buffer || buffer->m_indicator == -1)
        return false;
    Q_ASSERT(IsNumericKind(*buffer));
    NumericValue value;
    if (!ReadNumericValue(*buffer, value))
        return false;
    out = value.AsDouble();
    return true;
}

bool COracleStatement::GetDateTime(std::uint16_t column, SDateTime& out) {
    ValueBuffer* buffer = BufferWithData(column);
    if (!buffer || buffer->m_indicator == -1)
        return false;
    if (buffer->m_dataType == SQLT_ODT) {
        OCIDate date;
        std::memcpy(&date, buffer->m_pData.get(), sizeof date);
        out = SDateTime(date.OCIDateYYYY, date.OCIDateMM, date.OCIDateDD, date.OCIDateTime.OCITimeHH,
                        date.OCIDateTime.OCITimeMI, date.OCIDateTime.OCITimeSS, 0, STimeZone::TZ_UTC());
        return true;
    }
    // Any other kind is read as the text form; a kind other than text asserts in GetString.
    try {
        SAsciiString narrow;
        GetString(column, narrow);
        SWCharString text;
        if (!text.copyFrom(narrow.c_str()))
            text = u"?";
        return ParseDateTimeText(text, out);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
