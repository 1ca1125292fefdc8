// ValueBuffer: the typed data area of one result column or bound parameter, and the LOB locator
// of a LOB one. The kind of a buffer is the OCI external type that the client library writes
// into it (results) or reads from it (parameters).
#include "OracleStatement.h"

#include "OracleXPlatWTF.h"

#include "Quillon400/Assert.h"

#include <cstring>
#include <new>
#include <utility>

COracleStatement::ValueBuffer::ValueBuffer(ValueBuffer&& other) noexcept
    : m_dataType(std::exchange(other.m_dataType, 0)), m_size(std::exchange(other.m_size, 0)),
      m_pData(std::move(other.m_pData)), m_indicator(std::exchange(other.m_indicator, 0)),
      m_bindName(std::move(other.m_bindName)), m_pLobLocator(std::exchange(other.m_pLobLocator, nullptr)),
      m_bound(std::exchange(other.m_bound, false)) {}

COracleStatement::ValueBuffer::~ValueBuffer() {
    FreeLobLocator();
}

void COracleStatement::ValueBuffer::FreeLobLocator() {
    if (m_pLobLocator) {
        OracleClient::OCIDescriptorFree(m_pLobLocator, OCI_DTYPE_LOB);
        m_pLobLocator = nullptr;
    }
}

void COracleStatement::ValueBuffer::SetDataType(std::uint16_t bufferType, std::uint32_t size) {
    const std::uint32_t previousSize = m_size;
    if (bufferType == SQLT_STR)
        Q_ASSERT(size);
    m_dataType = bufferType;
    m_size = size;

    if (m_pData && m_size != previousSize)
        m_pData.reset();
    if (!m_pData) {
        // Even a size of 0 gets a data area, so that the buffer counts as defined.
        m_pData.reset(new (std::nothrow) unsigned char[m_size]);
        Q_ASSERT(m_pData != NULL);
        if (!m_pData)
            return;
    }
    std::memset(m_pData.get(), 0, m_size);
}
