// COracleStatement: the statement handle's lifetime, preparing, executing, fetching and the row
// count. Result columns, parameters and large objects have files of their own.
#include "OracleStatement.h"

#include "OracleDatabase.h"
#include "OracleError.h"
#include "OracleXPlatWTF.h"
#include "SqlText.h"

#include "Quillon400/Assert.h"
#include "Quillon400/MBCSCodesetConverter.h"
#include "Quillon400/Trace.h"

#include <algorithm>
#include <new>

namespace {

// Rows the client library fetches ahead, so that one-row fetches are served locally.
constexpr ub4 PrefetchRows = 1000;

} // namespace

COracleStatement::COracleStatement(COracleDatabase* database) : m_pDatabase(database) {
    KeepOutOfMemoryErrorAtHand();
    sword rc = OracleClient::OCIHandleAlloc(
        m_pDatabase->m_hpEnvironment, reinterpret_cast<void**>(&m_hpStatement), OCI_HTYPE_STMT, 0, nullptr);
    try {
        CheckError(rc);
    } catch (...) {
        // The destructor does not run for a half-built object.
        if (m_hpStatement)
            OracleClient::OCIHandleFree(m_hpStatement, OCI_HTYPE_STMT);
        m_hpStatement = nullptr;
        throw;
    }
}

COracleStatement::~COracleStatement() {
    // The handle goes first, so that no bind or define still points into a buffer.
    if (m_hpStatement) {
        OracleClient::OCIHandleFree(m_hpStatement, OCI_HTYPE_STMT);
        m_hpStatement = nullptr;
    }
    m_buffers.clear();
    m_retiredRows.clear();
}

SSimpleBuffer COracleStatement::ClientBytes(const SWCharString& text) {
    KeepOutOfMemoryErrorAtHand();
    try {
        return MBCSCodesetConverter::TToExplicitCodeset(text, MBCSCodesetConverter::CodesetUtf8);
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
}

void COracleStatement::CheckError(sword status) {
    ::CheckError(m_pDatabase->m_hpError, status);
}

void COracleStatement::Prepare(const SWCharString& sql) {
    // An account statement's password is never written to a trace.
    Q_TRACE(0, "Prepare: SQL: %1", STraceParameter(RedactSecrets(sql)));
    Q_ASSERT(m_hpStatement != NULL);

    ub4 prefetchRows = PrefetchRows;
    CheckError(OracleClient::OCIAttrSet(m_hpStatement, OCI_HTYPE_STMT, &prefetchRows, 0,
                                        OCI_ATTR_PREFETCH_ROWS, m_pDatabase->m_hpError));

    SSimpleBuffer text = MBCSCodesetConverter::TToExplicitCodeset(sql, MBCSCodesetConverter::CodesetUtf8);
    CheckError(OracleClient::OCIStmtPrepare(m_hpStatement, m_pDatabase->m_hpError, text.getData(),
                                            static_cast<ub4>(text.getNBytes()), OCI_NTV_SYNTAX, OCI_DEFAULT));

    // The client has dropped the binds and defines of the text before: no buffer is pointed
    // into any more, and a refusal of that text's values belongs to its execution.
    m_clientBinds.clear();
    for (ValueBuffer& buffer : m_buffers)
        buffer.m_bound = false;
    m_definedPositions = 0;
    m_retiredRows.clear();
    m_refusals.clear();
}

void COracleStatement::Refuse(std::uint16_t position, RefusalKind kind, const SWCharString& message) {
    m_refusals[position] = Refusal{kind, message};
}

void COracleStatement::AcceptValue(std::uint16_t position) {
    auto refusal = m_refusals.find(position);
    if (refusal != m_refusals.end() && refusal->second.kind == RefusalKind::Value)
        m_refusals.erase(refusal);
}

void COracleStatement::ThrowOnRefusal() const {
    if (!m_refusals.empty())
        throw CDatabase::Error(m_refusals.begin()->second.message, 0);
}

void COracleStatement::ThrowOnStaleBind() const {
    for (std::uint16_t position : m_clientBinds) {
        if (position <= m_buffers.size() && m_buffers[position - 1].m_bound)
            continue;
        SWCharString message(u"Parameter ");
        message << static_cast<int>(position)
                << u" is not bound to a buffer of the current row: its row was replaced (PredefineRow or "
                   u"DefineColumns) or binding it failed. Bind it with BindParameter before executing.";
        throw CDatabase::Error(message, 0);
    }
}

void COracleStatement::Execute() {
    Q_TRACE(0, "Prepared statement Execute");
    // Executing now would store a value other than the one set, or hand the client the
    // address of a freed buffer.
    ThrowOnRefusal();
    ThrowOnStaleBind();

    ub2 statementType = 0;
    CheckError(OracleClient::OCIAttrGet(m_hpStatement, OCI_HTYPE_STMT, &statementType, nullptr,
                                        OCI_ATTR_STMT_TYPE, m_pDatabase->m_hpError));
    const ub4 mode = m_pDatabase->GetAutoCommit() ? OCI_COMMIT_ON_SUCCESS : OCI_DEFAULT;
    // A query fetches nothing here: its rows come through FetchNext.
    const ub4 iterations = statementType == OCI_STMT_SELECT ? 0 : 1;
    CheckError(OracleClient::OCIStmtExecute(m_pDatabase->m_hpServiceContext, m_hpStatement,
                                            m_pDatabase->m_hpError, iterations, 0, nullptr, nullptr, mode));
}

void COracleStatement::ExecuteDirect(const SWCharString& sql) {
    Prepare(sql);
    Execute();
}

void COracleStatement::ExecuteDirectAll(const SIArray<SWCharString>& sqls) {
    for (std::size_t i = 0; i < sqls.GetSize(); ++i)
        ExecuteDirect(sqls.GetAt(i));
}

bool COracleStatement::FetchNext() {
    sword rc =
        OracleClient::OCIStmtFetch(m_hpStatement, m_pDatabase->m_hpError, 1, OCI_FETCH_NEXT, OCI_DEFAULT);
    if (rc == OCI_NO_DATA)
        return false;
    CheckError(rc);
    return true;
}

std::uint32_t COracleStatement::GetRowCount() {
    ub4 count = 0;
    CheckError(OracleClient::OCIAttrGet(m_hpStatement, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT,
                                        m_pDatabase->m_hpError));
    return count;
}

bool COracleStatement::QueryFlag() {
    return false;
}

void COracleStatement::RetireRow() {
    if (m_definedPositions > 0)
        m_retiredRows.push_back(RetiredRow{std::move(m_buffers), m_definedPositions});
    m_buffers.clear();
    m_definedPositions = 0;

    // A refused value or buffer size belongs to the row that went.
    m_refusals.clear();
}

void COracleStatement::FreeRetiredRows(std::size_t definedPositions) {
    m_retiredRows.erase(std::remove_if(m_retiredRows.begin(), m_retiredRows.end(),
                                       [definedPositions](const RetiredRow& row) {
                                           return row.definedPositions <= definedPositions;
                                       }),
                        m_retiredRows.end());
}
