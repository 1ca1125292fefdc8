#include "Quillon400/SSimpleBuffer.h"

#include "Quillon400/Assert.h"

#include <algorithm>
#include <cstring>

SSimpleBuffer::SSimpleBuffer(const void* bytes, std::size_t nBytes) {
    setData(bytes, nBytes);
}

SSimpleBuffer::SSimpleBuffer(const SSimpleBuffer& other) {
    setData(other.m_data.get(), other.m_length);
}

SSimpleBuffer::SSimpleBuffer(SSimpleBuffer&& other) noexcept
    : m_data(std::move(other.m_data)), m_capacity(other.m_capacity), m_length(other.m_length) {
    other.m_capacity = 0;
    other.m_length = 0;
}

SSimpleBuffer& SSimpleBuffer::operator=(const SSimpleBuffer& other) {
    if (this != &other)
        setData(other.m_data.get(), other.m_length);
    return *this;
}

SSimpleBuffer& SSimpleBuffer::operator=(SSimpleBuffer&& other) noexcept {
    if (this != &other) {
        m_data = std::move(other.m_data);
        m_capacity = other.m_capacity;
        m_length = other.m_length;
        other.m_capacity = 0;
        other.m_length = 0;
    }
    return *this;
}

unsigned char* SSimpleBuffer::getBuffer(std::size_t nBytes) {
    if (nBytes > m_capacity) {
        // Growth by half again, so that a buffer grown step by step is copied few times.
        const std::size_t capacity = std::max(nBytes, m_capacity + m_capacity / 2);
        std::unique_ptr<unsigned char[]> grown(new unsigned char[capacity]);
        if (m_length > 0)
            std::memcpy(grown.get(), m_data.get(), m_length);
        m_data = std::move(grown);
        m_capacity = capacity;
    }
    return m_data.get();
}

void SSimpleBuffer::releaseBuffer(std::size_t nBytes) {
    Q_ASSERT(nBytes <= m_capacity);
    m_length = std::min(nBytes, m_capacity);
}

void SSimpleBuffer::setData(const void* bytes, std::size_t nBytes) {
    if (bytes == nullptr || nBytes == 0) {
        m_length = 0;
        return;
    }
    if (nBytes > m_capacity) {
        // A fresh block: bytes may lie inside the current one, which stays alive until the copy.
        std::unique_ptr<unsigned char[]> fresh(new unsigned char[nBytes]);
        std::memcpy(fresh.get(), bytes, nBytes);
        m_data = std::move(fresh);
        m_capacity = nBytes;
    } else {
        std::memmove(m_data.get(), bytes, nBytes);
    }
    m_length = nBytes;
}

void CopyStringN(char* dst, std::size_t dstSize, const char* src, std::size_t n) {
    if (dst == nullptr || dstSize == 0)
        return;
    const std::size_t count = src ? strnlen(src, std::min(n, dstSize - 1)) : 0;
    if (count > 0)
        std::memmove(dst, src, count);
    dst[count] = '\0';
}
