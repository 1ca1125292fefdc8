// CStatementRef: the owning reference in which a connection hands out a statement. Copying takes
// a reference; destroying or reassigning drops the one held.
#pragma once

#include "dbwrapper/CStatement.h"

#include <utility>

class CStatementRef {
public:
    CStatementRef() = default;
    // Adopts the one reference that the caller holds on statement.
    explicit CStatementRef(CStatement* statement) : m_statement(statement) {}
    CStatementRef(const CStatementRef& other) : m_statement(other.m_statement) {
        if (m_statement)
            m_statement->addRef();
    }
    CStatementRef(CStatementRef&& other) noexcept : m_statement(std::exchange(other.m_statement, nullptr)) {}
    CStatementRef& operator=(CStatementRef other) noexcept {
        std::swap(m_statement, other.m_statement);
        return *this;
    }
    ~CStatementRef() { reset(); }

    void reset() {
        if (CStatement* old = std::exchange(m_statement, nullptr))
            old->release();
    }
    // Gives up ownership without releasing.
    CStatement* detach() { return std::exchange(m_statement, nullptr); }

    CStatement* get() const { return m_statement; }
    CStatement* operator->() const { return m_statement; }
    CStatement& operator*() const { return *m_statement; }
    explicit operator bool() const { return m_statement != nullptr; }

private:
    CStatement* m_statement = nullptr;
};
