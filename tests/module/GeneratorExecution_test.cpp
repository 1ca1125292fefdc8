// Every kind of statement the module's generator writes, executed through the module's own
// statements on the test target, with its effect checked: tables of every column type, temporary
// tables, indexes, column changes, literal and parameterized modifications (LOBs written through
// the locators that the RETURNING clause hands back), queries with their optional pieces, CASE,
// UNION, joins, the table lock and DROP. Tables get unique names and are dropped again.
#include "GeneratorCases.h"

#include "Quillon400/SDateTime.h"
#include "Quillon400/SSimpleBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace generator_cases;

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

const char* const NullText = "NULL";

std::string DateText(const SDateTime& value) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", value.GetYear(STimeZone::TZ_UTC()),
                  value.GetMonth(STimeZone::TZ_UTC()), value.GetDay(STimeZone::TZ_UTC()),
                  value.GetHour(STimeZone::TZ_UTC()), value.GetMinute(STimeZone::TZ_UTC()),
                  value.GetSecond());
    return text;
}

// One column of a fetched row as text, read with the getter its kind names: 's' string,
// 'n' 32-bit integer, 'd' date-time, 'b' BLOB bytes, 'c' CLOB text. NULL (and, for LOBs, an
// empty value, which the getters do not tell apart from NULL) reads as "NULL".
std::string ReadColumn(CStatement& statement, std::uint16_t column, char kind) {
    switch (kind) {
    case 's': {
        // A NULL string leaves the caller's text as it was.
        const SWCharString untouched(u"\uFFFF");
        SWCharString text = untouched;
        if (!statement.GetString(column, text))
            return "<GetString failed>";
        return text == untouched ? NullText : Utf8(text);
    }
    case 'n': {
        std::int32_t value = 0;
        return statement.GetNumber(column, value) ? std::to_string(value) : NullText;
    }
    case 'd': {
        SDateTime value;
        return statement.GetDateTime(column, value) ? DateText(value) : NullText;
    }
    case 'b': {
        SSimpleBuffer bytes;
        if (!statement.GetBlob(column, bytes))
            return NullText;
        return std::string(reinterpret_cast<const char*>(bytes.getData()), bytes.getNBytes());
    }
    case 'c': {
        SWCharString text;
        return statement.GetClob(column, text) ? Utf8(text) : NullText;
    }
    default:
        ADD_FAILURE() << "unknown column kind " << kind;
        return "";
    }
}

// The failure of an unexpected error names the statement; the error goes on to end the test.
[[noreturn]] void ReportAndRethrow(const SWCharString& sql, const CDatabase::Error& e) {
    ADD_FAILURE() << Utf8(sql) << "\n  failed: " << Utf8(e.m_message) << " (code " << e.m_code << ")";
    throw;
}

Rows QueryOrThrow(CDatabase& db, const SWCharString& sql, const std::string& kinds) {
    CStatementRef statement = db.CreateStatement();
    EXPECT_TRUE(statement);
    if (!statement)
        return {};
    statement->ExecuteDirect(sql);
    const std::uint32_t count = statement->DefineColumns();
    EXPECT_EQ(kinds.size(), count) << "columns of " << Utf8(sql);
    Rows rows;
    while (statement->FetchNext()) {
        Row row;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            row.push_back(ReadColumn(*statement, static_cast<std::uint16_t>(i + 1), kinds[i]));
        rows.push_back(row);
    }
    return rows;
}

// The rows of a query, each column read as its kind says (see ReadColumn).
Rows Query(CDatabase& db, const SWCharString& sql, const std::string& kinds) {
    try {
        return QueryOrThrow(db, sql, kinds);
    } catch (const CDatabase::Error& e) {
        ReportAndRethrow(sql, e);
    }
}

std::uint32_t ExecuteOrThrow(CDatabase& db, const SWCharString& sql) {
    CStatementRef statement = db.CreateStatement();
    EXPECT_TRUE(statement);
    if (!statement)
        return 0;
    statement->ExecuteDirect(sql);
    return statement->GetRowCount();
}

// Executes a statement and answers its row count.
std::uint32_t Execute(CDatabase& db, const SWCharString& sql) {
    try {
        return ExecuteOrThrow(db, sql);
    } catch (const CDatabase::Error& e) {
        ReportAndRethrow(sql, e);
    }
}

// The Oracle error number that executing sql fails with, or 0 when it succeeds.
std::int32_t ErrorCodeOf(CDatabase& db, const SWCharString& sql) {
    try {
        ExecuteOrThrow(db, sql);
        return 0;
    } catch (const CDatabase::Error& e) {
        return e.m_code;
    }
}

SWCharString Sql(const std::string& text) {
    return Wide(text);
}

class GeneratorExecution : public testing::Test {
protected:
    void SetUp() override {
        generator = NewGenerator();
        ASSERT_TRUE(generator) << "the module hands out no generator";
        db = ConnectedDatabase();
        ASSERT_TRUE(db);
    }

    void TearDown() override {
        if (!db)
            return;
        try {
            db->Rollback();
            db->SetAutoCommit(true);
        } catch (const CDatabase::Error& e) {
            ADD_FAILURE() << "ending the transaction failed: " << Utf8(e.m_message);
        }
        for (const std::string& table : tables) {
            try {
                DropTableIfExists(*db, table);
            } catch (const CDatabase::Error& e) {
                ADD_FAILURE() << "dropping " << table << " failed: " << Utf8(e.m_message);
            }
        }
    }

    // Creates a table from the generator's text; it is dropped after the test.
    std::string CreateTable(const std::string& tag, const Columns& columns) {
        const std::string table = UniqueTableName(tag);
        tables.push_back(table);
        Execute(*db, generator->GetCreateTable(Wide(table), columns));
        return table;
    }

    void InsertLiteral(const std::string& table, const char* columns, const Values& values) {
        EXPECT_EQ(1u, Execute(*db, generator->GetInsert(Wide(columns), Wide(table), values)));
    }

    SWCharString Select(const std::string& columns, const std::string& from, const std::string& where,
                        std::int32_t lockMode, const std::string& orderBy, const std::string& groupBy = "",
                        const std::string& having = "", bool distinct = false, std::uint32_t maxRows = 0) {
        return generator->GetSelect(Wide(columns), Wide(from), Wide(where), lockMode, Wide(orderBy),
                                    Wide(groupBy), Wide(having), distinct, maxRows);
    }

    SWCharString Quoted(const char* text) { return db->EscapeQuotes(Wide(text), 0); }

    GeneratorPtr generator;
    DatabasePtr db;
    std::vector<std::string> tables;
};

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

SSimpleBuffer Buffer(const std::string& bytes) {
    return SSimpleBuffer(bytes.data(), bytes.size());
}

const Columns EveryType =
    ColumnList({Column("ID", CT_Integer, 0, true), Column("S", CT_String, 10), Column("W", CT_WideString, 5),
                Column("N", CT_NarrowString, 0), Column("S32", CT_String32, 32), Column("D", CT_DateTime),
                Column("F", CT_Double), Column("B", CT_Blob), Column("C", CT_Clob)});

// What each declared type lets in: lengths in bytes or characters, and NOT NULL.
TEST_F(GeneratorExecution, TableOfEveryTypeTakesWhatItsDeclarationsAllow) {
    const std::string table = CreateTable("ALL", EveryType);
    struct Insert {
        const char* what;
        const char* columns;
        Values values;
        std::int32_t code; // 0: accepted
    };
    const std::string tenBytes = "abcdefghij";
    const std::string fiveWide = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"; // five characters, ten bytes
    const std::string thirtyTwo(32, 'x');
    const Insert inserts[] = {
        {"ten bytes into 10 BYTE", "ID, S",
         ValueList({Value("1", CT_Integer), Value(tenBytes.c_str(), CT_String)}), 0},
        {"eleven bytes into 10 BYTE", "ID, S",
         ValueList({Value("2", CT_Integer), Value("abcdefghijk", CT_String)}), 12899},
        {"five two-byte characters into 10 BYTE", "ID, S",
         ValueList({Value("3", CT_Integer), Value(fiveWide.c_str(), CT_String)}), 0},
        {"five two-byte characters into 5 CHAR", "ID, W",
         ValueList({Value("4", CT_Integer), Value(fiveWide.c_str(), CT_WideString)}), 0},
        {"six characters into 5 CHAR", "ID, W",
         ValueList({Value("5", CT_Integer), Value("abcdef", CT_WideString)}), 12899},
        {"32 bytes into the default length", "ID, N",
         ValueList({Value("6", CT_Integer), Value(thirtyTwo.c_str(), CT_NarrowString)}), 0},
        {"33 bytes into the default length", "ID, N",
         ValueList({Value("7", CT_Integer), Value((thirtyTwo + "x").c_str(), CT_NarrowString)}), 12899},
        {"33 bytes into 32 BYTE", "ID, S32",
         ValueList({Value("8", CT_Integer), Value((thirtyTwo + "x").c_str(), CT_String32)}), 12899},
        {"NULL into NOT NULL", "ID, S", ValueList({NullValue(), Value("x", CT_String)}), 1400},
        {"a fraction into FLOAT", "ID, F", ValueList({Value("9", CT_Integer), Value("0.125", CT_Double)}), 0},
        {"a fraction into NUMBER(38) is rounded", "ID", ValueList({Value("10.6", CT_Integer)}), 0},
    };
    for (const Insert& insert : inserts)
        EXPECT_EQ(insert.code,
                  ErrorCodeOf(*db, generator->GetInsert(Wide(insert.columns), Wide(table), insert.values)))
            << insert.what;

    EXPECT_EQ((Rows{{"1", tenBytes, NullText, NullText},
                    {"3", fiveWide, NullText, NullText},
                    {"4", NullText, fiveWide, NullText},
                    {"6", NullText, NullText, NullText},
                    {"9", NullText, NullText, "1000"},
                    {"11", NullText, NullText, NullText}}),
              Query(*db, Sql("SELECT ID, S, W, F * 8000 FROM " + table + " ORDER BY ID"), "nssn"));
    EXPECT_EQ((Rows{{thirtyTwo}}), Query(*db, Sql("SELECT N FROM " + table + " WHERE ID = 6"), "s"));
}

// The catalogue reads back the logical types that the declarations stand for.
TEST_F(GeneratorExecution, CatalogueReadsBackTheDeclaredTypes) {
    const std::string table = CreateTable("CAT", EveryType);
    CDatabase::ColumnMap columns;
    db->GetColumns(Wide(table), SWCharString(), columns);
    struct Expected {
        const char* name;
        ColumnType type;
        std::int32_t size; // -1: not compared (a byte length the catalogue reports as it finds it)
    };
    const Expected expected[] = {
        {"ID", CT_Integer, -1}, {"S", CT_NarrowString, 10}, {"W", CT_WideString, 5},
        {"N", CT_String32, 32}, {"S32", CT_String32, 32},   {"D", CT_DateTime, -1},
        {"F", CT_Double, -1},   {"B", CT_Blob, -1},         {"C", CT_Clob, -1},
    };
    EXPECT_EQ(std::size(expected), columns.size());
    for (const Expected& e : expected) {
        auto found = columns.find(SWCharStringCI(Wide(e.name)));
        if (found == columns.end()) {
            ADD_FAILURE() << "no column " << e.name;
            continue;
        }
        EXPECT_EQ(e.type, found->second.m_type) << e.name;
        if (e.size >= 0) {
            EXPECT_EQ(e.size, found->second.m_size) << e.name;
        }
    }
}

// Binds every position of a parameterized statement by its column's type.
void BindColumns(CStatement& statement, const Columns& columns) {
    statement.PredefineRow(static_cast<std::uint16_t>(columns.GetSize()));
    for (std::size_t i = 0; i < columns.GetSize(); ++i)
        statement.BindParameter(static_cast<std::uint16_t>(i + 1), columns[i].m_type, columns[i].m_size);
}

TEST_F(GeneratorExecution, ParameterizedInsertWritesLobsThroughTheReturnedLocators) {
    const Columns columns = ColumnList({Column("ID", CT_Integer, 0, true), Column("W", CT_WideString, 20),
                                        Column("D", CT_DateTime), Column("F", CT_Double),
                                        Column("B", CT_Blob), Column("C", CT_Clob)});
    const std::string table = CreateTable("INS", columns);
    db->SetAutoCommit(false);

    struct NewRow {
        std::int32_t id;
        const char* wide;
        SDateTime date;
        double number;
        std::string blob;
        const char* clob;
    };
    const std::string largeBlob(70000, '\x5A');
    const NewRow newRows[] = {
        {1, "h\xC3\xA9llo", SDateTime(2007, 3, 4, 5, 6, 7, 8, STimeZone::TZ_UTC()), 2.5,
         Bytes({0, 1, 0xFF, 0, 0x80}), "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {2, "it's", SDateTime(1999, 12, 31, 23, 59, 59, 999, STimeZone::TZ_UTC()), -0.5, largeBlob, "x"},
        {3, "empty LOBs", SDateTime(2024, 2, 29, 0, 0, 0, 0, STimeZone::TZ_UTC()), 0, "", ""},
    };

    CStatementRef statement = db->CreateStatement();
    ASSERT_TRUE(statement);
    statement->Prepare(generator->GetParameterizedInsert(columns, Wide(table)));
    BindColumns(*statement, columns);
    // One prepared statement, executed once per row; each execution returns that row's locators.
    for (const NewRow& r : newRows) {
        statement->SetNumber(1, r.id, false);
        statement->SetString(2, Wide(r.wide), false);
        statement->SetDateTime(3, r.date, false);
        statement->SetNumber(4, r.number, false);
        statement->Execute();
        EXPECT_EQ(1u, statement->GetRowCount());
        statement->SetBlob(5, Buffer(r.blob));
        statement->SetClob(6, Wide(r.clob));
    }
    db->Commit();

    EXPECT_EQ((Rows{{"1", "h\xC3\xA9llo", "2007-03-04 05:06:07", "10", Bytes({0, 1, 0xFF, 0, 0x80}),
                     "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
                    {"2", "it's", "1999-12-31 23:59:59", "-2", largeBlob, "x"},
                    {"3", "empty LOBs", "2024-02-29 00:00:00", "0", NullText, NullText}}),
              Query(*db, Sql("SELECT ID, W, D, F * 4, B, C FROM " + table + " ORDER BY ID"), "nsdnbc"));
    // The rows without content hold empty LOBs, not NULLs.
    EXPECT_EQ(
        (Rows{{"1"}}),
        Query(*db, Sql("SELECT COUNT(*) FROM " + table + " WHERE ID = 3 AND B IS NOT NULL AND C IS NOT NULL"),
              "n"));
}

TEST_F(GeneratorExecution, ParameterizedUpdateRewritesLobsThroughTheReturnedLocators) {
    const Columns columns = ColumnList({Column("ID", CT_Integer, 0, true), Column("W", CT_WideString, 10),
                                        Column("C", CT_Clob), Column("B", CT_Blob)});
    const std::string table = CreateTable("UPD", columns);
    db->SetAutoCommit(false);
    {
        CStatementRef insert = db->CreateStatement();
        insert->Prepare(generator->GetParameterizedInsert(columns, Wide(table)));
        BindColumns(*insert, columns);
        for (std::int32_t id : {1, 2}) {
            insert->SetNumber(1, id, false);
            insert->SetString(2, u"old", false);
            insert->Execute();
            insert->SetClob(3, u"a long old text that the update replaces");
            insert->SetBlob(4, Buffer("old bytes"));
        }
        db->Commit();
    }

    // A commit turns auto-commit on again; the locators must be written in the update's transaction.
    db->SetAutoCommit(false);
    // The columns to set hold both LOBs; the key comes last, after their positions.
    const Columns set =
        ColumnList({Column("W", CT_WideString, 10), Column("C", CT_Clob), Column("B", CT_Blob)});
    const Columns key = ColumnList({Column("ID", CT_Integer)});
    CStatementRef update = db->CreateStatement();
    update->Prepare(generator->GetParameterizedUpdate(set, Wide(table), key));
    BindColumns(*update, ColumnList({set[0], set[1], set[2], key[0]}));
    update->SetString(1, u"new", false);
    update->SetNumber(4, 2, false);
    update->Execute();
    EXPECT_EQ(1u, update->GetRowCount());
    update->SetClob(2, u"short");
    update->SetBlob(3, Buffer(Bytes({7, 0, 7})));
    db->Commit();

    // The one-key form sets plain columns by a key column of its own (auto-commit is on again).
    const Columns wideOnly = ColumnList({Column("W", CT_WideString, 10)});
    CStatementRef byKey = db->CreateStatement();
    byKey->Prepare(generator->GetParameterizedUpdate(wideOnly, Wide(table), Column("ID", CT_Integer)));
    BindColumns(*byKey, ColumnList({wideOnly[0], Column("ID", CT_Integer)}));
    byKey->SetString(1, SWCharString(), true);
    byKey->SetNumber(2, 1, false);
    byKey->Execute();
    EXPECT_EQ(1u, byKey->GetRowCount());
    byKey->SetNumber(2, 99, false);
    byKey->Execute();
    EXPECT_EQ(0u, byKey->GetRowCount());

    EXPECT_EQ((Rows{{"1", NullText, "a long old text that the update replaces", "old bytes"},
                    {"2", "new", "short", Bytes({7, 0, 7})}}),
              Query(*db, Sql("SELECT ID, W, C, B FROM " + table + " ORDER BY ID"), "nscb"));
}

TEST_F(GeneratorExecution, ParameterizedDeleteRemovesByEveryKey) {
    const Columns keys = ColumnList({Column("K1", CT_Integer), Column("K2", CT_NarrowString, 8)});
    const std::string table = CreateTable("DEL", keys);
    for (const char* row : {"1, 'a'", "1, 'b'", "2, 'a'"})
        Execute(*db, Sql("INSERT INTO " + table + " (K1, K2) VALUES (" + row + ")"));

    CStatementRef statement = db->CreateStatement();
    statement->Prepare(generator->GetParameterizedDelete(Wide(table), keys));
    BindColumns(*statement, keys);
    statement->SetNumber(1, 1, false);
    statement->SetString(2, u"a", false);
    statement->Execute();
    EXPECT_EQ(1u, statement->GetRowCount());
    statement->SetString(2, u"c", false);
    statement->Execute();
    EXPECT_EQ(0u, statement->GetRowCount());

    EXPECT_EQ((Rows{{"1", "b"}, {"2", "a"}}),
              Query(*db, Sql("SELECT K1, K2 FROM " + table + " ORDER BY K1, K2"), "ns"));
}

// A table keyed by a sequence: each key is drawn with NEXTVAL and written through the generator's
// parameterized INSERT; a key drawn in a transaction that rolls back is not handed out again.
TEST_F(GeneratorExecution, SequenceKeyedParameterizedInsert) {
    const Columns columns = ColumnList({Column("ID", CT_Integer, 0, true), Column("W", CT_WideString, 20)});
    const std::string table = CreateTable("SEQ", columns);
    const std::string sequence = table + "_S";
    Execute(*db, Sql("CREATE SEQUENCE " + sequence + " START WITH 100 INCREMENT BY 10"));
    db->SetAutoCommit(false);

    CStatementRef statement = db->CreateStatement();
    ASSERT_TRUE(statement);
    statement->Prepare(generator->GetParameterizedInsert(columns, Wide(table)));
    BindColumns(*statement, columns);
    auto insertWithNextKey = [&](const char16_t* text) {
        const Rows key = Query(*db, Sql("SELECT " + sequence + ".NEXTVAL FROM DUAL"), "n");
        ASSERT_EQ(1u, key.size());
        statement->SetNumber(1, std::stoi(key[0][0]), false);
        statement->SetString(2, text, false);
        statement->Execute();
        EXPECT_EQ(1u, statement->GetRowCount());
    };
    // Commit and Rollback turn auto-commit back on.
    insertWithNextKey(u"first");
    db->Commit();
    db->SetAutoCommit(false);
    insertWithNextKey(u"rolled back");
    db->Rollback();
    db->SetAutoCommit(false);
    insertWithNextKey(u"third");
    db->Commit();

    EXPECT_EQ((Rows{{"100", "first"}, {"120", "third"}}),
              Query(*db, Sql("SELECT ID, W FROM " + table + " ORDER BY ID"), "ns"));
    Execute(*db, Sql("DROP SEQUENCE " + sequence));
}

TEST_F(GeneratorExecution, LiteralInsertAndUpdateWithQuotesAndNulls) {
    const std::string table =
        CreateTable("LIT", ColumnList({Column("ID", CT_Integer), Column("S", CT_NarrowString, 20),
                                       Column("F", CT_Double), Column("W", CT_WideString, 10)}));
    InsertLiteral(table, "ID, S, F, W",
                  ValueList({Value("1", CT_Integer),
                             {Quoted("it's"), CT_NarrowString, false},
                             Value("2.5", CT_Double),
                             NullValue()}));
    InsertLiteral(
        table, "ID, S, F, W",
        ValueList({Value("2", CT_Integer), NullValue(), NullValue(), {Quoted("'"), CT_WideString, false}}));
    EXPECT_EQ((Rows{{"1", "it's", "5", NullText}, {"2", NullText, NullText, "'"}}),
              Query(*db, Sql("SELECT ID, S, F * 2, W FROM " + table + " ORDER BY ID"), "nsns"));

    const Texts names = TextList({"S", "W"});
    EXPECT_EQ(1u, Execute(*db, generator->GetUpdate(
                                   names, Wide(table),
                                   ValueList({{Quoted("o'clock"), CT_NarrowString, false}, NullValue()}),
                                   Wide("ID = 2"))));
    // Without a condition every row is set.
    EXPECT_EQ(2u, Execute(*db, generator->GetUpdate(TextList({"F"}), Wide(table),
                                                    ValueList({Value("0.5", CT_Double)}), SWCharString())));
    EXPECT_EQ((Rows{{"1", "it's", "1", NullText}, {"2", "o'clock", "1", NullText}}),
              Query(*db, Sql("SELECT ID, S, F * 2, W FROM " + table + " ORDER BY ID"), "nsns"));

    EXPECT_EQ(1u, Execute(*db, generator->GetDelete(Wide(table), Wide("ID = 1"))));
    EXPECT_EQ(1u, Execute(*db, generator->GetDelete(Wide(table), SWCharString())));
    EXPECT_EQ(Rows{}, Query(*db, Sql("SELECT ID FROM " + table), "n"));
}

class GeneratorQueryExecution : public GeneratorExecution {
protected:
    void SetUp() override {
        GeneratorExecution::SetUp();
        if (HasFatalFailure())
            return;
        table = CreateTable("Q", ColumnList({Column("K", CT_Integer), Column("V", CT_NarrowString, 4)}));
        for (const char* row : {"1, 'a'", "1, 'a'", "2, 'b'", "3, 'b'", "3, 'c'"})
            Execute(*db, Sql("INSERT INTO " + table + " (K, V) VALUES (" + row + ")"));
    }

    std::string table;
};

TEST_F(GeneratorQueryExecution, DistinctGroupingAndSortOrder) {
    EXPECT_EQ((Rows{{"1", "a"}, {"2", "b"}, {"3", "b"}, {"3", "c"}}),
              Query(*db, Select("K, V", table, "", 0, "K, V", "", "", true), "ns"));
    EXPECT_EQ((Rows{{"a", "2"}, {"b", "2"}}),
              Query(*db, Select("V, COUNT(*)", table, "K > 0", 0, "V", "V", "COUNT(*) > 1"), "sn"));
    EXPECT_EQ((Rows{{"3"}, {"2"}, {"1"}}), Query(*db, Select("K", table, "", 0, "K DESC", "K"), "n"));
}

// Column values of single-column rows, for checks that do not depend on the order of rows.
std::vector<std::string> Column1(const Rows& rows) {
    std::vector<std::string> values;
    for (const Row& row : rows)
        values.push_back(row.at(0));
    return values;
}

TEST_F(GeneratorQueryExecution, RowLimitWithAndWithoutCondition) {
    // The limit is taken before the sort order, so which rows come is the server's choice; the
    // condition still holds for each and the sort order for all.
    const std::vector<std::string> limited =
        Column1(Query(*db, Select("K", table, "V = 'b' OR V = 'c'", 0, "K", "", "", false, 2), "n"));
    ASSERT_EQ(2u, limited.size());
    for (const std::string& k : limited)
        EXPECT_TRUE(k == "2" || k == "3") << k;
    EXPECT_TRUE(std::is_sorted(limited.begin(), limited.end()));

    EXPECT_EQ(3u, Query(*db, Select("K", table, "", 0, "", "", "", false, 3), "n").size());
    EXPECT_EQ(5u, Query(*db, Select("K", table, "", 0, "K", "", "", false, 50), "n").size());
    EXPECT_EQ(1u, Query(*db, Select("V", table, "K = 1", 0, "", "", "", true, 1), "s").size());
}

TEST_F(GeneratorQueryExecution, ForUpdateLocksTheRowsUntilTheTransactionEnds) {
    db->SetAutoCommit(false);
    EXPECT_EQ((Rows{{"1"}, {"1"}}), Query(*db, Select("K", table, "V = 'a'", 2, ""), "n"));
    // Another session that will not wait is refused the locked rows, and gets them afterwards.
    DatabasePtr other = ConnectedDatabase();
    const SWCharString lockAgain = Sql("SELECT K FROM " + table + " WHERE V = 'a' FOR UPDATE NOWAIT");
    EXPECT_EQ(54, ErrorCodeOf(*other, lockAgain));
    EXPECT_EQ(2u, Execute(*db, Sql("UPDATE " + table + " SET V = 'z' WHERE V = 'a'")));
    db->Rollback();
    EXPECT_EQ(0, ErrorCodeOf(*other, lockAgain));
    other->Rollback();
    EXPECT_EQ((Rows{{"2"}}), Query(*db, Select("COUNT(*)", table, "V = 'a'", 0, ""), "n"));
}

TEST_F(GeneratorQueryExecution, CaseExpressions) {
    const SWCharString simple =
        generator->GetCase(u"TENS", u"K", TextList({"1", "2"}), TextList({"10", "20"}), u"K * 100");
    EXPECT_EQ((Rows{{"1", "10"}, {"2", "20"}, {"3", "300"}}),
              Query(*db, Select("K, " + Utf8(simple), table, "", 0, "K", "", "", true), "nn"));
    // The searched form, without an alias, can stand in the grouping and the sort order.
    const std::string searched = Utf8(generator->GetCase(
        SWCharString(), SWCharString(), TextList({"K < 2", "V = 'c'"}), TextList({"0", "2"}), u"1"));
    EXPECT_EQ((Rows{{"0", "2"}, {"1", "2"}, {"2", "1"}}),
              Query(*db, Select(searched + ", COUNT(*)", table, "", 0, searched, searched), "nn"));
}

TEST_F(GeneratorQueryExecution, UnionWithAndWithoutDuplicates) {
    const std::string first = Utf8(Select("V", table, "K = 1", 0, ""));
    const std::string second = Utf8(Select("V", table, "K <= 2", 0, ""));
    auto sorted = [](std::vector<std::string> values) {
        std::sort(values.begin(), values.end());
        return values;
    };
    EXPECT_EQ(
        (std::vector<std::string>{"a", "a", "a", "a", "b"}),
        sorted(Column1(Query(*db, Sql(first + " " + Utf8(generator->GetUnion(false)) + " " + second), "s"))));
    EXPECT_EQ(
        (std::vector<std::string>{"a", "b"}),
        sorted(Column1(Query(*db, Sql(first + " " + Utf8(generator->GetUnion(true)) + " " + second), "s"))));
}

TEST_F(GeneratorQueryExecution, JoinOfTwoTables) {
    const std::string names =
        CreateTable("J", ColumnList({Column("K", CT_Integer), Column("NAME", CT_WideString, 8)}));
    Execute(*db, Sql("INSERT INTO " + names + " (K, NAME) VALUES (1, 'one')"));
    Execute(*db, Sql("INSERT INTO " + names + " (K, NAME) VALUES (2, 'two')"));
    SWCharString from;
    SWCharString condition;
    generator->GetJoin(1, Wide(table), Wide(names), Wide(table + ".K"), Wide(names + ".K"), from, condition);
    EXPECT_EQ(
        (Rows{{"one", "2"}, {"two", "1"}}),
        Query(*db, Select(names + ".NAME, COUNT(*)", Utf8(from), Utf8(condition), 0, "NAME", "NAME"), "sn"));
}

TEST_F(GeneratorExecution, TemporaryTableKeepsEachSessionsRowsToItsEnd) {
    const std::string table = UniqueTableName("TMP");
    tables.push_back(table);
    const Columns columns = ColumnList({Column("ID", CT_Integer, 0, true), Column("C", CT_Clob)});
    Execute(*db, generator->GetCreateTemporaryTable(Wide(table), columns));
    const SWCharString count = Select("COUNT(*)", table, "", 0, "");
    {
        DatabasePtr writer = ConnectedDatabase();
        DatabasePtr reader = ConnectedDatabase();
        // Auto-commit is on: the rows outlive the transaction that inserted them.
        Execute(*writer, generator->GetInsert(u"ID, C", Wide(table),
                                              ValueList({Value("1", CT_Integer), NullValue()})));
        Execute(*writer,
                generator->GetInsert(u"ID, C", Wide(table),
                                     ValueList({Value("2", CT_Integer), Value("EMPTY_CLOB()", CT_Clob)})));
        EXPECT_EQ((Rows{{"2"}}), Query(*writer, count, "n"));
        EXPECT_EQ((Rows{{"0"}}), Query(*reader, count, "n"));
        EXPECT_EQ((Rows{{"0"}}), Query(*db, count, "n"));
    }
    // Ended sessions leave nothing behind; a new one sees an empty table.
    DatabasePtr later = ConnectedDatabase();
    EXPECT_EQ((Rows{{"0"}}), Query(*later, count, "n"));
}

TEST_F(GeneratorExecution, IndexesEnforceUniquenessUntilDropped) {
    const std::string table = CreateTable(
        "IX", ColumnList({Column("A", CT_Integer), Column("B", CT_Integer), Column("C", CT_Integer)}));
    const std::string unique1 = table + "_U1";
    const std::string unique2 = table + "_U2";
    Execute(*db, generator->GetCreateIndex(Wide(table), u"A", Wide(unique1), true, 0));
    Execute(*db, generator->GetCreateIndex(Wide(table), TextList({"B", "C"}), Wide(unique2), true));
    Execute(*db, generator->GetCreateIndex(Wide(table), u"C", Wide(table + "_N1"), false, 0));
    Execute(*db, generator->GetCreateIndex(Wide(table), TextList({"C", "A"}), Wide(table + "_N2"), false));

    auto insert = [&](const char* values) {
        return ErrorCodeOf(*db, Sql("INSERT INTO " + table + " (A, B, C) VALUES (" + values + ")"));
    };
    struct Step {
        const char* values;
        std::int32_t code;
    };
    const Step steps[] = {
        {"1, 1, 1", 0}, {"1, 2, 2", 1}, // A is unique
        {"2, 1, 1", 1}, {"3, 1, 2", 0}, // (B, C) is unique as a pair
        {"4, 5, 2", 0},                 // C alone is not
    };
    for (const Step& step : steps)
        EXPECT_EQ(step.code, insert(step.values)) << step.values;

    Execute(*db, generator->GetDropIndex(Wide(table), Wide(unique1)));
    EXPECT_EQ(0, insert("1, 9, 9"));
    EXPECT_EQ(1, insert("5, 1, 1"));
    // The index name is free again.
    EXPECT_EQ(0, ErrorCodeOf(*db, generator->GetCreateIndex(Wide(table), u"B", Wide(unique1), false, 0)));
}

TEST_F(GeneratorExecution, AlterTableAddsAndDropsColumns) {
    const std::string table = CreateTable("ALT", ColumnList({Column("ID", CT_Integer, 0, true)}));
    Execute(*db, Sql("INSERT INTO " + table + " (ID) VALUES (1)"));
    // A column marked NOT NULL is added without the constraint, so a table with rows takes it.
    Execute(*db, generator->GetAddColumn(Wide(table), Column("N", CT_WideString, 4, true)));
    Execute(*db, generator->GetAddColumn(Wide(table), Column("C", CT_Clob)));
    EXPECT_EQ(0, ErrorCodeOf(*db, Sql("INSERT INTO " + table + " (ID, N) VALUES (2, 'abcd')")));
    EXPECT_EQ(12899, ErrorCodeOf(*db, Sql("INSERT INTO " + table + " (ID, N) VALUES (3, 'abcde')")));
    EXPECT_EQ((Rows{{"1", NullText, NullText}, {"2", "abcd", NullText}}),
              Query(*db, Sql("SELECT ID, N, C FROM " + table + " ORDER BY ID"), "nsc"));

    Execute(*db, generator->GetDropColumn(Wide(table), u"N"));
    EXPECT_EQ(904, ErrorCodeOf(*db, Sql("SELECT N FROM " + table)));
    EXPECT_EQ((Rows{{"1", NullText}, {"2", NullText}}),
              Query(*db, Sql("SELECT * FROM " + table + " ORDER BY ID"), "nc"));
}

TEST_F(GeneratorExecution, LockTableHoldsTheTableInTheTransaction) {
    const std::string table = CreateTable("LCK", ColumnList({Column("ID", CT_Integer)}));
    db->SetAutoCommit(false);
    EXPECT_EQ(0, ErrorCodeOf(*db, generator->GetLockTableForUpdate(Wide(table))));
    // The holder still writes; another session that will not wait gets the lock only afterwards.
    EXPECT_EQ(1u, Execute(*db, Sql("INSERT INTO " + table + " (ID) VALUES (1)")));
    DatabasePtr other = ConnectedDatabase();
    other->SetAutoCommit(false);
    const SWCharString lockAgain = Sql("LOCK TABLE " + table + " IN EXCLUSIVE MODE NOWAIT");
    EXPECT_EQ(54, ErrorCodeOf(*other, lockAgain));
    db->Commit();
    EXPECT_EQ(0, ErrorCodeOf(*other, lockAgain));
    other->Rollback();
    EXPECT_EQ((Rows{{"1"}}), Query(*db, Sql("SELECT ID FROM " + table), "n"));
    EXPECT_EQ(942, ErrorCodeOf(*db, generator->GetLockTableForUpdate(Wide(UniqueTableName("NONE")))));
}

TEST_F(GeneratorExecution, DropTableRemovesIt) {
    const std::string table = CreateTable("DRP", ColumnList({Column("ID", CT_Integer)}));
    Execute(*db, generator->GetDropTable(Wide(table)));
    EXPECT_EQ(942, ErrorCodeOf(*db, Sql("SELECT ID FROM " + table)));
    EXPECT_EQ(942, ErrorCodeOf(*db, generator->GetDropTable(Wide(table))));
}

} // namespace
