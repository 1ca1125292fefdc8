// COracleStatement: whole-value reads and writes of BLOB and CLOB contents through the LOB
// locators of result columns and bound positions. CLOB text travels as UTF-8 bytes.
#include "OracleStatement.h"

#include "OracleDatabase.h"
#include "OracleError.h"
#include "OracleXPlatWTF.h"

#include "Quillon400/Assert.h"
#include "Quillon400/MBCSCodesetConverter.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Room for the whole LOB: its bytes for a BLOB; for a CLOB, whose length counts characters,
// the most bytes those characters can take and one for a terminating zero.
ub4 ReadCapacity(ub4 length, std::uint16_t lobType) {
    if (lobType == SQLT_BLOB)
        return length;
    const unsigned long long capacity =
        static_cast<unsigned long long>(COracleStatement::MaxBytesPerChar) * length + 1;
    return capacity > std::numeric_limits<ub4>::max() ? std::numeric_limits<ub4>::max()
                                                      : static_cast<ub4>(capacity);
}

} // namespace

bool COracleStatement::ReadLob(std::uint16_t column, SSimpleBuffer& out, std::uint16_t lobType) {
    const std::uint16_t index = static_cast<std::uint16_t>(column - 1);
    Q_ASSERT(index < m_buffers.size());
    if (index >= m_buffers.size())
        return false;
    ValueBuffer& buffer = m_buffers[index];
    if (buffer.m_indicator == -1)
        return false; // a NULL LOB
    Q_ASSERT(buffer.m_dataType == lobType);
    if (buffer.m_dataType != lobType)
        return false;
    Q_ASSERT(buffer.m_pLobLocator != NULL);
    if (!buffer.m_pLobLocator)
        return false;

    OCISvcCtx* serviceContext = m_pDatabase->m_hpServiceContext;
    OCIError* errorHandle = m_pDatabase->m_hpError;
    ub4 length = 0;
    CheckError(OracleClient::OCILobGetLength(serviceContext, errorHandle, buffer.m_pLobLocator, &length));
    if (length == 0)
        return false; // an empty LOB

    // Read into a buffer of our own, so that a failed read leaves out as it was.
    const ub4 capacity = ReadCapacity(length, lobType);
    SSimpleBuffer value;
    unsigned char* room = nullptr;
    try {
        room = value.getBuffer(capacity);
    } catch (const std::bad_alloc&) {
        throw CDatabase::Error(u"Out of memory error!", 0);
    }
    ub4 total = 0;
    sword rc = OCI_SUCCESS;
    do {
        ub4 amount = 0; // 0 streams the LOB to its end, piece by piece
        rc = OracleClient::OCILobRead(serviceContext, errorHandle, buffer.m_pLobLocator, &amount, 1 + total,
                                      room + total, capacity - total, nullptr, nullptr, 0, SQLCS_IMPLICIT);
        if (rc == OCI_SUCCESS || rc == OCI_NEED_DATA || rc == OCI_SUCCESS_WITH_INFO) {
            // A piece with a warning still carries data. No piece may claim more than its room.
            total += amount < capacity - total ? amount : capacity - total;
        }
        if (rc != OCI_SUCCESS && rc != OCI_NEED_DATA)
            CheckError(rc);
    } while (rc == OCI_NEED_DATA);

    value.releaseBuffer(total);
    out = std::move(value);
    return true;
}

void COracleStatement::WriteLob(std::uint16_t position, const SSimpleBuffer& data, std::uint16_t lobType) {
    const std::uint16_t index = static_cast<std::uint16_t>(position - 1);
    Q_ASSERT(index < m_buffers.size() && m_buffers[index].m_pLobLocator != NULL);
    if (index >= m_buffers.size() || !m_buffers[index].m_pLobLocator)
        return;
    if (data.getNBytes() == 0)
        return; // nothing to write
    ValueBuffer& buffer = m_buffers[index];
    Q_ASSERT(buffer.m_dataType == lobType);
    if (buffer.m_dataType != lobType)
        return;

    const ub4 byteCount = static_cast<ub4>(data.getNBytes());
    ub4 amount = byteCount;
    CheckError(OracleClient::OCILobWrite(m_pDatabase->m_hpServiceContext, m_pDatabase->m_hpError,
                                         buffer.m_pLobLocator, &amount, 1,
                                         const_cast<unsigned char*>(data.getData()), byteCount, OCI_ONE_PIECE,
                                         nullptr, nullptr, 0, SQLCS_IMPLICIT));
}

bool COracleStatement::GetBlob(std::uint16_t column, SSimpleBuffer& out) {
    return ReadLob(column, out, SQLT_BLOB);
}

bool COracleStatement::GetClob(std::uint16_t column, SWCharString& out) {
    SSimpleBuffer bytes;
    if (!ReadLob(column, bytes, SQLT_CLOB))
        return false;
    // The bytes read are text up to the first zero byte.
    const void* zero = std::memchr(bytes.getData(), 0, bytes.getNBytes());
    const std::size_t length =
        zero ? static_cast<const unsigned char*>(zero) - bytes.getData() : bytes.getNBytes();
    out =
        MBCSCodesetConverter::ExplicitCodesetToT(bytes.getData(), length, MBCSCodesetConverter::CodesetUtf8);
    return true;
}

void COracleStatement::SetBlob(std::uint16_t position, const SSimpleBuffer& data) {
    WriteLob(position, data, SQLT_BLOB);
}

void COracleStatement::SetClob(std::uint16_t position, const SWCharString& text) {
    if (text.isEmpty())
        return;
    WriteLob(position, MBCSCodesetConverter::TToExplicitCodeset(text, MBCSCodesetConverter::CodesetUtf8),
             SQLT_CLOB);
}
