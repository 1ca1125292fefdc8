// Parameter binding as a host drives it: the buffer each ColumnType gets, the refusals of bad
// positions and types, the setters' rules (a wrong kind or position asserts and stores nothing),
// the refusal of string values too long for their buffer, and a round trip of every scalar type
// through bind and fetch.
#include "StatementTesting.h"

#include <oci.h>

#include <functional>
#include <string>
#include <vector>

using namespace statement_testing;

namespace {

class Binding : public StatementTest {};

std::string Show(const SDateTime& v) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", v.GetYear(STimeZone::TZ_UTC()),
                  v.GetMonth(STimeZone::TZ_UTC()), v.GetDay(STimeZone::TZ_UTC()),
                  v.GetHour(STimeZone::TZ_UTC()), v.GetMinute(STimeZone::TZ_UTC()), v.GetSecond(),
                  v.GetMillisecond());
    return text;
}

TEST_F(Binding, EachColumnTypeGetsItsBufferKindAndSize) {
    REQUIRE_EMULATOR_CONTROL();
    const std::string table = CreateTable("BSIZE", "ID NUMBER(10), B BLOB, C CLOB");
    struct BindCase {
        ColumnType type;
        std::uint32_t size;
        long long dataType;
        long long valueSize;
    };
    const std::vector<BindCase> cases = {
        {CT_String, 10, SQLT_STR, 11},
        {CT_WideString, 10, SQLT_STR, 41},
        {CT_NarrowString, 10, SQLT_STR, 11},
        {CT_String32, 100, SQLT_STR, 32},
        {CT_String32, 0, SQLT_STR, 32},
        {CT_Integer, 77, SQLT_INT, 4},
        {CT_DateTime, 0, SQLT_ODT, 8},
        {CT_Double, 5, SQLT_FLT, 8},
        {CT_Blob, 0, SQLT_BLOB, static_cast<long long>(sizeof(void*))},
        {CT_Clob, 0, SQLT_CLOB, static_cast<long long>(sizeof(void*))},
    };
    for (const BindCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " size " << c.size);
        CStatementRef statement = NewStatement();
        statement->Prepare(Wide("SELECT ID FROM " + table + " WHERE ID = :1 OR ID = :2 OR ID = :3"));
        statement->PredefineRow(3);
        EmulatorControl::get()->ClearCallLog();
        statement->BindParameter(2, c.type, c.size);

        std::vector<LoggedCall> binds = LoggedCallsOf("OCIBindByName");
        ASSERT_EQ(binds.size(), 1u) << Describe(binds);
        EXPECT_EQ(binds[0]["dty"], c.dataType) << binds[0].line;
        EXPECT_EQ(binds[0]["value_sz"], c.valueSize) << binds[0].line;
        EXPECT_EQ(binds[0]["placeh_len"], 1) << binds[0].line;
        EXPECT_EQ(binds[0].args["placeholder"], "2")
            << "bound under the position's number: " << binds[0].line;
        EXPECT_EQ(binds[0]["maxarr_len"], 0) << binds[0].line;
        EXPECT_EQ(binds[0]["mode"], OCI_DEFAULT) << binds[0].line;
        const bool lob = c.type == CT_Blob || c.type == CT_Clob;
        EXPECT_EQ(LoggedCallsOf("OCIDescriptorAlloc").size(), lob ? 1u : 0u);
    }
}

TEST_F(Binding, PositionsAreBoundUnderTheirNumbers) {
    const std::string table = CreateTable("BNAME", "A NUMBER(10), B NUMBER(10), C VARCHAR2(10)");
    CStatementRef insert = NewStatement();
    // The placeholders stand in another order than the positions, so only the names can match them.
    insert->Prepare(Wide("INSERT INTO " + table + " (C, B, A) VALUES (:3, :2, :1)"));
    insert->PredefineRow(3);
    insert->BindParameter(1, CT_Integer, 0);
    insert->BindParameter(2, CT_Integer, 0);
    insert->BindParameter(3, CT_String, 10);
    insert->SetNumber(1, 11, false);
    insert->SetNumber(2, 22, false);
    insert->SetString(3, SWCharString(u"three"), false);
    insert->Execute();

    CStatementRef query = Query("SELECT A, B, C FROM " + table);
    ASSERT_TRUE(query->FetchNext());
    std::int32_t a = 0, b = 0;
    SWCharString c;
    EXPECT_TRUE(query->GetNumber(1, a));
    EXPECT_TRUE(query->GetNumber(2, b));
    EXPECT_TRUE(query->GetString(3, c));
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 22);
    EXPECT_EQ(Utf8(c), "three");
}

TEST_F(Binding, BadPositionsAndTypesAssertAndBindNothing) {
    const std::string table = CreateTable("BBAD", "ID NUMBER(10)");
    struct RefusalCase {
        const char* what;
        std::function<void(CStatement&)> call;
        const char* condition;
        const char* message; // null: the assertion has none
    };
    const char* pastEnd = "Attempting to bind past end of predefined row.";
    const char* unsupported = "Unsupported Oracle data type for binding.";
    const std::vector<RefusalCase> cases = {
        {"position past the row", [](CStatement& s) { s.BindParameter(4, CT_Integer, 0); }, "0", pastEnd},
        {"position 0", [](CStatement& s) { s.BindParameter(0, CT_String, 5); }, "0", pastEnd},
        {"CT_Invalid", [](CStatement& s) { s.BindParameter(1, CT_Invalid, 5); }, "0", unsupported},
        {"type 10", [](CStatement& s) { s.BindParameter(1, static_cast<ColumnType>(10), 5); }, "0",
         unsupported},
        {"type -1", [](CStatement& s) { s.BindParameter(3, static_cast<ColumnType>(-1), 5); }, "0",
         unsupported},
        {"an empty row", [](CStatement& s) { s.PredefineRow(0); }, "numCols > 0", nullptr},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        CStatementRef statement = NewStatement();
        statement->Prepare(Wide("SELECT ID FROM " + table + " WHERE ID IN (:1, :2, :3)"));
        statement->PredefineRow(3);
        if (const EmulatorControl* emulator = EmulatorControl::get())
            emulator->ClearCallLog();
        AssertCapture asserts;
        EXPECT_NO_THROW(c.call(*statement));
        EXPECT_TRUE(c.message ? asserts.has(c.condition, c.message) : asserts.has(c.condition))
            << asserts.describe();
        if (EmulatorControl::get()) {
            EXPECT_TRUE(LoggedCallsOf("OCIBindByName").empty());
        }
        // Nothing was bound there: a setter on the position finds no buffer.
        asserts.clear();
        statement->SetNumber(1, 5, false);
        EXPECT_FALSE(asserts.reports().empty()) << "position 1 should have no buffer";
    }
}

TEST_F(Binding, SettersOnAWrongKindOrPositionAssertAndStoreNothing) {
    const std::string table =
        CreateTable("BSET", "ID NUMBER(10), N NUMBER(10), F FLOAT, S VARCHAR2(30), D DATE");
    struct SetterCase {
        const char* what;
        std::function<void(CStatement&)> set;
        const char* condition;
    };
    const SDateTime date(2001, 2, 3, 4, 5, 6, 0, STimeZone::TZ_UTC());
    const std::vector<SetterCase> cases = {
        {"int into a double", [](CStatement& s) { s.SetNumber(3, 7, false); },
         "buffer->m_dataType == SQLT_INT"},
        {"double into an int", [](CStatement& s) { s.SetNumber(2, 7.5, false); },
         "buffer->m_dataType == SQLT_FLT"},
        {"NULL double into an int", [](CStatement& s) { s.SetNumber(2, 7.5, true); },
         "buffer->m_dataType == SQLT_FLT"},
        {"text into an int", [](CStatement& s) { s.SetString(2, SWCharString(u"7"), false); },
         "buffer->m_dataType == SQLT_STR"},
        {"bytes into a date", [](CStatement& s) { s.SetString(5, SSimpleBuffer("7", 1), false); },
         "buffer->m_dataType == SQLT_STR"},
        {"date into a double", [date](CStatement& s) { s.SetDateTime(3, date, false); },
         "buffer->m_dataType == SQLT_ODT || buffer->m_dataType == SQLT_STR"},
        {"int at position 0", [](CStatement& s) { s.SetNumber(0, 7, false); }, "index < m_buffers.size()"},
        {"text past the row", [](CStatement& s) { s.SetString(7, SWCharString(u"x"), false); },
         "index < m_buffers.size()"},
        {"date past the row", [date](CStatement& s) { s.SetDateTime(60000, date, true); },
         "index < m_buffers.size()"},
        {"an unbound position", [](CStatement& s) { s.SetNumber(6, 1, false); }, "buffer.m_pData != NULL"},
    };
    CStatementRef insert = NewStatement();
    insert->Prepare(Wide("INSERT INTO " + table + " (ID, N, F, S, D) VALUES (:1, :2, :3, :4, :5)"));
    insert->PredefineRow(6); // position 6 stays unbound
    insert->BindParameter(1, CT_Integer, 0);
    insert->BindParameter(2, CT_Integer, 0);
    insert->BindParameter(3, CT_Double, 0);
    insert->BindParameter(4, CT_String, 30);
    insert->BindParameter(5, CT_DateTime, 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        insert->SetNumber(1, static_cast<std::int32_t>(i), false);
        insert->SetNumber(2, 1, false);
        insert->SetNumber(3, 2.5, false);
        insert->SetString(4, SWCharString(u"kept"), false);
        insert->SetDateTime(5, date, false);
        AssertCapture asserts;
        EXPECT_NO_THROW(cases[i].set(*insert));
        EXPECT_TRUE(asserts.has(cases[i].condition)) << asserts.describe();
        insert->Execute();
    }

    CStatementRef query = Query("SELECT N, F, S, D FROM " + table + " ORDER BY ID");
    for (const SetterCase& c : cases) {
        ASSERT_TRUE(query->FetchNext());
        std::int32_t n = 0;
        double f = 0;
        SWCharString s;
        SDateTime d;
        EXPECT_TRUE(query->GetNumber(1, n));
        EXPECT_TRUE(query->GetNumber(2, f));
        EXPECT_TRUE(query->GetString(3, s));
        EXPECT_TRUE(query->GetDateTime(4, d));
        EXPECT_EQ(n, 1) << c.what;
        EXPECT_EQ(f, 2.5) << c.what;
        EXPECT_EQ(Utf8(s), "kept") << c.what;
        EXPECT_EQ(Show(d), Show(date)) << c.what;
    }
}

TEST_F(Binding, SettersOnAnEmptyRowAssert) {
    CStatementRef statement = NewStatement();
    AssertCapture asserts;
    statement->SetNumber(1, 1, false);
    statement->SetNumber(1, 1.0, false);
    statement->SetString(1, SWCharString(u"x"), false);
    statement->SetDateTime(1, SDateTime(), false);
    EXPECT_EQ(asserts.reports().size(), 4u) << asserts.describe();
    for (const AssertReport& report : asserts.reports())
        EXPECT_EQ(report.condition, "index < m_buffers.size()");
}

// One value of a round trip: how it is declared, bound, set and read back.
struct RoundTripCase {
    const char* what;
    const char* declaration;
    ColumnType type;
    std::uint32_t size;
    std::function<void(CStatement&, std::uint16_t)> set;
    std::function<std::string(CStatement&, std::uint16_t)> read; // the value read back as text
    std::string expected;
};

std::function<void(CStatement&, std::uint16_t)> SetText(const std::string& text, bool isNull = false) {
    return [text, isNull](CStatement& s, std::uint16_t p) { s.SetString(p, Wide(text), isNull); };
}
std::function<void(CStatement&, std::uint16_t)> SetInt(std::int32_t value, bool isNull = false) {
    return [value, isNull](CStatement& s, std::uint16_t p) { s.SetNumber(p, value, isNull); };
}
std::function<void(CStatement&, std::uint16_t)> SetDouble(double value, bool isNull = false) {
    return [value, isNull](CStatement& s, std::uint16_t p) { s.SetNumber(p, value, isNull); };
}
std::function<void(CStatement&, std::uint16_t)> SetDate(const SDateTime& value, bool isNull = false) {
    return [value, isNull](CStatement& s, std::uint16_t p) { s.SetDateTime(p, value, isNull); };
}

std::string ReadText(CStatement& s, std::uint16_t column) {
    SWCharString text(u"<unchanged>");
    SAsciiString narrow("<unchanged>");
    bool answered = s.GetString(column, text);
    bool answeredNarrow = s.GetString(column, narrow);
    if (!answered || !answeredNarrow)
        return "<false>";
    if (Utf8(text) != narrow.str())
        return "<wide and narrow differ: " + Utf8(text) + " / " + narrow.str() + ">";
    return Utf8(text);
}
std::string ReadInt(CStatement& s, std::uint16_t column) {
    std::int32_t value = 0;
    return s.GetNumber(column, value) ? std::to_string(value) : "<false>";
}
std::string ReadDouble(CStatement& s, std::uint16_t column) {
    double value = 0;
    if (!s.GetNumber(column, value))
        return "<false>";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
std::string ReadDate(CStatement& s, std::uint16_t column) {
    SDateTime value;
    return s.GetDateTime(column, value) ? Show(value) : "<false>";
}

TEST_F(Binding, EveryScalarColumnTypeRoundTripsThroughBindAndFetch) {
    const STimeZone& utc = STimeZone::TZ_UTC();
    const std::string s31(31, 'z');
    const std::vector<RoundTripCase> cases = {
        {"string", "VARCHAR2(20 BYTE)", CT_String, 20, SetText("hello world"), ReadText, "hello world"},
        {"string, full", "VARCHAR2(20 BYTE)", CT_String, 20, SetText("12345678901234567890"), ReadText,
         "12345678901234567890"},
        {"string, NULL", "VARCHAR2(20 BYTE)", CT_String, 20, SetText("ignored", true), ReadText,
         "<unchanged>"},
        {"wide string", "VARCHAR2(5 CHAR)", CT_WideString, 5, SetText("äö€xy"), ReadText, "äö€xy"},
        {"wide string, NULL", "VARCHAR2(5 CHAR)", CT_WideString, 5, SetText("", true), ReadText,
         "<unchanged>"},
        {"narrow string", "VARCHAR2(20 BYTE)", CT_NarrowString, 20, SetText("narrow"), ReadText, "narrow"},
        {"string32", "VARCHAR2(32 BYTE)", CT_String32, 32, SetText(s31), ReadText, s31},
        {"integer", "NUMBER(38)", CT_Integer, 0, SetInt(-2147483647 - 1), ReadInt, "-2147483648"},
        {"integer, max", "NUMBER(38)", CT_Integer, 0, SetInt(2147483647), ReadInt, "2147483647"},
        {"integer, zero", "NUMBER(38)", CT_Integer, 0, SetInt(0), ReadInt, "0"},
        {"integer, NULL", "NUMBER(38)", CT_Integer, 0, SetInt(5, true), ReadInt, "<false>"},
        {"date", "DATE", CT_DateTime, 0, SetDate(SDateTime(2007, 3, 4, 5, 6, 7, 8, utc)), ReadDate,
         "2007-03-04 05:06:07.000"},
        {"date, NULL", "DATE", CT_DateTime, 0, SetDate(SDateTime(), true), ReadDate, "<false>"},
        {"double", "FLOAT", CT_Double, 0, SetDouble(0.1), ReadDouble, "0.10000000000000001"},
        {"double, large", "FLOAT", CT_Double, 0, SetDouble(-2.5e10), ReadDouble, "-25000000000"},
        {"double, fraction", "FLOAT", CT_Double, 0, SetDouble(1234.5625), ReadDouble, "1234.5625"},
        {"double, NULL", "FLOAT", CT_Double, 0, SetDouble(1, true), ReadDouble, "<false>"},
        {"date as text", "VARCHAR2(30)", CT_String, 30, SetDate(SDateTime(2007, 3, 4, 5, 6, 7, 8, utc)),
         ReadText, "2007 03 04 05 06 07 008"},
        {"date as text, read as date", "VARCHAR2(30)", CT_String, 30,
         SetDate(SDateTime(2007, 3, 4, 5, 6, 7, 8, utc)), ReadDate, "2007-03-04 05:06:07.008"},
        {"date as text, padded", "VARCHAR2(23)", CT_String, 23, SetDate(SDateTime(1, 1, 1, 0, 0, 0, 0, utc)),
         ReadText, "0001 01 01 00 00 00 000"},
        {"date as text, last", "VARCHAR2(23)", CT_String, 23,
         SetDate(SDateTime(9999, 12, 31, 23, 59, 59, 999, utc)), ReadText, "9999 12 31 23 59 59 999"},
        {"date as text, NULL", "VARCHAR2(23)", CT_String, 23, SetDate(SDateTime(), true), ReadText,
         "<unchanged>"},
        // Years before 1 keep their sign in front of the zeros, so the text reads back.
        {"date as text, year before 1", "VARCHAR2(30)", CT_String, 30,
         SetDate(SDateTime(-6, 1, 2, 3, 4, 5, 6, utc)), ReadText, "-0006 01 02 03 04 05 006"},
        {"date as text, year before 1, read as date", "VARCHAR2(30)", CT_String, 30,
         SetDate(SDateTime(-6, 1, 2, 3, 4, 5, 6, utc)), ReadDate, Show(SDateTime(-6, 1, 2, 3, 4, 5, 6, utc))},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string table = CreateTable("TRIP", std::string("ID NUMBER(10), V ") + c.declaration);
        CStatementRef insert = NewStatement();
        insert->Prepare(Wide("INSERT INTO " + table + " (ID, V) VALUES (:1, :2)"));
        insert->PredefineRow(2);
        insert->BindParameter(1, CT_Integer, 0);
        insert->BindParameter(2, c.type, c.size);
        insert->SetNumber(1, 1, false);
        AssertCapture asserts;
        c.set(*insert, 2);
        EXPECT_TRUE(asserts.reports().empty()) << asserts.describe();
        insert->Execute();

        // The same statement executes again with the values then in its buffers.
        insert->SetNumber(1, 2, false);
        insert->Execute();

        CStatementRef query = Query("SELECT V FROM " + table + " ORDER BY ID");
        for (int row = 1; row <= 2; ++row) {
            ASSERT_TRUE(query->FetchNext());
            EXPECT_EQ(c.read(*query, 1), c.expected) << "row " << row;
        }
        EXPECT_FALSE(query->FetchNext());
    }
}

TEST_F(Binding, AStringTooLongForItsBufferIsRefusedUntilAValueFits) {
    const std::string table = CreateTable("LONG", "ID NUMBER(10), S VARCHAR2(5 BYTE), W VARCHAR2(2 CHAR)");
    CStatementRef insert = NewStatement();
    insert->Prepare(Wide("INSERT INTO " + table + " (ID, S, W) VALUES (:1, :2, :3)"));
    insert->PredefineRow(3);
    insert->BindParameter(1, CT_Integer, 0);
    insert->BindParameter(2, CT_String, 5);     // 6 bytes: 5 and the zero
    insert->BindParameter(3, CT_WideString, 2); // 9 bytes: 8 and the zero

    insert->SetNumber(1, 1, false);
    insert->SetString(2, SWCharString(u"abc"), false);
    insert->SetString(3, SWCharString(u"ok"), false);
    insert->Execute();

    struct OverlongCase {
        const char* what;
        std::uint16_t position;
        std::string value;
        std::size_t bytes;
        std::uint32_t room;
    };
    const std::vector<OverlongCase> cases = {
        {"one byte too many", 2, "abcdef", 6, 6},
        {"far too long", 2, std::string(300, 'x'), 300, 6},
        {"multi-byte, one byte too many", 3, "€€€", 9, 9},
    };
    for (const OverlongCase& c : cases) {
        SCOPED_TRACE(c.what);
        insert->SetNumber(1, 2, false);
        AssertCapture asserts;
        EXPECT_NO_THROW(insert->SetString(c.position, Wide(c.value), false));
        ASSERT_EQ(asserts.reports().size(), 1u) << asserts.describe();
        EXPECT_EQ(asserts.reports()[0].condition, "value.getNBytes() < buffer->m_size");
        EXPECT_NE(asserts.reports()[0].message.find(std::to_string(c.bytes)), std::string::npos)
            << asserts.reports()[0].message;

        // Executing would store the value set before; it is refused, and stays refused.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                insert->Execute();
                ADD_FAILURE() << "executed with a refused value";
            } catch (const CDatabase::Error& e) {
                const std::string message = Utf8(e.m_message);
                EXPECT_EQ(e.m_code, 0) << message;
                EXPECT_NE(message.find("parameter " + std::to_string(c.position)), std::string::npos)
                    << message;
                EXPECT_NE(message.find(std::to_string(c.bytes) + " bytes"), std::string::npos) << message;
                EXPECT_NE(message.find(std::to_string(c.room) + " bytes"), std::string::npos) << message;
            }
        }
        // Another position's value does not clear the mark.
        insert->SetString(c.position == 2 ? 3 : 2, SWCharString(u"ab"), false);
        EXPECT_THROW(insert->Execute(), CDatabase::Error);
        // A value that fits (here the longest one) clears it.
        insert->SetString(c.position, Wide(c.position == 2 ? "vwxyz" : "€€"), false);
        insert->Execute();
        insert->SetString(2, SWCharString(u"abc"), false);
        insert->SetString(3, SWCharString(u"ok"), false);
        Run("DELETE FROM " + table + " WHERE ID = 2");
    }

    // NULL fits every buffer.
    insert->SetNumber(1, 3, false);
    insert->SetString(2, Wide("toolong"), false);
    insert->SetString(2, Wide("toolong"), true);
    insert->Execute();

    // The text form of a date-time needs 24 bytes; a smaller string buffer refuses it.
    insert->SetNumber(1, 4, false);
    {
        AssertCapture asserts;
        insert->SetDateTime(2, SDateTime(2007, 3, 4, 5, 6, 7, 8, STimeZone::TZ_UTC()), false);
        EXPECT_TRUE(asserts.has("value.getNBytes() < buffer->m_size")) << asserts.describe();
    }
    EXPECT_THROW(insert->Execute(), CDatabase::Error);

    CStatementRef query = Query("SELECT ID, S, W FROM " + table + " ORDER BY ID");
    std::vector<std::string> rows;
    while (query->FetchNext()) {
        std::int32_t id = 0;
        SWCharString s(u"<null>"), w(u"<null>");
        query->GetNumber(1, id);
        query->GetString(2, s);
        query->GetString(3, w);
        rows.push_back(std::to_string(id) + " " + Utf8(s) + " " + Utf8(w));
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"1 abc ok", "3 <null> ok"}));
}

TEST_F(Binding, AString32PositionTakesThirtyOneBytes) {
    const std::string table = CreateTable("S32", "S VARCHAR2(32 BYTE)");
    CStatementRef insert = NewStatement();
    insert->Prepare(Wide("INSERT INTO " + table + " (S) VALUES (:1)"));
    insert->PredefineRow(1);
    insert->BindParameter(1, CT_String32, 32);
    AssertCapture asserts;
    insert->SetString(1, Wide(std::string(32, 'a')), false);
    EXPECT_TRUE(asserts.has("value.getNBytes() < buffer->m_size")) << asserts.describe();
    EXPECT_THROW(insert->Execute(), CDatabase::Error);
    asserts.clear();
    insert->SetString(1, Wide(std::string(31, 'a')), false);
    EXPECT_TRUE(asserts.reports().empty()) << asserts.describe();
    insert->Execute();
}

TEST_F(Binding, PreparingAgainDropsARefusalOfTheTextBefore) {
    const std::string table = CreateTable("REPREP", "S VARCHAR2(5)");
    CStatementRef statement = NewStatement();
    statement->Prepare(Wide("INSERT INTO " + table + " (S) VALUES (:1)"));
    statement->PredefineRow(1);
    statement->BindParameter(1, CT_String, 5);
    {
        AssertCapture asserts;
        statement->SetString(1, Wide("too long"), false);
    }
    EXPECT_THROW(statement->Execute(), CDatabase::Error);
    statement->ExecuteDirect(Wide("DELETE FROM " + table));
    EXPECT_EQ(statement->GetRowCount(), 0u);
}

// The error of an Execute refused because position is bound to a buffer that went.
void ExpectStaleBindRefusal(CStatement& statement, std::uint16_t position) {
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            statement.Execute();
            ADD_FAILURE() << "executed with a bind into a freed buffer (attempt " << attempt << ")";
        } catch (const CDatabase::Error& e) {
            const std::string message = Utf8(e.m_message);
            EXPECT_EQ(e.m_code, 0) << message;
            EXPECT_NE(message.find("Parameter " + std::to_string(position) + " "), std::string::npos)
                << message;
        }
    }
}

TEST_F(Binding, ExecutingAgainAfterTheRowWasReplacedNeedsEveryPositionBoundAgain) {
    const std::string table = CreateTable("STALE", "ID NUMBER(5), S VARCHAR2(10)");
    Run("INSERT INTO " + table + " (ID, S) VALUES (1, 'one')");
    Run("INSERT INTO " + table + " (ID, S) VALUES (2, 'two')");
    CStatementRef query = NewStatement();
    query->Prepare(Wide("SELECT S FROM " + table + " WHERE ID = :1"));
    const auto bindAndFetch = [&](std::int32_t id) {
        query->PredefineRow(1);
        query->BindParameter(1, CT_Integer, 0);
        query->SetNumber(1, id, false);
        query->Execute();
        query->DefineColumns();
        SWCharString text;
        EXPECT_TRUE(query->FetchNext() && query->GetString(1, text));
        return Utf8(text);
    };
    EXPECT_EQ(bindAndFetch(1), "one");
    // DefineColumns freed the parameter buffer that :1 is bound to.
    ExpectStaleBindRefusal(*query, 1);
    EXPECT_EQ(bindAndFetch(2), "two");

    // PredefineRow frees them too: a position left unbound in the new row is refused.
    CStatementRef insert = NewStatement();
    insert->Prepare(Wide("INSERT INTO " + table + " (ID, S) VALUES (:1, :2)"));
    insert->PredefineRow(2);
    insert->BindParameter(1, CT_Integer, 0);
    insert->BindParameter(2, CT_String, 10);
    insert->SetNumber(1, 3, false);
    insert->SetString(2, SWCharString(u"three"), false);
    insert->Execute();
    insert->PredefineRow(2);
    insert->BindParameter(1, CT_Integer, 0);
    insert->SetNumber(1, 4, false);
    ExpectStaleBindRefusal(*insert, 2);
    insert->BindParameter(2, CT_String, 10);
    insert->SetString(2, SWCharString(u"four"), false);
    insert->Execute();

    // Preparing again lets the client drop its binds: nothing stands in the way any more.
    insert->PredefineRow(1);
    insert->ExecuteDirect(Wide("DELETE FROM " + table + " WHERE ID = 1"));
    EXPECT_EQ(insert->GetRowCount(), 1u);

    CStatementRef rows = Query("SELECT ID, S FROM " + table + " ORDER BY ID");
    std::vector<std::string> found;
    while (rows->FetchNext()) {
        std::int32_t id = 0;
        SWCharString text;
        rows->GetNumber(1, id);
        rows->GetString(2, text);
        found.push_back(std::to_string(id) + " " + Utf8(text));
    }
    EXPECT_EQ(found, (std::vector<std::string>{"2 two", "3 three", "4 four"}));
}

TEST_F(Binding, APositionWhoseBindingAgainFailedIsRefusedUntilItIsBound) {
    REQUIRE_EMULATOR_CONTROL();
    const std::string table = CreateTable("REBIND", "S VARCHAR2(100)");
    CStatementRef insert = NewStatement();
    insert->Prepare(Wide("INSERT INTO " + table + " (S) VALUES (:1)"));
    insert->PredefineRow(1);
    insert->BindParameter(1, CT_String, 5);
    insert->SetString(1, SWCharString(u"short"), false);
    insert->Execute();
    // Bound again with a larger buffer, whose bind fails: the client still holds the address of
    // the buffer that was given up.
    ASSERT_EQ(EmulatorControl::get()->InjectFailure("OCIBindByName", 1, OCI_ERROR, 600), 0);
    EXPECT_THROW(insert->BindParameter(1, CT_String, 100), CDatabase::Error);
    EmulatorControl::get()->ClearFailures();
    {
        AssertCapture asserts;
        insert->SetString(1, Wide(std::string(50, 'x')), false);
    }
    ExpectStaleBindRefusal(*insert, 1);
    insert->BindParameter(1, CT_String, 100);
    insert->SetString(1, Wide(std::string(50, 'x')), false);
    insert->Execute();

    CStatementRef rows = Query("SELECT S FROM " + table + " ORDER BY S");
    std::vector<std::string> found;
    SWCharString text;
    while (rows->FetchNext() && rows->GetString(1, text))
        found.push_back(Utf8(text));
    EXPECT_EQ(found, (std::vector<std::string>{"short", std::string(50, 'x')}));
}

// The refusal that the next Execute of statement throws, with code 0, naming position.
std::string RefusalAtExecute(CStatement& statement) {
    try {
        statement.Execute();
    } catch (const CDatabase::Error& e) {
        return std::to_string(e.m_code) + ": " + Utf8(e.m_message);
    }
    return "executed";
}

TEST_F(Binding, AYearOutsideOraclesDateRangeIsRefusedNotWrapped) {
    const std::string table = CreateTable("YEARS", "ID NUMBER(5), D DATE");
    CStatementRef insert = NewStatement();
    insert->Prepare(Wide("INSERT INTO " + table + " (ID, D) VALUES (:1, :2)"));
    insert->PredefineRow(2);
    insert->BindParameter(1, CT_Integer, 0);
    insert->BindParameter(2, CT_DateTime, 0);
    const auto date = [](int year) { return SDateTime(year, 6, 7, 8, 9, 10, 0, STimeZone::TZ_UTC()); };
    insert->SetNumber(1, 1, false);
    insert->SetDateTime(2, date(2000), false);
    insert->Execute();

    struct YearCase {
        int year;
        bool refused;
    };
    // 70000 would be stored as 70000 - 65536 = 4464 in the 16-bit year of an OCIDate.
    const std::vector<YearCase> cases = {{70000, true}, {10000, true},  {-4713, true}, {-70000, true},
                                         {9999, false}, {-4712, false}, {1, false}};
    for (const YearCase& c : cases) {
        SCOPED_TRACE("year " + std::to_string(c.year));
        AssertCapture asserts;
        insert->SetDateTime(2, date(c.year), false);
        EXPECT_EQ(asserts.has("year >= MinDateYear && year <= MaxDateYear"), c.refused) << asserts.describe();
        if (!c.refused)
            continue;
        const std::string refusal = RefusalAtExecute(*insert);
        EXPECT_EQ(refusal.rfind("0: ", 0), 0u) << refusal;
        EXPECT_NE(refusal.find("parameter 2"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(std::to_string(c.year)), std::string::npos) << refusal;
        EXPECT_NE(RefusalAtExecute(*insert), "executed") << "it stays refused";
    }
    // A date in range clears the refusal; NULL does too.
    insert->SetDateTime(2, date(70000), false);
    insert->SetNumber(1, 2, false);
    insert->SetDateTime(2, date(9999), false);
    insert->Execute();
    insert->SetDateTime(2, date(70000), false);
    insert->SetNumber(1, 3, false);
    insert->SetDateTime(2, date(70000), true);
    insert->Execute();

    CStatementRef query = Query("SELECT ID, D FROM " + table + " ORDER BY ID");
    std::vector<std::string> rows;
    while (query->FetchNext()) {
        std::int32_t id = 0;
        SDateTime d(1, 1, 1, 0, 0, 0, 0, STimeZone::TZ_UTC());
        query->GetNumber(1, id);
        const bool value = query->GetDateTime(2, d);
        rows.push_back(std::to_string(id) + " " + (value ? Show(d) : "NULL"));
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{"1 2000-06-07 08:09:10.000", "2 9999-06-07 08:09:10.000", "3 NULL"}));
}

TEST_F(Binding, BufferSizesThatDoNotFitTheClientsSizeTypeAreRefused) {
    REQUIRE_EMULATOR_CONTROL();
    const std::string table = CreateTable("BIGSIZE", "S VARCHAR2(10)");
    struct SizeCase {
        ColumnType type;
        std::uint32_t size;
        const char* bytes; // of the buffer it would need
    };
    // 4 x 0x40000000 + 1 wraps to 1 in 32 bits, 0xFFFFFFFF + 1 to 0.
    const std::vector<SizeCase> cases = {
        {CT_WideString, 0x40000000u, "4294967297"},
        {CT_WideString, 0x20000000u, "2147483649"},
        {CT_String, 0xFFFFFFFFu, "4294967296"},
        {CT_NarrowString, 0x7FFFFFFFu, "2147483648"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::string("buffer of ") + c.bytes + " bytes");
        CStatementRef insert = NewStatement();
        insert->Prepare(Wide("INSERT INTO " + table + " (S) VALUES (:1)"));
        insert->PredefineRow(1);
        EmulatorControl::get()->ClearCallLog();
        AssertCapture asserts;
        insert->BindParameter(1, c.type, c.size);
        EXPECT_TRUE(asserts.has("form.bufferSize <= MaxClientBufferBytes")) << asserts.describe();
        EXPECT_TRUE(LoggedCallsOf("OCIBindByName").empty()) << "nothing is bound";
        const std::string refusal = RefusalAtExecute(*insert);
        EXPECT_EQ(refusal.rfind("0: ", 0), 0u) << refusal;
        EXPECT_NE(refusal.find("parameter 1"), std::string::npos) << refusal;
        EXPECT_NE(refusal.find(c.bytes), std::string::npos) << refusal;
        // A size that fits binds the position and clears the refusal.
        insert->BindParameter(1, c.type, 10);
        insert->SetString(1, Wide("fits"), false);
        insert->Execute();
    }
}

} // namespace
