// The schema catalogue of a connection: tables, columns with their logical types and sizes,
// indexes in key order, and the table probe, read from the data dictionary of the connected
// user. Also the query texts as sent (seen in the statement's "Prepare: SQL: %1" trace), the
// rules for containers that already hold entries, and errors that leave in the middle.
#include "AssertCapture.h"
#include "ModuleFixtures.h"
#include "StatementTesting.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <oci.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Mixed(std::string text) {
    for (std::size_t i = 0; i < text.size(); i += 2)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return text;
}

std::vector<std::string> Names(const SIArray<SWCharString>& tables) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < tables.GetSize(); ++i)
        names.push_back(Utf8(tables[i]));
    return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> Columns(const CDatabase::IndexInfo& index) {
    std::vector<std::string> names;
    for (const SWCharString& column : index.m_columns)
        names.push_back(Utf8(column));
    return names;
}

class Catalogue : public statement_testing::StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        emulator = EmulatorControl::get();
    }
    void TearDown() override {
        if (emulator)
            emulator->ClearFailures();
        StatementTest::TearDown();
    }
    // The SQL texts the connection's statements prepared while trace was captured.
    static std::vector<std::string> PreparedSql(const TraceCapture& trace) {
        std::vector<std::string> texts;
        const std::string prefix = "Prepare: SQL: ";
        for (const std::string& line : trace.lines())
            if (line.rfind(prefix, 0) == 0)
                texts.push_back(line.substr(prefix.size()));
        return texts;
    }

    const EmulatorControl* emulator = nullptr;
};

// ---- GetColumns ----------------------------------------------------------------------------

TEST_F(Catalogue, EveryColumnTypeWithItsSize) {
    const std::string table =
        CreateTable("TYPES", "S32 VARCHAR2(32), S31 VARCHAR2(31), S33 VARCHAR2(33), "
                             "W10 VARCHAR2(10 CHAR), N NUMBER, N10 NUMBER(10), F FLOAT, "
                             "D DATE, B BLOB, C CLOB, T TIMESTAMP");
    struct Case {
        const char* column;
        ColumnType type;
        int size;
    };
    const Case cases[] = {
        {"S32", CT_String32, 32},   {"S31", CT_NarrowString, 31}, {"S33", CT_NarrowString, 33},
        {"W10", CT_WideString, 10}, {"N", CT_Integer, 22},        {"N10", CT_Integer, 22},
        {"F", CT_Double, 22},       {"D", CT_DateTime, 7},        {"B", CT_Blob, 4000},
        {"C", CT_Clob, 4000},       {"T", CT_Invalid, 0},
    };
    AssertCapture asserts;
    CDatabase::ColumnMap columns;
    db->GetColumns(Wide(table), u"", columns);
    ASSERT_EQ(columns.size(), std::size(cases));
    for (const Case& c : cases) {
        auto found = columns.find(Wide(c.column));
        ASSERT_NE(found, columns.end()) << c.column;
        EXPECT_EQ(Utf8(found->first.str()), c.column) << "keys are the upper-cased names";
        EXPECT_EQ(found->second.m_type, c.type) << c.column;
        EXPECT_EQ(found->second.m_size, c.size) << c.column;
    }
    // Only the unsupported type asserts, with its name and Oracle's type text.
    ASSERT_EQ(asserts.reports().size(), 1u) << asserts.describe();
    EXPECT_EQ(asserts.reports()[0].condition, "0");
    EXPECT_EQ(asserts.reports()[0].message, "Unexpected database column type for T type is TIMESTAMP(6)");
}

TEST_F(Catalogue, ColumnsOfATableNamedInAnyCase) {
    const std::string table = CreateTable("CASE", "ID NUMBER(10), NAME VARCHAR2(20)");
    for (const std::string& name : {table, Lower(table), Mixed(table)}) {
        CDatabase::ColumnMap all;
        db->GetColumns(Wide(name), u"", all);
        EXPECT_EQ(all.size(), 2u) << name;

        CDatabase::ColumnMap one;
        db->GetColumns(Wide(name), u"name", one);
        ASSERT_EQ(one.size(), 1u) << name;
        EXPECT_EQ(Utf8(one.begin()->first.str()), "NAME");
        EXPECT_EQ(one.begin()->second.m_type, CT_NarrowString);
        EXPECT_EQ(one.begin()->second.m_size, 20);
    }
}

TEST_F(Catalogue, ColumnsInsertOrReplaceAndKeepOtherEntries) {
    const std::string table = CreateTable("KEEP", "ID NUMBER(10), NAME VARCHAR2(20)");
    CDatabase::ColumnMap columns;
    columns[Wide("OTHER")] = {CT_Blob, 5};
    columns[Wide("name")] = {CT_Blob, 99}; // the same column in another case: replaced
    db->GetColumns(Wide(table), u"", columns);

    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[Wide("OTHER")].m_type, CT_Blob);
    EXPECT_EQ(columns[Wide("OTHER")].m_size, 5);
    auto name = columns.find(Wide("NAME"));
    ASSERT_NE(name, columns.end());
    EXPECT_EQ(Utf8(name->first.str()), "NAME");
    EXPECT_EQ(name->second.m_type, CT_NarrowString);
    EXPECT_EQ(name->second.m_size, 20);
    EXPECT_EQ(columns[Wide("ID")].m_type, CT_Integer);

    // A table that does not exist leaves the map as it was.
    db->GetColumns(Wide(UniqueTableName("NONE")), u"", columns);
    EXPECT_EQ(columns.size(), 3u);
}

// ---- GetTables -----------------------------------------------------------------------------

TEST_F(Catalogue, TablesByPattern) {
    const std::string first = CreateTable("LIST", "ID NUMBER(10)");
    const std::string second = CreateTable("LIST", "ID NUMBER(10)");

    SIArray<SWCharString> all;
    db->GetTables(u"%", all);
    const std::vector<std::string> names = Names(all);
    EXPECT_TRUE(Contains(names, first) && Contains(names, second)) << "\"%\" lists every table";

    SIArray<SWCharString> exact;
    db->GetTables(Wide(first), exact);
    EXPECT_EQ(Names(exact), std::vector<std::string>{first});

    // The pattern is used unchanged, so a lower-case one does not find upper-case names.
    SIArray<SWCharString> lower;
    db->GetTables(Wide(Lower(first)), lower);
    EXPECT_EQ(lower.GetSize(), 0u);

    // The list is appended to, never cleared.
    SIArray<SWCharString> filled;
    filled.Append(u"ALREADY_THERE");
    db->GetTables(Wide(second), filled);
    EXPECT_EQ(Names(filled), (std::vector<std::string>{"ALREADY_THERE", second}));
}

TEST_F(Catalogue, NamesWithASingleQuote) {
    // Stored as DBWT_Q_<random>'S, with its column IT'S and its index DBWT_QI_<random>'X; the
    // texts sent hold each quote doubled.
    const std::string tag = UniqueTableName("Q").substr(7);
    const std::string name = "DBWT_Q_" + tag + "'S";
    const std::string index = "DBWT_QI_" + tag + "'X";
    const std::string quoted = "\"" + name + "\"";
    RunSql(*db, "CREATE TABLE " + quoted + " (\"IT'S\" NUMBER(10))");
    tables.push_back(quoted);
    RunSql(*db, "CREATE INDEX \"" + index + "\" ON " + quoted + " (\"IT'S\")");

    TraceCapture trace;
    SIArray<SWCharString> found;
    db->GetTables(Wide(name), found);
    EXPECT_EQ(Names(found), std::vector<std::string>{name});

    CDatabase::ColumnMap columns;
    db->GetColumns(Wide(name), u"it's", columns);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(Utf8(columns.begin()->first.str()), "IT'S");

    CDatabase::IndexMap indexes;
    db->GetIndexes(Wide(name), Wide(Lower(index)), indexes);
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(Utf8(indexes.begin()->first.str()), index);
    EXPECT_EQ(Columns(indexes.begin()->second), std::vector<std::string>{"IT'S"});

    const std::string sentName = "DBWT_Q_" + tag + "''S";
    const std::string sentIndex = "DBWT_QI_" + tag + "''X";
    const std::vector<std::string> expected = {
        "SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME LIKE '" + sentName + "'",
        "SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH, CHAR_LENGTH FROM USER_TAB_COLUMNS WHERE TABLE_NAME = '" +
            sentName + "' AND COLUMN_NAME = 'IT''S'",
        "SELECT USER_INDEXES.INDEX_NAME, USER_INDEXES.UNIQUENESS, COLUMN_NAME FROM USER_IND_COLUMNS "
        "INNER JOIN USER_INDEXES ON USER_IND_COLUMNS.TABLE_NAME = USER_INDEXES.TABLE_NAME "
        "AND USER_IND_COLUMNS.INDEX_NAME = USER_INDEXES.INDEX_NAME WHERE USER_INDEXES.TABLE_NAME='" +
            sentName + "' AND USER_INDEXES.INDEX_NAME = '" + sentIndex +
            "' ORDER BY USER_INDEXES.INDEX_NAME ASC, COLUMN_POSITION ASC",
    };
    EXPECT_EQ(PreparedSql(trace), expected) << trace.describe();
}

// ---- GetIndexes ----------------------------------------------------------------------------

TEST_F(Catalogue, IndexesInKeyOrderWithTheirUniqueness) {
    const std::string table = CreateTable("IDX", "A NUMBER(10), B NUMBER(10), C NUMBER(10), D NUMBER(10)");
    const std::string keyed = table.substr(0, 20) + "_K";
    const std::string plain = table.substr(0, 20) + "_P";
    Run("CREATE UNIQUE INDEX " + keyed + " ON " + table + " (C, A, B)");
    Run("CREATE INDEX " + plain + " ON " + table + " (D)");

    for (const std::string& name : {table, Lower(table), Mixed(table)}) {
        CDatabase::IndexMap indexes;
        db->GetIndexes(Wide(name), u"", indexes);
        ASSERT_EQ(indexes.size(), 2u) << name;
        const CDatabase::IndexInfo& k = indexes[Wide(keyed)];
        EXPECT_EQ(Columns(k), (std::vector<std::string>{"C", "A", "B"})) << "key order, not table order";
        EXPECT_TRUE(k.m_unique);
        const CDatabase::IndexInfo& p = indexes[Wide(plain)];
        EXPECT_EQ(Columns(p), std::vector<std::string>{"D"});
        EXPECT_FALSE(p.m_unique);
    }

    // One index by name, in any case.
    CDatabase::IndexMap one;
    db->GetIndexes(Wide(Lower(table)), Wide(Lower(plain)), one);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(Utf8(one.begin()->first.str()), plain);

    // Entries that exist are appended to; other entries stay.
    CDatabase::IndexMap filled;
    filled[Wide("UNRELATED")].m_columns.push_back(u"X");
    CDatabase::IndexInfo& earlier = filled[Wide(Lower(plain))];
    earlier.m_columns.push_back(u"EARLIER");
    earlier.m_unique = true;
    db->GetIndexes(Wide(table), Wide(plain), filled);
    ASSERT_EQ(filled.size(), 2u);
    EXPECT_EQ(Columns(filled[Wide(plain)]), (std::vector<std::string>{"EARLIER", "D"}));
    EXPECT_FALSE(filled[Wide(plain)].m_unique) << "the uniqueness is the one read";
    EXPECT_EQ(Columns(filled[Wide("UNRELATED")]), std::vector<std::string>{"X"});
}

// ---- TableExists ---------------------------------------------------------------------------

TEST_F(Catalogue, TableExistsProbesNamesAndColumns) {
    const std::string table =
        CreateTable("PROBE", "ID NUMBER(10), NAME VARCHAR2(20), GR\xC3\x96SSE NUMBER(5)");
    const std::string user = Utf8(db->GetUserName());
    struct Case {
        std::string table;
        std::string columns;
        bool exists;
    };
    const Case cases[] = {
        {table, "", true},
        {Lower(table), "", true},
        {table, "ID", true},
        {table, "ID,NAME", true},
        {table, "id , name", true},
        {table, " ID ,  NAME ", true},
        {"\"" + table + "\"", "\"ID\"", true},
        {user + "." + table, "NAME", true},
        // A column list as Oracle reads it: '*', qualified names, national letters, any blanks.
        {table, "*", true},
        {table, " * ", true},
        {table, table + ".ID, " + table + ".NAME", true},
        {table, "GR\xC3\x96SSE", true},
        {table, "ID,\tNAME\n", true},
        {table, "ID\r\n,\fNAME", true},
        {table + "X", "", false},    // misspelt table
        {table, "IDX", false},       // misspelt column
        {table, "ID, NAMEX", false}, // one misspelt column
    };
    for (const Case& c : cases)
        EXPECT_EQ(db->TableExists(Wide(c.table), Wide(c.columns)), c.exists)
            << "table " << c.table << ", columns \"" << c.columns << "\"";
}

TEST_F(Catalogue, TableExistsSendsTheProbeAsWritten) {
    const std::string table = CreateTable("TEXT", "ID NUMBER(10), NAME VARCHAR2(20)");
    TraceCapture trace;
    EXPECT_TRUE(db->TableExists(Wide(Lower(table)), u""));
    EXPECT_TRUE(db->TableExists(Wide(table), u"id , NAME"));
    const std::vector<std::string> expected = {
        "SELECT * FROM " + Lower(table) + " WHERE 0 = 1",
        "SELECT id , NAME FROM " + table + " WHERE 0 = 1",
    };
    EXPECT_EQ(PreparedSql(trace), expected) << trace.describe();
}

TEST_F(Catalogue, TableExistsRefusesTextsThatAreNotNamesWithoutCallingTheClient) {
    REQUIRE_EMULATOR_CONTROL();
    const std::string table = CreateTable("SAFE", "ID NUMBER(10)");
    struct Case {
        std::string table;
        std::string columns;
    };
    const Case cases[] = {
        {"", ""},
        {table + " WHERE 1 = 1 --", ""},
        {table + "; DROP TABLE " + table, ""},
        {table + " ", ""},
        {" " + table, ""},
        {"1" + table, ""},
        {"_" + table, ""},
        {"\"" + table, ""},
        {"\"\"", ""},
        {"\"A\"\"B\"", ""},
        {"A.B.C", ""},
        {table + ".", ""},
        {"." + table, ""},
        {table + "@LINK", ""},
        {table + "(ID)", ""},
        {table, "* , ID"},
        {table, table + ".*"},
        {table, "COUNT(*)"},
        {table, "ID -- the rest"},
        {table, "ID /* note */"},
        {table, "ID .NAME"},
        {table, "A.B.C.D"},
        {table, "LEVEL"},
        {table, "ROWID"},
        {"TABLE", ""},
        {table, "ID,"},
        {table, ",ID"},
        {table, "ID,,ID"},
        {table, "ID NAME"},
        {table, "ID FROM " + table + " --"},
        {table, "\"I\"D\""},
        {table, "'ID'"},
        {table, "ID + 1"},
    };
    for (const Case& c : cases) {
        emulator->ClearCallLog();
        EXPECT_FALSE(db->TableExists(Wide(c.table), Wide(c.columns)))
            << "table \"" << c.table << "\", columns \"" << c.columns << "\"";
        EXPECT_EQ(emulator->log(), "")
            << "table \"" << c.table << "\", columns \"" << c.columns << "\": the probe reached the client";
    }
    const char16_t loneSurrogate[] = {u'I', u'D', 0xD800, 0};
    emulator->ClearCallLog();
    EXPECT_FALSE(db->TableExists(Wide(table), SWCharString(loneSurrogate)));
    EXPECT_FALSE(db->TableExists(SWCharString(loneSurrogate), u""));
    EXPECT_EQ(emulator->log(), "") << "a text that is not Unicode reached the client";
    EXPECT_TRUE(db->TableExists(Wide(table), u"")) << "the table is still there";
}

TEST_F(Catalogue, TableExistsIsFalseAfterTheServerEndedTheSession) {
    REQUIRE_EMULATOR_CONTROL();
    const std::string table = CreateTable("GONE", "ID NUMBER(10)");
    ASSERT_TRUE(db->TableExists(Wide(table), u""));
    emulator->EndAllSessions();
    EXPECT_FALSE(db->TableExists(Wide(table), u""));
    EXPECT_FALSE(db->TableExists(Wide(table), u"ID"));
    db.reset(); // nothing left to drop on this connection
    db = ConnectedDatabase();
}

// ---- Errors --------------------------------------------------------------------------------

TEST_F(Catalogue, StatementErrorsPassOutAndKeepTheEntriesAdded) {
    REQUIRE_EMULATOR_CONTROL();
    const std::string table = CreateTable("ERR", "A NUMBER(10), B NUMBER(10), C NUMBER(10)");
    Run("CREATE INDEX " + table.substr(0, 20) + "_I1 ON " + table + " (A, B)");
    Run("CREATE INDEX " + table.substr(0, 20) + "_I2 ON " + table + " (C)");
    const int statementsBefore = emulator->LiveCount(OCI_HTYPE_STMT);

    // The second fetch of each query fails with a deadlock, after one row was taken.
    {
        ASSERT_EQ(emulator->InjectFailure("OCIStmtFetch", 2, OCI_ERROR, 60), 0);
        CDatabase::ColumnMap columns;
        EXPECT_THROW(db->GetColumns(Wide(table), u"", columns), CDatabase::DeadlockError);
        EXPECT_EQ(columns.size(), 1u);
    }
    {
        ASSERT_EQ(emulator->InjectFailure("OCIStmtFetch", 2, OCI_ERROR, 60), 0);
        CDatabase::IndexMap indexes;
        EXPECT_THROW(db->GetIndexes(Wide(table), u"", indexes), CDatabase::DeadlockError);
        ASSERT_EQ(indexes.size(), 1u);
        EXPECT_EQ(indexes.begin()->second.m_columns.size(), 1u);
    }
    {
        ASSERT_EQ(emulator->InjectFailure("OCIStmtFetch", 2, OCI_ERROR, 60), 0);
        SIArray<SWCharString> list;
        list.Append(u"BEFORE");
        EXPECT_THROW(db->GetTables(u"%", list), CDatabase::DeadlockError);
        EXPECT_EQ(list.GetSize(), 2u) << "the entry there before and the first row";
    }
    {
        // A failing execute: nothing is added, the error is the server's.
        ASSERT_EQ(emulator->InjectFailure("OCIStmtExecute", 1, OCI_ERROR, 600), 0);
        CDatabase::ColumnMap columns;
        EXPECT_THROW(db->GetColumns(Wide(table), u"", columns), CDatabase::DatabaseDriverError);
        EXPECT_TRUE(columns.empty());
    }
    EXPECT_EQ(emulator->LiveCount(OCI_HTYPE_STMT), statementsBefore) << "every statement was released";

    emulator->EndAllSessions();
    SIArray<SWCharString> list;
    try {
        db->GetTables(u"%", list);
        ADD_FAILURE() << "GetTables on an ended session answered";
    } catch (const CDatabase::BadDatabaseConnectionError& e) {
        EXPECT_EQ(e.m_code, 3113);
    }
    EXPECT_EQ(list.GetSize(), 0u);
    db.reset();
    db = ConnectedDatabase();
}

TEST_F(Catalogue, AStatementThatCannotBeMadeFailsTheQueryAndTheProbe) {
    REQUIRE_EMULATOR_CONTROL();
    // The statement handle cannot be made: CreateStatement throws the error of its allocation,
    // which passes out of GetTables unchanged and makes TableExists answer false.
    AssertCapture asserts;
    ASSERT_EQ(emulator->InjectFailure("OCIHandleAlloc", 1, OCI_INVALID_HANDLE, 0), 0);
    SIArray<SWCharString> list;
    list.Append(u"BEFORE");
    try {
        db->GetTables(u"%", list);
        ADD_FAILURE() << "GetTables without a statement answered";
    } catch (const CDatabase::Error& e) {
        EXPECT_EQ(Utf8(e.m_message), "Programmer error. Check ASSERT log.");
        EXPECT_EQ(e.m_code, 0);
    }
    EXPECT_EQ(Names(list), std::vector<std::string>{"BEFORE"});
    ASSERT_EQ(emulator->InjectFailure("OCIHandleAlloc", 1, OCI_INVALID_HANDLE, 0), 0);
    EXPECT_FALSE(db->TableExists(u"DUAL", u""));
    EXPECT_TRUE(db->TableExists(u"DUAL", u"")) << "the probe works again with a statement";
}

} // namespace
