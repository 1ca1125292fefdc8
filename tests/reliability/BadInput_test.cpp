// Bad input at the module's interfaces: values longer than their buffers, invalid UTF-16 and
// UTF-8, texts with zero characters inside, a 64 MiB LOB, positions 0 and 65535, statements used
// after the server ended their connection, and names built to break out of the catalogue's
// quotes. Each must give a clear error or a false answer, never a crash, and nothing stored wrongly.
#include "AssertCapture.h"
#include "ModuleFixtures.h"
#include "StatementTesting.h"

#include "Quillon400/MBCSCodesetConverter.h"

#include <oci.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace statement_testing;

namespace {

int g_inputsTried = 0;

class BadInput : public StatementTest {
protected:
    // Count of rows of the table, on this connection.
    int Rows(const std::string& table, const std::string& where = "") {
        CStatementRef query =
            Query("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
        std::int32_t count = -1;
        EXPECT_TRUE(query->FetchNext() && query->GetNumber(1, count));
        return count;
    }
    SWCharString ReadText(const std::string& table, int id) {
        CStatementRef query = Query("SELECT S FROM " + table + " WHERE ID = " + std::to_string(id));
        SWCharString text(u"<no row>");
        if (query->FetchNext() && !query->GetString(1, text))
            text = u"<NULL>";
        return text;
    }
};

// A string bound to a position of a given size: a value too long for the buffer is refused
// at Execute with a plain error, and no row is stored, cut or whole.
TEST_F(BadInput, StringsLongerThanTheirBuffersAreRefusedAndNothingIsStored) {
    const std::string table = CreateTable("LONG", "ID NUMBER(10), S VARCHAR2(400 CHAR)");
    struct LongCase {
        const char* what;
        ColumnType type;
        std::uint32_t size;
        std::string value;
    };
    const std::vector<LongCase> cases = {
        {"10 bytes into CT_String of 5", CT_String, 5, "0123456789"},
        {"6 bytes into CT_String of 5 (no room for the zero)", CT_String, 5, "012345"},
        {"4 three-byte characters into CT_WideString of 2", CT_WideString, 2,
         "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"},
        {"32 bytes into CT_String32", CT_String32, 0, std::string(32, 'x')},
        {"a megabyte into CT_NarrowString of 100", CT_NarrowString, 100, std::string(1 << 20, 'y')},
    };
    int id = 0;
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.what);
        ++g_inputsTried;
        CStatementRef insert = NewStatement();
        insert->Prepare(Wide("INSERT INTO " + table + " (ID, S) VALUES (:1, :2)"));
        insert->PredefineRow(2);
        insert->BindParameter(1, CT_Integer, 0);
        insert->BindParameter(2, c.type, c.size);
        insert->SetNumber(1, ++id, false);
        AssertCapture asserts;
        insert->SetString(2, Wide(c.value), false);
        EXPECT_FALSE(asserts.reports().empty())
            << "a refused value is a programming error and must be reported";
        try {
            insert->Execute();
            ADD_FAILURE() << "a value longer than its buffer was executed";
        } catch (const CDatabase::Error& e) {
            EXPECT_EQ(e.m_code, 0);
            EXPECT_FALSE(Utf8(e.m_message).empty());
        }
        EXPECT_EQ(Rows(table), 0);
    }
}

// Doubles that NUMBER cannot hold (NaN, the infinities, magnitudes from 1.0E126 on): Execute
// throws an error of the family with Oracle's ORA-01426, and no row is stored (never a NULL or
// an infinity in place of the value).
TEST_F(BadInput, DoublesThatNumberCannotHoldAreRefusedAndNothingIsStored) {
    const std::string table = CreateTable("DBL", "ID NUMBER(10), N NUMBER, F FLOAT");
    const double values[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1.0e126, -1.0e200};
    int id = 0;
    for (double value : values) {
        for (const char* column : {"N", "F"}) {
            SCOPED_TRACE(std::to_string(value) + " into " + column);
            ++g_inputsTried;
            CStatementRef insert = NewStatement();
            insert->Prepare(Wide("INSERT INTO " + table + " (ID, " + column + ") VALUES (:1, :2)"));
            insert->PredefineRow(2);
            insert->BindParameter(1, CT_Integer, 0);
            insert->BindParameter(2, CT_Double, 0);
            insert->SetNumber(1, ++id, false);
            insert->SetNumber(2, value, false);
            try {
                insert->Execute();
                ADD_FAILURE() << "a value NUMBER cannot hold was stored";
            } catch (const CDatabase::Error& e) {
                EXPECT_EQ(e.m_code, 1426);
            }
        }
    }
    EXPECT_EQ(Rows(table), 0);
}

// Texts that are not valid Unicode, and texts with zero characters inside, in SQL, in string
// parameters and in CLOBs: the module converts or refuses them; it never crashes, and what it
// stores reads back as valid text that keeps every valid character in place.
TEST_F(BadInput, InvalidUnicodeAndEmbeddedZerosNeverCrashAndReadBackAsValidText) {
    const std::string table = CreateTable("TEXT", "ID NUMBER(10), S VARCHAR2(100), C CLOB");
    struct TextCase {
        const char* what;
        SWCharString text;
        bool zeroInside;
    };
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    const char16_t reversed[] = {u'a', 0xDC00, 0xD800, u'b'};
    const char16_t zero[] = {u'a', u'b', 0, u'c', u'd'};
    const std::vector<TextCase> cases = {
        {"a lone high surrogate", SWCharString(lone, 3), false},
        {"a low surrogate before a high one", SWCharString(reversed, 4), false},
        {"a zero character inside", SWCharString(zero, 5), true},
    };
    int id = 0;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        g_inputsTried += 3;
        ++id;
        AssertCapture asserts; // refusals may report
        db->SetAutoCommit(false);
        try {
            CStatementRef insert = NewStatement();
            insert->Prepare(Wide("INSERT INTO " + table +
                                 " (ID, S, C) VALUES (:1, :2, EMPTY_CLOB()) RETURNING C INTO :3"));
            insert->PredefineRow(3);
            insert->BindParameter(1, CT_Integer, 0);
            insert->BindParameter(2, CT_String, 100);
            insert->BindParameter(3, CT_Clob, 0);
            insert->SetNumber(1, id, false);
            insert->SetString(2, c.text, false);
            insert->Execute();
            insert->SetClob(3, c.text);
            db->Commit();
        } catch (const CDatabase::Error& e) {
            db->Rollback();
            continue; // refused clearly: nothing stored
        }
        CStatementRef query = Query("SELECT S, C FROM " + table + " WHERE ID = " + std::to_string(id));
        ASSERT_TRUE(query->FetchNext());
        SWCharString s, clob;
        for (SWCharString* out : {&s, &clob}) {
            const bool got = out == &s ? query->GetString(1, s) : query->GetClob(2, clob);
            ASSERT_TRUE(got);
            std::string utf8;
            EXPECT_TRUE(Utf16ToUtf8Strict(out->c_str(), out->getNChars(), utf8))
                << "text read back is not valid UTF-16";
            ASSERT_GE(out->getNChars(), 2u);
            EXPECT_EQ(out->c_str()[0], u'a');
        }
        if (c.zeroInside) {
            // String buffers and the bytes of a CLOB read are zero-terminated texts: both end at the
            // zero, and nothing after it is taken for part of the value.
            EXPECT_EQ(Utf8(s), "ab");
            EXPECT_EQ(Utf8(clob), "ab");
            // The CLOB itself holds every character.
            CStatementRef length =
                Query("SELECT LENGTH(C) FROM " + table + " WHERE ID = " + std::to_string(id));
            std::int32_t characters = 0;
            EXPECT_TRUE(length->FetchNext() && length->GetNumber(1, characters));
            EXPECT_EQ(characters, 5);
        } else {
            // Each unpaired surrogate becomes one replacement character; the rest stays in place.
            for (const SWCharString* out : {&s, &clob}) {
                EXPECT_EQ(out->getNChars(), c.text.getNChars());
                EXPECT_EQ(out->c_str()[out->getNChars() - 1], u'b');
            }
        }
    }

    // The same texts as SQL: a clear error, or a statement that ran on valid text.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " in SQL");
        ++g_inputsTried;
        SWCharString sql = Wide("SELECT COUNT(*) FROM " + table + " WHERE S = '");
        sql.append(c.text.c_str(), c.text.getNChars());
        sql << u"'";
        try {
            CStatementRef query = NewStatement();
            query->ExecuteDirect(sql);
            query->DefineColumns();
            std::int32_t count = -1;
            EXPECT_TRUE(query->FetchNext() && query->GetNumber(1, count));
            EXPECT_GE(count, 0);
        } catch (const CDatabase::Error& e) {
            EXPECT_FALSE(Utf8(e.m_message).empty());
        }
    }
}

// Bytes that are not UTF-8, given to the byte setter, are stored as given or refused; the text
// getter then converts them without crashing and answers valid 16-bit text.
TEST_F(BadInput, InvalidUtf8BytesReadBackAsValidText) {
    const std::string table = CreateTable("UTF8", "ID NUMBER(10), S VARCHAR2(100)");
    const std::vector<std::string> inputs = {"\xff\xfe ok", "a\xc3", "\xed\xa0\x80 surrogate",
                                             "\xc0\xaf overlong", "\xf4\x90\x80\x80 beyond"};
    int id = 0;
    for (const std::string& bytes : inputs) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        ++g_inputsTried;
        ++id;
        try {
            CStatementRef insert = NewStatement();
            insert->Prepare(Wide("INSERT INTO " + table + " (ID, S) VALUES (:1, :2)"));
            insert->PredefineRow(2);
            insert->BindParameter(1, CT_Integer, 0);
            insert->BindParameter(2, CT_String, 100);
            insert->SetNumber(1, id, false);
            insert->SetString(2, SSimpleBuffer(bytes.data(), bytes.size()), false);
            insert->Execute();
        } catch (const CDatabase::Error& e) {
            EXPECT_FALSE(Utf8(e.m_message).empty());
            continue;
        }
        SWCharString text = ReadText(table, id);
        std::string utf8;
        EXPECT_TRUE(Utf16ToUtf8Strict(text.c_str(), text.getNChars(), utf8));
        EXPECT_NE(Utf8(text), "<no row>");
    }
}

// Position 0 and position 65535 everywhere a position is taken: assertions and false answers,
// the caller's value untouched, and the statement still works afterwards.
TEST_F(BadInput, PositionsZeroAndTheLargestAnswerFalseAndTouchNothing) {
    const std::string table = CreateTable("POS", "ID NUMBER(10), S VARCHAR2(10), B BLOB, C CLOB");
    Run("INSERT INTO " + table + " (ID, S) VALUES (1, 'one')");
    CStatementRef query = Query("SELECT ID, S, B, C FROM " + table);
    ASSERT_TRUE(query->FetchNext());
    for (std::uint16_t position : {std::uint16_t(0), std::uint16_t(65535)}) {
        SCOPED_TRACE("position " + std::to_string(position));
        g_inputsTried += 12;
        AssertCapture asserts;
        SWCharString wide(u"kept");
        SAsciiString narrow("kept");
        std::int32_t number = 42;
        double real = 4.5;
        SDateTime date(2001, 2, 3, 4, 5, 6, 7, STimeZone::TZ_UTC());
        const SDateTime dateBefore = date;
        SSimpleBuffer blob("kept", 4);
        SWCharString clob(u"kept");
        EXPECT_FALSE(query->GetString(position, wide));
        EXPECT_FALSE(query->GetString(position, narrow));
        EXPECT_FALSE(query->GetNumber(position, number));
        EXPECT_FALSE(query->GetNumber(position, real));
        EXPECT_FALSE(query->GetDateTime(position, date));
        EXPECT_FALSE(query->GetBlob(position, blob));
        EXPECT_FALSE(query->GetClob(position, clob));
        EXPECT_EQ(Utf8(wide), "kept");
        EXPECT_EQ(std::string(narrow.c_str()), "kept");
        EXPECT_EQ(number, 42);
        EXPECT_EQ(real, 4.5);
        EXPECT_TRUE(date == dateBefore);
        EXPECT_EQ(blob.getNBytes(), 4u);
        EXPECT_EQ(Utf8(clob), "kept");

        CStatementRef insert = NewStatement();
        insert->Prepare(Wide("INSERT INTO " + table + " (ID, S) VALUES (:1, :2)"));
        insert->PredefineRow(2);
        insert->BindParameter(position, CT_String, 5);
        insert->SetString(position, Wide("bad"), false);
        insert->SetNumber(position, 1, false);
        insert->SetBlob(position, SSimpleBuffer("x", 1));
        insert->SetClob(position, u"x");
        EXPECT_GE(asserts.reports().size(), 12u) << asserts.describe();
        // The good positions still work.
        insert->BindParameter(1, CT_Integer, 0);
        insert->BindParameter(2, CT_String, 5);
        insert->SetNumber(1, 2 + position, false);
        insert->SetString(2, Wide("ok"), false);
        insert->Execute();
    }
    EXPECT_EQ(Rows(table), 3);
    EXPECT_EQ(Rows(table, "S = 'bad'"), 0);
}

// A 64 MiB BLOB and a CLOB of 8 Mi multi-byte characters are written through their locators
// and read back whole.
TEST_F(BadInput, A64MiBLobIsWrittenAndReadBackWhole) {
    const std::string table = CreateTable("BIG", "ID NUMBER(10), B BLOB, C CLOB");
    std::string blob(64u << 20, '\0');
    std::mt19937 random(64);
    for (char& byte : blob)
        byte = static_cast<char>(random());
    std::string clob;
    clob.reserve(3u * (8u << 20));
    for (std::size_t i = 0; i < (8u << 20); ++i)
        clob += (i % 3 == 0) ? "\xe2\x82\xac" : (i % 3 == 1 ? "a" : "\xc3\xa4");
    g_inputsTried += 2;
    db->SetAutoCommit(false);
    {
        CStatementRef insert = NewStatement();
        insert->Prepare(
            Wide("INSERT INTO " + table +
                 " (ID, B, C) VALUES (1, EMPTY_BLOB(), EMPTY_CLOB()) RETURNING B, C INTO :1, :2"));
        insert->PredefineRow(2);
        insert->BindParameter(1, CT_Blob, 0);
        insert->BindParameter(2, CT_Clob, 0);
        insert->Execute();
        insert->SetBlob(1, SSimpleBuffer(blob.data(), blob.size()));
        insert->SetClob(2, Wide(clob));
    }
    db->Commit();
    CStatementRef query = Query("SELECT B, C FROM " + table);
    ASSERT_TRUE(query->FetchNext());
    SSimpleBuffer blobRead;
    ASSERT_TRUE(query->GetBlob(1, blobRead));
    ASSERT_EQ(blobRead.getNBytes(), blob.size());
    EXPECT_TRUE(std::memcmp(blobRead.getData(), blob.data(), blob.size()) == 0);
    SWCharString clobRead;
    ASSERT_TRUE(query->GetClob(2, clobRead));
    EXPECT_EQ(clobRead.getNChars(), 8u << 20);
    EXPECT_TRUE(Utf8(clobRead) == clob);
}

// Statements whose connection the server ended: every use ends in BadDatabaseConnectionError
// (ORA-03113 on the first call, ORA-03114 after), the getters of an already fetched row answer
// from their buffers, and releasing everything frees every handle.
TEST_F(BadInput, StatementsUsedAfterTheServerEndedTheirConnection) {
    REQUIRE_EMULATOR_CONTROL();
    const EmulatorControl* emulator = EmulatorControl::get();
    const std::string table = CreateTable("ENDED", "ID NUMBER(10), B BLOB");
    tables.clear(); // dropped on a fresh connection below
    Run("INSERT INTO " + table + " (ID, B) VALUES (1, EMPTY_BLOB())");
    Run("INSERT INTO " + table + " (ID, B) VALUES (2, EMPTY_BLOB())");
    const int liveBefore = emulator->LiveCount(0);
    {
        CStatementRef prepared = NewStatement();
        prepared->Prepare(Wide("INSERT INTO " + table + " (ID) VALUES (3)"));
        CStatementRef query = NewStatement();
        query->ExecuteDirect(Wide("SELECT ID, B FROM " + table + " ORDER BY ID"));
        query->DefineColumns();
        ASSERT_TRUE(query->FetchNext());
        emulator->EndAllSessions();

        struct Use {
            const char* what;
            std::function<void()> run;
        };
        SSimpleBuffer blob;
        const std::vector<Use> uses = {
            {"Execute of a prepared statement", [&] { prepared->Execute(); }},
            {"FetchNext", [&] { query->FetchNext(); }},
            {"GetBlob of the fetched row", [&] { query->GetBlob(2, blob); }},
            {"ExecuteDirect", [&] { NewStatement()->ExecuteDirect(u"SELECT 1 FROM DUAL"); }},
            {"Commit", [&] { db->Commit(); }},
            {"GetColumns",
             [&] {
                 CDatabase::ColumnMap columns;
                 db->GetColumns(Wide(table), u"", columns);
             }},
        };
        for (std::size_t i = 0; i < uses.size(); ++i) {
            SCOPED_TRACE(uses[i].what);
            ++g_inputsTried;
            try {
                uses[i].run();
                ADD_FAILURE() << "no error after the session ended";
            } catch (const CDatabase::BadDatabaseConnectionError& e) {
                EXPECT_EQ(e.m_code, i == 0 ? 3113 : 3114);
            } catch (const CDatabase::Error& e) {
                ADD_FAILURE() << "not a lost connection: " << Utf8(e.m_message) << " (" << e.m_code << ")";
            }
        }
        std::int32_t id = 0;
        EXPECT_TRUE(query->GetNumber(1, id)); // the row fetched before is in the buffers
        EXPECT_EQ(id, 1);
        EXPECT_FALSE(db->TableExists(Wide(table), u""));
    }
    db.reset(); // Disconnect fails inside the destructor: traced, not thrown
    EXPECT_EQ(emulator->LiveCount(0), liveBefore - 3) << "the ended connection's handles must all be freed";
    DatabasePtr fresh = ConnectedDatabase();
    CStatementRef count = fresh->CreateStatement();
    count->ExecuteDirect(Wide("SELECT COUNT(*) FROM " + table));
    count->DefineColumns();
    std::int32_t rows = 0;
    ASSERT_TRUE(count->FetchNext() && count->GetNumber(1, rows));
    EXPECT_EQ(rows, 2);
    count = CStatementRef();
    DropTableIfExists(*fresh, table);
}

// Names aimed at the catalogue's quotes: they match nothing or exactly the table they name,
// and every table is still there afterwards.
TEST_F(BadInput, QuoteAndIdentifierTricksAtTheCatalogueMatchOnlyWhatTheyName) {
    const std::string table = CreateTable("CAT", "ID NUMBER(10), S VARCHAR2(10)");
    const std::string quoted = "DBWT_O'Q_" + table.substr(table.size() - 4);
    Run("CREATE TABLE \"" + quoted + "\" (X NUMBER(10))");
    struct Trick {
        const char* what;
        std::string name;
        std::size_t tables; // GetTables with the name as pattern
        std::size_t columns;
    };
    const std::vector<Trick> tricks = {
        {"or-true", "X' OR '1'='1", 0, 0},
        {"like everything", "%' OR TABLE_NAME LIKE '%", 0, 0},
        {"statement break", "X'; DROP TABLE " + table + "; --", 0, 0},
        {"comment", table + "' --", 0, 0},
        {"doubled quote", "X''", 0, 0},
        {"a name with a quote", quoted, 1, 1},
        {"union", "X' UNION SELECT TABLE_NAME FROM USER_TABLES --", 0, 0},
    };
    for (const Trick& t : tricks) {
        SCOPED_TRACE(t.what);
        g_inputsTried += 4;
        AssertCapture asserts;
        SIArray<SWCharString> found;
        db->GetTables(Wide(t.name), found);
        EXPECT_EQ(found.GetSize(), t.tables);
        CDatabase::ColumnMap columns;
        db->GetColumns(Wide(t.name), u"", columns);
        EXPECT_EQ(columns.size(), t.columns);
        CDatabase::IndexMap indexes;
        db->GetIndexes(Wide(t.name), Wide(t.name), indexes);
        EXPECT_TRUE(indexes.empty());
        // The probe takes SQL identifiers as they are: tricks fail to run and answer false.
        EXPECT_FALSE(db->TableExists(Wide(t.name), u""));
    }
    EXPECT_TRUE(db->TableExists(Wide(table), u"ID, S"));
    Run("DROP TABLE \"" + quoted + "\"");
    std::printf("bad input: %d inputs tried so far\n", g_inputsTried);
}

} // namespace
