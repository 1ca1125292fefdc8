// COracleStatement: whole-value reads and writes of BLOB and CLOB contents through the LOB
// locators of result columns and bound positions. CLOB text travels as UTF-8 bytes.
#include "OracleStatement.h"

#include "LobPieces.h"
#include "OracleDatabase.h"
#include "OracleError.h"
#include "OracleXPlatWTF.h"

#include "Quillon400/Assert.h"
#include "Quillon400/MBCSCodesetConverter.h"

#include <cstring>
#include <limits>
#include <new>
#include <string>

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

SWCharString UnaddressableLobMessage(std::size_t bytes, bool clob) {
    SWCharString message(clob ? u"The CLOB value of " : u"The BLOB value of ");
    message << std::to_string(bytes).c_str()
            << (clob ? u" bytes has more characters than the client can address ("
                     : u" bytes is larger than the client can address (")
            << std::to_string(lob_pieces::MaxOffset).c_str() << u"). Nothing was written.";
    return message;
}

SWCharString ShortLobWriteMessage(ub4 asked, ub4 written, bool clob) {
    SWCharString message(u"The client wrote ");
    message << std::to_string(written).c_str() << u" of the " << std::to_string(asked).c_str()
            << (clob ? u" characters" : u" bytes") << u" of a LOB piece.";
    return message;
}

} // namespace

bool COracleStatement::ReadLob(std::uint16_t column, SSimpleBuffer& out, std::uint16_t lobType) {
    KeepOutOfMemoryErrorAtHand();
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
        ThrowOutOfMemory();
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

    const bool clob = lobType == SQLT_CLOB;
    if (!lob_pieces::Addressable(data.getData(), data.getNBytes(), clob))
        throw CDatabase::Error(UnaddressableLobMessage(data.getNBytes(), clob), 0);
    // The whole value from the LOB's first position; a value larger than one call takes goes in
    // several, each checked to have written all of its piece.
    lob_pieces::WriteInPieces(
        data.getData(), data.getNBytes(), clob, lob_pieces::MaxPieceBytes,
        [&](ub4 offset, const unsigned char* bytes, ub4 byteCount, ub4 units) {
            ub4 amount = byteCount;
            CheckError(OracleClient::OCILobWrite(m_pDatabase->m_hpServiceContext, m_pDatabase->m_hpError,
                                                 buffer.m_pLobLocator, &amount, offset,
                                                 const_cast<unsigned char*>(bytes), byteCount, OCI_ONE_PIECE,
                                                 nullptr, nullptr, 0, SQLCS_IMPLICIT));
            if (amount != units)
                throw CDatabase::Error(ShortLobWriteMessage(units, amount, clob), 0);
        });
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
    try {
        out = MBCSCodesetConverter::ExplicitCodesetToT(bytes.getData(), length,
                                                       MBCSCodesetConverter::CodesetUtf8);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory(); // as the read itself does
    }
    return true;
}

void COracleStatement::SetBlob(std::uint16_t position, const SSimpleBuffer& data) {
    WriteLob(position, data, SQLT_BLOB);
}

void COracleStatement::SetClob(std::uint16_t position, const SWCharString& text) {
    if (text.isEmpty())
        return;
    WriteLob(position, ClientBytes(text), SQLT_CLOB);
}
