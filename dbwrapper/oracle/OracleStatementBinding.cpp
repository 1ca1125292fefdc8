// COracleStatement: the predefined row of parameters, binding each position to its placeholder
// (position n is bound under the name "n", written :n in the SQL text), and the setters that put
// a value or SQL NULL into a bound buffer. Setters never throw for a bad position or a wrong
// kind: they assert and leave the buffer as it was.
#include "OracleStatement.h"

#include "DateTimeText.h"
#include "OracleDatabase.h"
#include "OracleError.h"
#include "OracleXPlatWTF.h"

#include "Quillon400/Assert.h"
#include "Quillon400/MBCSCodesetConverter.h"
#include "Quillon400/StringConv.h"

#include <cstring>

namespace {

constexpr std::int16_t NullIndicator = -1;
constexpr std::int16_t ValueIndicator = 0;

// The assertion message of a string value refused at a position.
SWCharString RefusedValueMessage(std::uint16_t position, std::size_t length, std::uint32_t room) {
    SWCharString message(u"String value too long for parameter ");
    message << static_cast<int>(position) << u": " << static_cast<int>(length) << u" bytes, buffer of "
            << static_cast<int>(room) << u" bytes with the terminating zero. Nothing stored.";
    return message;
}

} // namespace

void COracleStatement::PredefineRow(std::uint16_t numCols) {
    Q_ASSERT(numCols > 0);
    ResetRow(numCols);
}

void COracleStatement::BindParameter(std::uint16_t position, ColumnType type, std::uint32_t size) {
    if (position == 0 || position > m_buffers.size()) {
        Q_ASSERT_MSG(0, u"Attempting to bind past end of predefined row.");
        return;
    }
    ValueBuffer& buffer = m_buffers[position - 1];
    SAsciiString bindName;
    bindName.copyFrom(SWCharStringConv::ToString(position));
    buffer.m_bindName = bindName;

    ub2 lobType = 0;
    switch (type) {
    case CT_String:
    case CT_NarrowString:
        buffer.SetDataType(SQLT_CHR, size + 1);
        break;
    case CT_WideString:
        buffer.SetDataType(SQLT_CHR, MaxBytesPerChar * size + 1);
        break;
    case CT_Integer:
        buffer.SetDataType(SQLT_INT, 0);
        break;
    case CT_String32:
        buffer.SetDataType(SQLT_CHR, 32);
        break;
    case CT_DateTime:
        buffer.SetDataType(SQLT_DAT, 0);
        break;
    case CT_Double:
        buffer.SetDataType(SQLT_FLT, 0);
        break;
    case CT_Blob:
        lobType = SQLT_BLOB;
        break;
    case CT_Clob:
        lobType = SQLT_CLOB;
        break;
    default:
        Q_ASSERT_MSG(0, u"Unsupported Oracle data type for binding.");
        return;
    }
    // The buffer starts over, so a value refused before no longer stands in its way.
    m_refusedValues.erase(position);

    OCIBind* bind = nullptr;
    const OraText* name = reinterpret_cast<const OraText*>(buffer.m_bindName.c_str());
    const sb4 nameLength = static_cast<sb4>(buffer.m_bindName.getNChars());
    if (lobType == 0) {
        CheckError(OracleClient::OCIBindByName(m_hpStatement, &bind, m_pDatabase->m_hpError, name, nameLength,
                                               buffer.m_pData.get(), static_cast<sb4>(buffer.m_size),
                                               buffer.m_dataType, &buffer.m_indicator, nullptr, nullptr, 0,
                                               nullptr, OCI_DEFAULT));
        return;
    }
    buffer.m_dataType = lobType;
    buffer.FreeLobLocator();
    CheckError(OracleClient::OCIDescriptorAlloc(m_pDatabase->m_hpEnvironment,
                                                reinterpret_cast<void**>(&buffer.m_pLobLocator),
                                                OCI_DTYPE_LOB, 0, nullptr));
    CheckError(OracleClient::OCIBindByName(m_hpStatement, &bind, m_pDatabase->m_hpError, name, nameLength,
                                           &buffer.m_pLobLocator, static_cast<sb4>(sizeof(OCILobLocator*)),
                                           buffer.m_dataType, &buffer.m_indicator, nullptr, nullptr, 0,
                                           nullptr, OCI_DEFAULT));
}

void COracleStatement::SetString(std::uint16_t position, const SWCharString& value, bool isNull) {
    SetString(position, MBCSCodesetConverter::TToExplicitCodeset(value, MBCSCodesetConverter::CodesetUtf8),
              isNull);
}

void COracleStatement::SetString(std::uint16_t position, const SSimpleBuffer& value, bool isNull) {
    ValueBuffer* buffer = BufferWithData(position);
    if (!buffer)
        return;
    Q_ASSERT(buffer->m_dataType == SQLT_STR);
    if (buffer->m_dataType != SQLT_STR)
        return;
    // Cutting a value would store wrong data; a value must leave room for the zero byte.
    if (!isNull && value.getNBytes() >= buffer->m_size) {
        Q_ASSERT_MSG(value.getNBytes() < buffer->m_size,
                     RefusedValueMessage(position, value.getNBytes(), buffer->m_size));
        m_refusedValues[position] = RefusedValue{value.getNBytes(), buffer->m_size};
        return;
    }
    m_refusedValues.erase(position);

    std::memset(buffer->m_pData.get(), 0, buffer->m_size);
    if (isNull) {
        buffer->m_indicator = NullIndicator;
        return;
    }
    if (value.getNBytes() > 0)
        std::memcpy(buffer->m_pData.get(), value.getData(), value.getNBytes());
    buffer->m_indicator = ValueIndicator;
}

void COracleStatement::SetNumber(std::uint16_t position, std::int32_t value, bool isNull) {
    ValueBuffer* buffer = BufferWithData(position);
    if (!buffer)
        return;
    Q_ASSERT(buffer->m_dataType == SQLT_INT);
    if (buffer->m_dataType != SQLT_INT)
        return;
    std::memset(buffer->m_pData.get(), 0, buffer->m_size);
    if (isNull) {
        buffer->m_indicator = NullIndicator;
        return;
    }
    std::memcpy(buffer->m_pData.get(), &value, sizeof value);
    buffer->m_indicator = ValueIndicator;
}

void COracleStatement::SetNumber(std::uint16_t position, double value, bool isNull) {
    ValueBuffer* buffer = BufferWithData(position);
    if (!buffer)
        return;
    Q_ASSERT(buffer->m_dataType == SQLT_FLT);
    if (buffer->m_dataType != SQLT_FLT)
        return;
    std::memset(buffer->m_pData.get(), 0, buffer->m_size);
    if (isNull) {
        buffer->m_indicator = NullIndicator;
        return;
    }
    std::memcpy(buffer->m_pData.get(), &value, sizeof value);
    buffer->m_indicator = ValueIndicator;
}

void COracleStatement::SetDateTime(std::uint16_t position, const SDateTime& value, bool isNull) {
    ValueBuffer* buffer = BufferWithData(position);
    if (!buffer)
        return;
    if (buffer->m_dataType == SQLT_ODT) {
        std::memset(buffer->m_pData.get(), 0, buffer->m_size);
        if (isNull) {
            buffer->m_indicator = NullIndicator;
            return;
        }
        const STimeZone& utc = STimeZone::TZ_UTC();
        OCIDate date;
        std::memset(&date, 0, sizeof date);
        date.OCIDateYYYY = static_cast<sb2>(value.GetYear(utc));
        date.OCIDateMM = static_cast<ub1>(value.GetMonth(utc));
        date.OCIDateDD = static_cast<ub1>(value.GetDay(utc));
        date.OCIDateTime.OCITimeHH = static_cast<ub1>(value.GetHour(utc));
        date.OCIDateTime.OCITimeMI = static_cast<ub1>(value.GetMinute(utc));
        date.OCIDateTime.OCITimeSS = static_cast<ub1>(value.GetSecond());
        std::memcpy(buffer->m_pData.get(), &date, sizeof date);
        buffer->m_indicator = ValueIndicator;
        return;
    }
    Q_ASSERT(buffer->m_dataType == SQLT_ODT || buffer->m_dataType == SQLT_STR);
    if (buffer->m_dataType != SQLT_STR)
        return;
    SSimpleBuffer text;
    if (!isNull) {
        const SAnsiString formatted = FormatDateTimeText(value);
        const std::size_t n = formatted.getNChars();
        CopyStringN(reinterpret_cast<char*>(text.getBuffer(n + 1)), n + 1, formatted.c_str(), n);
        text.releaseBuffer(n);
    }
    SetString(position, text, isNull);
}
