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
#include <new>
#include <string>

namespace {

constexpr std::int16_t NullIndicator = -1;
constexpr std::int16_t ValueIndicator = 0;

// The largest data area the client takes: its buffer sizes are signed 32-bit.
constexpr std::uint32_t MaxClientBufferBytes = 0x7FFFFFFF;

// Oracle's DATE range of years.
constexpr int MinDateYear = -4712;
constexpr int MaxDateYear = 9999;

// The bind table of parameters: the buffer each ColumnType gets, its size computed so that it
// cannot wrap.
struct BindForm {
    bool supported = false;
    bool lob = false;
    std::uint16_t bufferType = 0;
    std::uint64_t bufferSize = 0;
};

BindForm BindFormOf(ColumnType type, std::uint32_t size) {
    const std::uint64_t requested = size;
    switch (type) {
    case CT_String:
    case CT_NarrowString:
        return {true, false, SQLT_STR, requested + 1};
    case CT_WideString:
        return {true, false, SQLT_STR, COracleStatement::MaxBytesPerChar * requested + 1};
    case CT_Integer:
        return {true, false, SQLT_INT, sizeof(std::int32_t)};
    case CT_String32:
        return {true, false, SQLT_STR, 32};
    case CT_DateTime:
        return {true, false, SQLT_ODT, sizeof(OCIDate)};
    case CT_Double:
        return {true, false, SQLT_FLT, sizeof(double)};
    case CT_Blob:
        return {true, true, SQLT_BLOB, 0};
    case CT_Clob:
        return {true, true, SQLT_CLOB, 0};
    default:
        return {};
    }
}

SWCharString OversizedBufferMessage(std::uint16_t position, std::uint64_t bytes) {
    SWCharString message(u"The size given for parameter ");
    message << static_cast<int>(position) << u" needs a buffer of " << std::to_string(bytes).c_str()
            << u" bytes, more than the client takes (" << static_cast<int>(MaxClientBufferBytes)
            << u"). Nothing was bound.";
    return message;
}

// The assertion message of a string value refused at a position.
SWCharString RefusedValueMessage(std::uint16_t position, std::size_t length, std::uint32_t room) {
    SWCharString message(u"String value too long for parameter ");
    message << static_cast<int>(position) << u": " << static_cast<int>(length) << u" bytes, buffer of "
            << static_cast<int>(room) << u" bytes with the terminating zero. Nothing stored.";
    return message;
}

// What the next Execute says of a refused string value.
SWCharString RefusedValueError(std::uint16_t position, std::size_t length, std::uint32_t room) {
    SWCharString message(u"The string value set for parameter ");
    message << static_cast<int>(position) << u" was refused: it has " << static_cast<int>(length)
            << u" bytes, and its buffer of " << static_cast<int>(room) << u" bytes holds at most "
            << static_cast<int>(room ? room - 1 : 0)
            << u" bytes and the terminating zero. Set a value that fits before executing.";
    return message;
}

SWCharString RefusedYearMessage(std::uint16_t position, int year) {
    SWCharString message(u"The date-time value set for parameter ");
    message << static_cast<int>(position) << u" was refused: its year " << year
            << u" is outside Oracle's DATE range (" << MinDateYear << u" to " << MaxDateYear
            << u"). Set a value in that range before executing.";
    return message;
}

} // namespace

void COracleStatement::PredefineRow(std::uint16_t numCols) {
    Q_ASSERT(numCols > 0);
    RetireRow();
    m_buffers.resize(numCols);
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

    KeepOutOfMemoryErrorAtHand();
    const BindForm form = BindFormOf(type, size);
    if (!form.supported) {
        Q_ASSERT_MSG(0, u"Unsupported Oracle data type for binding.");
        return;
    }
    try {
        if (!form.lob && form.bufferSize > static_cast<std::uint64_t>(MaxClientBufferBytes)) {
            const SWCharString message = OversizedBufferMessage(position, form.bufferSize);
            Q_ASSERT_MSG(form.bufferSize <= MaxClientBufferBytes, message);
            Refuse(position, RefusalKind::Buffer, message);
            return;
        }
        m_clientBinds.insert(position);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    // The buffer starts over, so a value refused before no longer stands in its way; until the
    // bind below succeeds, a bind made before may point at the data area it had.
    m_refusals.erase(position);
    buffer.m_bound = false;

    OCIBind* bind = nullptr;
    const OraText* name = reinterpret_cast<const OraText*>(buffer.m_bindName.c_str());
    const sb4 nameLength = static_cast<sb4>(buffer.m_bindName.getNChars());
    if (!form.lob) {
        buffer.SetDataType(form.bufferType, static_cast<std::uint32_t>(form.bufferSize));
        CheckError(OracleClient::OCIBindByName(m_hpStatement, &bind, m_pDatabase->m_hpError, name, nameLength,
                                               buffer.m_pData.get(), static_cast<sb4>(buffer.m_size),
                                               buffer.m_dataType, &buffer.m_indicator, nullptr, nullptr, 0,
                                               nullptr, OCI_DEFAULT));
    } else {
        buffer.m_dataType = form.bufferType;
        buffer.FreeLobLocator();
        CheckError(OracleClient::OCIDescriptorAlloc(m_pDatabase->m_hpEnvironment,
                                                    reinterpret_cast<void**>(&buffer.m_pLobLocator),
                                                    OCI_DTYPE_LOB, 0, nullptr));
        CheckError(OracleClient::OCIBindByName(
            m_hpStatement, &bind, m_pDatabase->m_hpError, name, nameLength, &buffer.m_pLobLocator,
            static_cast<sb4>(sizeof(OCILobLocator*)), buffer.m_dataType, &buffer.m_indicator, nullptr,
            nullptr, 0, nullptr, OCI_DEFAULT));
    }
    buffer.m_bound = true;
}

void COracleStatement::SetString(std::uint16_t position, const SWCharString& value, bool isNull) {
    SetString(position, ClientBytes(value), isNull);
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
        KeepOutOfMemoryErrorAtHand();
        try {
            Q_ASSERT_MSG(value.getNBytes() < buffer->m_size,
                         RefusedValueMessage(position, value.getNBytes(), buffer->m_size));
            Refuse(position, RefusalKind::Value,
                   RefusedValueError(position, value.getNBytes(), buffer->m_size));
        } catch (const std::bad_alloc&) {
            ThrowOutOfMemory();
        }
        return;
    }
    AcceptValue(position);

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
    AcceptValue(position);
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
    AcceptValue(position);
    std::memset(buffer->m_pData.get(), 0, buffer->m_size);
    if (isNull) {
        buffer->m_indicator = NullIndicator;
        return;
    }
    std::memcpy(buffer->m_pData.get(), &value, sizeof value);
    buffer->m_indicator = ValueIndicator;
}

void COracleStatement::SetDateTime(std::uint16_t position, const SDateTime& value, bool isNull) {
    KeepOutOfMemoryErrorAtHand();
    ValueBuffer* buffer = BufferWithData(position);
    if (!buffer)
        return;
    if (buffer->m_dataType == SQLT_ODT)
        StoreDate(position, *buffer, value, isNull);
    else if (buffer->m_dataType == SQLT_STR)
        StoreDateText(position, value, isNull);
    else
        Q_ASSERT(buffer->m_dataType == SQLT_ODT || buffer->m_dataType == SQLT_STR);
}

void COracleStatement::StoreDate(std::uint16_t position, ValueBuffer& buffer, const SDateTime& value,
                                 bool isNull) {
    const STimeZone& utc = STimeZone::TZ_UTC();
    if (!isNull) {
        // An OCIDate holds the year in 16 bits; a year Oracle cannot store is refused rather
        // than wrapped.
        const int year = value.GetYear(utc);
        if (year < MinDateYear || year > MaxDateYear) {
            try {
                const SWCharString message = RefusedYearMessage(position, year);
                Q_ASSERT_MSG(year >= MinDateYear && year <= MaxDateYear, message);
                Refuse(position, RefusalKind::Value, message);
            } catch (const std::bad_alloc&) {
                ThrowOutOfMemory();
            }
            return;
        }
    }
    AcceptValue(position);
    std::memset(buffer.m_pData.get(), 0, buffer.m_size);
    if (isNull) {
        buffer.m_indicator = NullIndicator;
        return;
    }
    OCIDate date;
    std::memset(&date, 0, sizeof date);
    date.OCIDateYYYY = static_cast<sb2>(value.GetYear(utc));
    date.OCIDateMM = static_cast<ub1>(value.GetMonth(utc));
    date.OCIDateDD = static_cast<ub1>(value.GetDay(utc));
    date.OCIDateTime.OCITimeHH = static_cast<ub1>(value.GetHour(utc));
    date.OCIDateTime.OCITimeMI = static_cast<ub1>(value.GetMinute(utc));
    date.OCIDateTime.OCITimeSS = static_cast<ub1>(value.GetSecond());
    std::memcpy(buffer.m_pData.get(), &date, sizeof date);
    buffer.m_indicator = ValueIndicator;
}

void COracleStatement::StoreDateText(std::uint16_t position, const SDateTime& value, bool isNull) {
    SSimpleBuffer text;
    if (!isNull) {
        try {
            const SAnsiString formatted = FormatDateTimeText(value);
            const std::size_t n = formatted.getNChars();
            CopyStringN(reinterpret_cast<char*>(text.getBuffer(n + 1)), n + 1, formatted.c_str(), n);
            text.releaseBuffer(n);
        } catch (const std::bad_alloc&) {
            ThrowOutOfMemory();
        }
    }
    SetString(position, text, isNull);
}
