// A LOB locator descriptor. It holds the value it refers to as it was when the locator was
// filled (reads are consistent, as Oracle's are), and, when it came from a row this session had
// locked (RETURNING ... INTO, SELECT ... FOR UPDATE), where that value lives and in which
// transaction: writes go back to that row only while that transaction is open.
#pragma once

#include "Environment.h"

#include <cstdint>
#include <string>

namespace ociemu {

struct LobOrigin {
    std::string table, column; // the column of the row the value came from
    std::int64_t rowid = 0;
    bool hasRow = false;
    bool locked = false; // the row was locked by the session's transaction
    std::uint64_t sessionId = 0;
    std::uint64_t transaction = 0; // Session::TransactionNumber() when it was locked
};

class LobLocator : public Handle {
public:
    static constexpr ub4 kType = OCI_DTYPE_LOB;
    explicit LobLocator(Environment* env) : Handle(kType, env) {}

    void Fill(ub2 kind, std::string value, LobOrigin origin);
    void SetNull(ub2 kind);

    bool Initialized() const { return initialized_; }
    bool IsNull() const { return isNull_; }
    ub2 Kind() const { return kind_; }
    std::string& Value() { return value_; }
    const LobOrigin& Origin() const { return origin_; }

    // State of a read in polling mode that answered OCI_NEED_DATA (byte positions).
    bool streaming = false;
    std::size_t streamPos = 0;
    std::size_t streamEnd = 0;
    // Pieces of a piecewise write in polling mode, gathered until the last one.
    std::string pendingWrite;

private:
    bool initialized_ = false;
    bool isNull_ = false;
    ub2 kind_ = 0;
    std::string value_;
    LobOrigin origin_;
};

} // namespace ociemu
