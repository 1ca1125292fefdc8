// SSimpleBuffer: an owned run of bytes with a used length, filled in place through
// getBuffer/releaseBuffer; and CopyStringN for bounded copies of narrow text.
#pragma once

#include "Quillon400/Export.h"

#include <cstddef>
#include <memory>

class QUILLON400_API SSimpleBuffer {
public:
    SSimpleBuffer() = default;
    SSimpleBuffer(const void* bytes, std::size_t nBytes);
    SSimpleBuffer(const SSimpleBuffer& other);
    SSimpleBuffer(SSimpleBuffer&& other) noexcept;
    SSimpleBuffer& operator=(const SSimpleBuffer& other);
    SSimpleBuffer& operator=(SSimpleBuffer&& other) noexcept;
    ~SSimpleBuffer() = default;

    // Room for n writable bytes; the bytes already held (up to n) are kept. Throws
    // std::bad_alloc when memory runs out.
    unsigned char* getBuffer(std::size_t nBytes);
    // Sets the used length (at most the room obtained).
    void releaseBuffer(std::size_t nBytes);

    std::size_t getNBytes() const { return m_length; }
    const unsigned char* getData() const { return m_data.get(); }
    unsigned char* getData() { return m_data.get(); }
    void setData(const void* bytes, std::size_t nBytes);
    void clear() { m_length = 0; }

private:
    std::unique_ptr<unsigned char[]> m_data;
    std::size_t m_capacity = 0;
    std::size_t m_length = 0;
};

// Copies n characters of src (fewer when a zero comes first, and at most dstSize - 1) into dst
// and terminates it. Does nothing when dstSize is 0.
QUILLON400_API void CopyStringN(char* dst, std::size_t dstSize, const char* src, std::size_t n);
