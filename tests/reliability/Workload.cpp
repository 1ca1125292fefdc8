#include "Workload.h"

#include "ModuleFixtures.h"

#include "dbwrapper/CStatement.h"

#include <cmath>
#include <sstream>

namespace reliability {
namespace {

const std::int32_t kId = 7;
const double kNumber = 2.5;
const char* const kNarrow = "fault 'sweep' text";
const char* const kWide = "wide \xc3\xa4\xe2\x82\xac \xe6\x97\xa5";
const std::string kBlob("\x00\x01\xff\x7f blob \x00", 12);
const char* const kClob = "clob \xe2\x82\xac \xf0\x9f\x98\x80 text";

SDateTime TheDate() {
    return SDateTime(2026, 12, 18, 13, 14, 15, 0, STimeZone::TZ_UTC());
}

std::string AsString(const SSimpleBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getNBytes());
}

CStatementRef NewStatement(CDatabase& db) {
    CStatementRef statement = db.CreateStatement();
    if (!statement)
        throw CDatabase::Error(u"the workload got no statement", -1);
    return statement;
}

void Execute(CDatabase& db, const std::string& sql) {
    NewStatement(db)->ExecuteDirect(Wide(sql));
}

std::string Columns() {
    return "ID NUMBER(10), N FLOAT, S VARCHAR2(40), W VARCHAR2(20 CHAR), D DATE, B BLOB, C CLOB";
}

void InsertRow(CDatabase& db, const std::string& table) {
    CStatementRef insert = NewStatement(db);
    insert->Prepare(Wide("INSERT INTO " + table +
                         " (ID, N, S, W, D, B, C) VALUES (:1, :2, :3, :4, :5, EMPTY_BLOB(), EMPTY_CLOB()) "
                         "RETURNING B, C INTO :6, :7"));
    insert->PredefineRow(7);
    insert->BindParameter(1, CT_Integer, 0);
    insert->BindParameter(2, CT_Double, 0);
    insert->BindParameter(3, CT_String, 40);
    insert->BindParameter(4, CT_WideString, 20);
    insert->BindParameter(5, CT_DateTime, 0);
    insert->BindParameter(6, CT_Blob, 0);
    insert->BindParameter(7, CT_Clob, 0);
    insert->SetNumber(1, kId, false);
    insert->SetNumber(2, kNumber, false);
    insert->SetString(3, Wide(kNarrow), false);
    insert->SetString(4, Wide(kWide), false);
    insert->SetDateTime(5, TheDate(), false);
    insert->Execute();
    insert->SetBlob(6, SSimpleBuffer(kBlob.data(), kBlob.size()));
    insert->SetClob(7, Wide(kClob));
}

// Reads the first row of the table and compares every value with what InsertRow wrote.
bool ReadBackMatches(CDatabase& db, const std::string& table, int* rows = nullptr) {
    CStatementRef query = NewStatement(db);
    query->ExecuteDirect(Wide("SELECT ID, N, S, W, D, B, C FROM " + table));
    query->DefineColumns();
    bool matched = false;
    int count = 0;
    while (query->FetchNext()) {
        if (++count > 1)
            continue;
        std::int32_t id = 0;
        double number = 0;
        SWCharString narrow, wide, clob;
        SAsciiString narrowAscii;
        SDateTime date;
        SSimpleBuffer blob;
        bool ok = query->GetNumber(1, id) && query->GetNumber(2, number) && query->GetString(3, narrow) &&
                  query->GetString(4, wide) && query->GetDateTime(5, date) && query->GetBlob(6, blob) &&
                  query->GetClob(7, clob);
        matched = ok && id == kId && std::fabs(number - kNumber) < 1e-12 && Utf8(narrow) == kNarrow &&
                  Utf8(wide) == kWide && date == TheDate() && AsString(blob) == kBlob && Utf8(clob) == kClob;
    }
    if (rows)
        *rows = count;
    return matched && count == 1;
}

bool CatalogueMatches(CDatabase& db, const std::string& table, Outcome& outcome, const PhaseMarker& mark) {
    mark(Phase::Tables);
    SIArray<SWCharString> tables;
    db.GetTables(Wide(table), tables);
    mark(Phase::TableExists);
    outcome.tableExistsAnswer = db.TableExists(Wide(table), u"ID, S");
    mark(Phase::Columns);
    CDatabase::ColumnMap columns;
    db.GetColumns(Wide(table), u"", columns);
    mark(Phase::Indexes);
    CDatabase::IndexMap indexes;
    db.GetIndexes(Wide(table), u"", indexes);
    auto column = columns.find(SWCharStringCI(u"W"));
    auto index = indexes.find(SWCharStringCI(Wide(table + "_IX")));
    return tables.GetSize() == 1 && Utf8(tables[0]) == table && columns.size() == 7 &&
           column != columns.end() && column->second.m_type == CT_WideString && column->second.m_size == 20 &&
           indexes.size() == 1 && index != indexes.end() && index->second.m_unique &&
           index->second.m_columns.size() == 1 && Utf8(index->second.m_columns[0]) == "ID";
}

template <class E> void Record(Outcome& outcome, const char* type, const E& e, Phase phase) {
    outcome.threw = true;
    outcome.errorType = type;
    outcome.code = e.m_code;
    outcome.message = Utf8(e.m_message);
    outcome.failedIn = phase;
}

} // namespace

const char* PhaseName(Phase phase) {
    static const char* const names[] = {"connect", "ddl",     "insert", "select",  "tables",    "tableExists",
                                        "columns", "indexes", "commit", "version", "disconnect"};
    return names[static_cast<int>(phase)];
}

std::string Outcome::describe() const {
    std::ostringstream text;
    if (threw)
        text << errorType << " code " << code << " in " << PhaseName(failedIn) << ": \"" << message << "\"";
    else
        text << "completed";
    text << "; committed=" << committed << " readBack=" << readBackMatched
         << " tableExists=" << tableExistsAnswer << " catalogue=" << catalogueMatched;
    return text.str();
}

Outcome RunWorkload(const SWCharString& connect, const std::string& table, const PhaseMarker& marker) {
    const TestTarget& target = TestTarget::current();
    Outcome outcome;
    Phase phase = Phase::Connect;
    auto mark = [&](Phase next) {
        phase = next;
        if (marker)
            marker(next);
    };
    DatabasePtr db = NewDatabase();
    if (!db) {
        outcome.threw = true;
        outcome.errorType = "no database object";
        return outcome;
    }
    try {
        mark(Phase::Connect);
        db->Connect(0, connect, target.user, target.password, 0);
        mark(Phase::Ddl);
        Execute(*db, "CREATE TABLE " + table + " (" + Columns() + ")");
        Execute(*db, "CREATE UNIQUE INDEX " + table + "_IX ON " + table + " (ID)");
        mark(Phase::Insert);
        db->SetAutoCommit(false);
        InsertRow(*db, table);
        mark(Phase::Select);
        outcome.readBackMatched = ReadBackMatches(*db, table);
        outcome.catalogueMatched = CatalogueMatches(*db, table, outcome, mark);
        mark(Phase::Commit);
        db->Commit();
        outcome.committed = true;
        mark(Phase::Version);
        db->GetServerVersion();
        mark(Phase::Disconnect);
        db->Disconnect();
    } catch (const CDatabase::BadDatabaseConnectionError& e) {
        Record(outcome, "BadDatabaseConnectionError", e, phase);
    } catch (const CDatabase::DeadlockError& e) {
        Record(outcome, "DeadlockError", e, phase);
    } catch (const CDatabase::DuplicateIndexKeyError& e) {
        Record(outcome, "DuplicateIndexKeyError", e, phase);
    } catch (const CDatabase::DatabaseDriverError& e) {
        Record(outcome, "DatabaseDriverError", e, phase);
    } catch (const CDatabase::Error& e) {
        Record(outcome, "Error", e, phase);
    }
    if (outcome.threw && !outcome.committed && outcome.failedIn >= Phase::Insert) {
        try {
            db->Rollback(); // a host abandons the half-done transaction before letting go
        } catch (const CDatabase::Error&) {
        }
    }
    db.reset();
    return outcome;
}

Persisted InspectTable(const SWCharString& connect, const std::string& table) {
    const TestTarget& target = TestTarget::current();
    Persisted found;
    try {
        DatabasePtr db = NewDatabase();
        db->Connect(0, connect, target.user, target.password, 0);
        try {
            found.rowMatches = ReadBackMatches(*db, table, &found.rows);
            found.tableExists = true;
        } catch (const CDatabase::Error& e) {
            if (e.m_code != 942)
                found.problem = "select: " + Utf8(e.m_message);
        }
        db->Disconnect();
    } catch (const CDatabase::Error& e) {
        found.problem = "fresh connection: " + Utf8(e.m_message);
    }
    return found;
}

void DropWorkloadTable(const SWCharString& connect, const std::string& table) {
    const TestTarget& target = TestTarget::current();
    DatabasePtr db = NewDatabase();
    db->Connect(0, connect, target.user, target.password, 0);
    DropTableIfExists(*db, table);
    db->Disconnect();
}

} // namespace reliability
