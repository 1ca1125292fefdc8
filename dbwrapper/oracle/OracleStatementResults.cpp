// COracleStatement: describing a query's select list into typed result buffers, and the getters
// that read one column of the current row. Getters never throw for a bad column, a wrong kind or
// SQL NULL; a false answer leaves the caller's value as it was.
#include "OracleStatement.h"

#include "DateTimeText.h"
#include "OracleDatabase.h"
#include "OracleError.h"
#include "OracleXPlatWTF.h"

#include "Quillon400/Assert.h"
#include "Quillon400/MBCSCodesetConverter.h"

#include <cstring>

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

// Oracle describes FLOAT (scale -127 with a precision) and NUMBER with a scale as SQLT_NUM too;
// an integer buffer would drop their fractions. Plain NUMBER, NUMBER(p) and COUNT(*) keep it.
bool IsFloatingNumber(sb2 precision, sb1 scale) {
    return (scale == -127 && precision != 0) || scale > 0;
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

    ResetRow(static_cast<std::uint16_t>(numColumns));
    for (std::size_t index = 0; index < m_buffers.size(); ++index) {
        const ub4 position = static_cast<ub4>(index + 1);
        ValueBuffer& buffer = m_buffers[index];

        OCIParam* param = nullptr;
        CheckError(OracleClient::OCIParamGet(m_hpStatement, OCI_HTYPE_STMT, errorHandle,
                                             reinterpret_cast<void**>(&param), position));
        ParamDescriptorGuard paramGuard(param);
        ub4 size = 0;
        CheckError(OracleClient::OCIAttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE,
                                            errorHandle));
        ub4 type = 0;
        CheckError(OracleClient::OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE,
                                            errorHandle));
        if (type == SQLT_NUM) {
            sb2 precision = 0;
            CheckError(OracleClient::OCIAttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr,
                                                OCI_ATTR_PRECISION, errorHandle));
            sb1 scale = 0;
            CheckError(OracleClient::OCIAttrGet(param, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE,
                                                errorHandle));
            if (IsFloatingNumber(precision, scale))
                type = SQLT_FLT;
        }
        CheckError(paramGuard.Free());

        OCIDefine* define = nullptr;
        if (type == SQLT_CLOB || type == SQLT_BLOB) {
            buffer.FreeLobLocator();
            CheckError(OracleClient::OCIDescriptorAlloc(m_pDatabase->m_hpEnvironment,
                                                        reinterpret_cast<void**>(&buffer.m_pLobLocator),
                                                        OCI_DTYPE_LOB, 0, nullptr));
            buffer.m_dataType = static_cast<std::uint16_t>(type);
            CheckError(OracleClient::OCIDefineByPos(m_hpStatement, &define, errorHandle, position,
                                                    &buffer.m_pLobLocator, -1, static_cast<ub2>(type),
                                                    &buffer.m_indicator, nullptr, nullptr, OCI_DEFAULT));
        } else {
            if (type == SQLT_CHR)
                size += 1; // room for the terminating zero byte
            buffer.SetDataType(static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(size));
            CheckError(OracleClient::OCIDefineByPos(m_hpStatement, &define, errorHandle, position,
                                                    buffer.m_pData.get(), static_cast<sb4>(buffer.m_size),
                                                    buffer.m_dataType, &buffer.m_indicator, nullptr, nullptr,
                                                    OCI_DEFAULT));
        }
    }
    return numColumns;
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
    // Converted into the caller's string, so that a string reused row after row keeps its storage.
    MBCSCodesetConverter::ExplicitCodesetToT(buffer->m_pData.get(), StringLength(*buffer),
                                             MBCSCodesetConverter::CodesetUtf8, out);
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
    out = SAsciiString(reinterpret_cast<const char*>(buffer->m_pData.get()), StringLength(*buffer));
    return true;
}

bool COracleStatement::GetNumber(std::uint16_t column, std::int32_t& out) {
    ValueBuffer* buffer = BufferWithData(column);
    if (!buffer || buffer->m_indicator == -1)
        return false;
    Q_ASSERT(buffer->m_dataType == SQLT_INT);
    if (buffer->m_dataType != SQLT_INT)
        return false;
    std::memcpy(&out, buffer->m_pData.get(), sizeof out);
    return true;
}

bool COracleStatement::GetNumber(std::uint16_t column, double& out) {
    ValueBuffer* buffer = BufferWithData(column);
    if (!buffer || buffer->m_indicator == -1)
        return false;
    Q_ASSERT(buffer->m_dataType == SQLT_FLT);
    if (buffer->m_dataType != SQLT_FLT)
        return false;
    std::memcpy(&out, buffer->m_pData.get(), sizeof out);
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
    SAsciiString narrow;
    GetString(column, narrow);
    SWCharString text;
    if (!text.copyFrom(narrow.c_str()))
        text = u"?";
    return ParseDateTimeText(text, out);
}
