// The wrapping library's proxies against fakes of the three interfaces, in-process: every
// operation reaches the wrapped object with its arguments and its result comes back, the wrapped
// object is released once with the proxy's last reference, errors pass through unchanged and are
// traced, and the trace lines are valid JSON with the fields each event promises, never holding
// the password or a bound value.
#include "WrapperTesting.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <thread>

using namespace wrapper_testing;

namespace {

// The prefix differs from the one the module tests use, and the process id separates parallel
// runs, so no other test program writes to this file.
std::string processTracePath() {
    return (std::filesystem::temp_directory_path() /
            ("dbwrapperwrapper-proxy-" + std::to_string(getpid()) + ".jsonl"))
        .string();
}

TraceFile& Trace() {
    static TraceFile file(processTracePath());
    return file;
}

// The setting is read once, when the first proxy is made, so it is in place before the library
// is even loaded.
const WrapperFunctions& Wrapper() {
    // The initializer runs on the first call only, and C++ makes that safe even with several
    // threads. Calling Trace() inside it also guarantees that the TraceFile object exists before
    // the library can open the path.
    static const WrapperFunctions functions = [] {
        // The last argument 1 overwrites a value inherited from the environment, which would
        // otherwise send the lines to a file the tests do not read.
        setenv("DBWRAPPERWRAPPER_TRACE", Trace().path().c_str(), 1);
        return LoadWrapperLibrary(WRAPPER_LIBRARY_PATH);
    }();
    return functions;
}

using StatementRefs = std::vector<CStatementRef>;

// Each test gets a fresh journal, in which the fakes note the calls that reach them, and a fresh
// mark in the trace file, which all tests share. Most tests drive a proxy and then compare what
// the fake saw with what the trace says.
class WrapperProxy : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked before each test, so a missing export gives a readable failure and not a call
        // through a null function pointer.
        ASSERT_NE(Wrapper().wrapDatabase, nullptr) << "the wrapping library lacks CreateDatabase";
        ASSERT_NE(Wrapper().wrapGenerator, nullptr) << "the wrapping library lacks CreateSQLGenerator";
        m_mark = Trace().mark();
    }

    // A proxy over a new fake connection that journals into journal.
    DatabasePtr wrappedFake() {
        // The proxy takes over the fake and releases it with its own last reference. m_fake is a
        // plain pointer for adjusting the fake's behaviour, so it must not be used once the
        // returned DatabasePtr and its copies are gone.
        m_fake = new FakeDatabase(journal);
        return DatabasePtr(Wrapper().wrapDatabase(m_fake));
    }
    std::vector<TraceLine> newLines() const { return Trace().linesSince(m_mark); }
    std::string newText() const { return Trace().contents().substr(m_mark); }

    // Shared by the fake connection, its statements and the fake generator. As a fixture member it
    // outlives the proxies held in a test body, whose fakes still write to it while being
    // destroyed.
    Journal journal;
    FakeDatabase* m_fake = nullptr;

private:
    std::size_t m_mark = 0;
};

std::string Flag(bool value) {
    return value ? "true" : "false";
}

// The members every line has: a UTC time with microseconds, a thread id and the event.
void ExpectCommonMembers(const TraceLine& line) {
    // The whole text must match: exactly six digits after the seconds and a closing Z, as in
    // 2021-06-07T08:09:10.000011Z. It is static so that the expression is compiled once and not
    // for each line.
    static const std::regex time(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z)");
    EXPECT_TRUE(std::regex_match(line.text("time"), time)) << line.raw;
    EXPECT_GT(line.number("thread"), 0) << line.raw;
    EXPECT_FALSE(line.event().empty()) << line.raw;
}

// A null object must not be hidden behind a proxy that is not null, or a host checking the result
// would take it for a usable one.
TEST_F(WrapperProxy, NullInGivesNullOut) {
    EXPECT_EQ(Wrapper().wrapDatabase(nullptr), nullptr);
    EXPECT_EQ(Wrapper().wrapGenerator(nullptr), nullptr);
}

// Each case makes one call through the proxy and turns its result, including output arguments,
// into text. Operations without a result return an empty text. The expected call is the entry the
// fake adds to the journal.
TEST_F(WrapperProxy, ForwardsEveryDatabaseOperationWithItsArgumentsAndResult) {
    struct Case {
        const char* operation;
        std::function<std::string(CDatabase&)> call;
        std::string expectedCall;
        std::string expectedResult;
    };
    const std::vector<Case> cases = {
        {"Connect",
         [](CDatabase& d) {
             // All five arguments differ, so an argument swapped or dropped on the way would
             // change the journal entry.
             d.Connect(5, u"db", u"usr", u"pw", 9);
             return std::string();
         },
         "Connect(5,db,usr,pw,9)", ""},
        {"Disconnect",
         [](CDatabase& d) {
             d.Disconnect();
             return std::string();
         },
         "Disconnect()", ""},
        {"CreateStatement", [](CDatabase& d) { return Flag(bool(d.CreateStatement())); }, "CreateStatement()",
         "true"},
        {"SetAutoCommit",
         [](CDatabase& d) {
             // The fake journals true as 1. The next case expects GetAutoCommit to answer false
             // all the same, so a proxy that remembered the value set here, and did not ask the
             // wrapped object, would fail.
             d.SetAutoCommit(true);
             return std::string();
         },
         "SetAutoCommit(1)", ""},
        {"GetAutoCommit", [](CDatabase& d) { return Flag(d.GetAutoCommit()); }, "GetAutoCommit()", "false"},
        {"Commit",
         [](CDatabase& d) {
             d.Commit();
             return std::string();
         },
         "Commit()", ""},
        {"Rollback",
         [](CDatabase& d) {
             d.Rollback();
             return std::string();
         },
         "Rollback()", ""},
        {"GetSchemaName", [](CDatabase& d) { return T(d.GetSchemaName(3)); }, "GetSchemaName(3)", "SCHEMA"},
        {"GetTables",
         [](CDatabase& d) {
             // The array goes in with one entry, which the journal shows as the 1 in
             // GetTables(P%,1), and comes back as X|T1. The proxy must hand on the caller's own
             // array without clearing or replacing it.
             SIArray<SWCharString> tables;
             tables.Append(u"X");
             d.GetTables(u"P%", tables);
             return T(tables[0]) + "|" + T(tables[1]);
         },
         "GetTables(P%,1)", "X|T1"},
        {"TableExists", [](CDatabase& d) { return Flag(d.TableExists(u"TAB", u"A")); }, "TableExists(TAB,A)",
         "true"},
        {"GetLimitA", [](CDatabase& d) { return std::to_string(d.GetLimitA()); }, "GetLimitA()", "11"},
        {"GetLimitB", [](CDatabase& d) { return std::to_string(d.GetLimitB()); }, "GetLimitB()", "22"},
        {"GetLimitC", [](CDatabase& d) { return std::to_string(d.GetLimitC()); }, "GetLimitC()", "33"},
        {"GetColumns",
         [](CDatabase& d) {
             CDatabase::ColumnMap columns;
             d.GetColumns(u"TAB", u"COL", columns);
             // at() throws if the entry is missing, so a map that was never filled cannot pass.
             // The result 1:4:4 reads as one entry, type 4, which is CT_Integer, and size 4.
             const CDatabase::ColumnInfo& c = columns.at(SWCharString(u"c"));
             return std::to_string(columns.size()) + ":" + std::to_string(c.m_type) + ":" +
                    std::to_string(c.m_size);
         },
         "GetColumns(TAB,COL)", "1:4:4"},
        {"GetUserName", [](CDatabase& d) { return T(d.GetUserName()); }, "GetUserName()", "USER"},
        {"GetServerVersion", [](CDatabase& d) { return T(d.GetServerVersion()); }, "GetServerVersion()",
         "VERSION"},
        {"EscapeQuotes", [](CDatabase& d) { return T(d.EscapeQuotes(u"it's", 4)); }, "EscapeQuotes(it's,4)",
         "ESCAPED"},
        {"GetIndexes",
         [](CDatabase& d) {
             CDatabase::IndexMap indexes;
             d.GetIndexes(u"TAB", u"IDX", indexes);
             const CDatabase::IndexInfo& i = indexes.at(SWCharString(u"I"));
             return T(i.m_columns.at(0)) + ":" + Flag(i.m_unique);
         },
         "GetIndexes(TAB,IDX)", "C:true"},
    };
    DatabasePtr db = wrappedFake();
    ASSERT_TRUE(db);
    // Without this check a library that simply returned its argument would pass all the forwarding
    // cases below.
    ASSERT_NE(db.get(), static_cast<CDatabase*>(m_fake))
        << "the host must get a proxy, not the object itself";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        std::size_t before = journal.calls.size();
        std::string result = c.call(*db);
        // The exact count matters as much as the last entry: an extra call made by the proxy, for
        // instance for tracing, would change what the back-end sees.
        EXPECT_EQ(journal.calls.size(), before + 1) << "each operation is forwarded exactly once";
        EXPECT_EQ(journal.last(), c.expectedCall);
        EXPECT_EQ(result, c.expectedResult);
    }
}

TEST_F(WrapperProxy, ForwardsEveryStatementOperationWithItsArgumentsAndResult) {
    struct Case {
        const char* operation;
        std::function<std::string(CStatement&)> call;
        std::string expectedCall;
        std::string expectedResult;
    };
    // The journal shows only the year of this value, 2021. The case that uses it captures a copy.
    const SDateTime when(2021, 6, 7, 8, 9, 10, 11, STimeZone::TZ_UTC());
    // The SQL texts here are deliberately not DML. After an INSERT or UPDATE the proxy also asks
    // for the row count, which would add a second journal entry and break the check for exactly
    // one call per operation. Keep to queries, DDL or neutral text when adding cases.
    const std::vector<Case> cases = {
        {"Prepare",
         [](CStatement& s) {
             s.Prepare(u"SELECT 1 FROM DUAL");
             return std::string();
         },
         "Prepare(SELECT 1 FROM DUAL)", ""},
        {"Execute",
         [](CStatement& s) {
             s.Execute();
             return std::string();
         },
         "Execute()", ""},
        {"ExecuteDirect",
         [](CStatement& s) {
             s.ExecuteDirect(u"DROP TABLE X");
             return std::string();
         },
         "ExecuteDirect(DROP TABLE X)", ""},
        {"ExecuteDirectAll",
         [](CStatement& s) {
             s.ExecuteDirectAll(SIArray<SWCharString>{u"A", u"B"});
             return std::string();
         },
         "ExecuteDirectAll(A|B)", ""},
        {"DefineColumns", [](CStatement& s) { return std::to_string(s.DefineColumns()); }, "DefineColumns()",
         "4"},
        {"FetchNext", [](CStatement& s) { return Flag(s.FetchNext()); }, "FetchNext()", "true"},
        {"GetString wide",
         [](CStatement& s) {
             // The fake builds the value from the column number, so w3 proves that column 3 was
             // asked for and that the wide overload answered. The ascii case below expects false
             // together with a2: the return value and the output must travel independently.
             SWCharString out;
             bool ok = s.GetString(3, out);
             return Flag(ok) + ":" + T(out);
         },
         "GetString(3,wide)", "true:w3"},
        {"GetString ascii",
         [](CStatement& s) {
             SAsciiString out;
             bool ok = s.GetString(2, out);
             return Flag(ok) + ":" + out.str();
         },
         "GetString(2,ascii)", "false:a2"},
        {"GetNumber int",
         [](CStatement& s) {
             std::int32_t out = 0;
             bool ok = s.GetNumber(4, out);
             return Flag(ok) + ":" + std::to_string(out);
         },
         "GetNumber(4,int)", "true:40"},
        {"GetNumber double",
         [](CStatement& s) {
             // std::to_string prints a double with six decimals, which is why 5.5 is expected as
             // 5.500000.
             double out = 0;
             bool ok = s.GetNumber(5, out);
             return Flag(ok) + ":" + std::to_string(out);
         },
         "GetNumber(5,double)", "true:5.500000"},
        {"GetDateTime",
         [](CStatement& s) {
             SDateTime out;
             bool ok = s.GetDateTime(6, out);
             return Flag(ok) + ":" + std::to_string(out.GetYear(STimeZone::TZ_UTC()));
         },
         "GetDateTime(6)", "true:2006"},
        {"GetBlob",
         [](CStatement& s) {
             SSimpleBuffer out;
             bool ok = s.GetBlob(7, out);
             return Flag(ok) + ":" + std::to_string(out.getNBytes());
         },
         "GetBlob(7)", "false:2"},
        {"GetClob",
         [](CStatement& s) {
             SWCharString out;
             bool ok = s.GetClob(8, out);
             return Flag(ok) + ":" + T(out);
         },
         "GetClob(8)", "true:clob8"},
        {"GetRowCount", [](CStatement& s) { return std::to_string(s.GetRowCount()); }, "GetRowCount()", "7"},
        {"PredefineRow",
         [](CStatement& s) {
             s.PredefineRow(3);
             return std::string();
         },
         "PredefineRow(3)", ""},
        {"BindParameter",
         [](CStatement& s) {
             // In BindParameter(2,2,40) the first 2 is the position and the second is the numeric
             // value of CT_WideString.
             s.BindParameter(2, CT_WideString, 40);
             return std::string();
         },
         "BindParameter(2,2,40)", ""},
        {"SetString wide",
         [](CStatement& s) {
             // The explicit argument type picks the overload. The journal notes "wide" or "bytes",
             // so a proxy that forwarded one overload to the other would be noticed.
             s.SetString(1, SWCharString(u"v"), true);
             return std::string();
         },
         "SetString(1,wide,v,1)", ""},
        {"SetString bytes",
         [](CStatement& s) {
             s.SetString(2, SSimpleBuffer("ab", 2), false);
             return std::string();
         },
         "SetString(2,bytes,ab,0)", ""},
        {"SetNumber int",
         [](CStatement& s) {
             // The cast selects the integer overload, and the negative value shows that the sign
             // survives.
             s.SetNumber(3, std::int32_t(-12), false);
             return std::string();
         },
         "SetNumber(3,int,-12,0)", ""},
        {"SetNumber double",
         [](CStatement& s) {
             s.SetNumber(4, 2.25, true);
             return std::string();
         },
         "SetNumber(4,double,2.25,1)", ""},
        {"SetDateTime",
         [when](CStatement& s) {
             s.SetDateTime(5, when, false);
             return std::string();
         },
         "SetDateTime(5,2021,0)", ""},
        {"SetBlob",
         [](CStatement& s) {
             // The journal notes the length of a blob, not its content, so the 3 stands for the
             // three bytes of "xyz".
             s.SetBlob(6, SSimpleBuffer("xyz", 3));
             return std::string();
         },
         "SetBlob(6,3)", ""},
        {"SetClob",
         [](CStatement& s) {
             s.SetClob(7, u"text");
             return std::string();
         },
         "SetClob(7,text)", ""},
        {"QueryFlag", [](CStatement& s) { return Flag(s.QueryFlag()); }, "QueryFlag()", "true"},
        {"QueryDefaultFlag", [](CStatement& s) { return Flag(s.QueryDefaultFlag()); }, "QueryDefaultFlag()",
         "true"},
    };
    DatabasePtr db = wrappedFake();
    // The FetchNext case expects true, so the fake needs at least one row to deliver.
    m_fake->rowsPerStatement = 5;
    CStatementRef statement = db->CreateStatement();
    ASSERT_TRUE(statement);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        std::size_t before = journal.calls.size();
        std::string result = c.call(*statement);
        EXPECT_EQ(journal.calls.size(), before + 1) << "each operation is forwarded exactly once";
        EXPECT_EQ(journal.last(), c.expectedCall);
        EXPECT_EQ(result, c.expectedResult);
    }
}

TEST_F(WrapperProxy, ForwardsEveryGeneratorOperationWithItsArgumentsAndResult) {
    using G = CSQLGenerator;
    // The journal writes a column as name, type and size, plus NN when the last member is true:
    // {ID 4 0 NN} for this one and {NAME 2 20} for the next.
    G::SQLColumnInfo key{u"ID", CT_Integer, 0, true};
    G::SQLColumnInfo name{u"NAME", CT_WideString, 20, false};
    G::Columns columns{key, name};
    // The second value has an empty text, type CT_String and the null flag set. It appears as { 1
    // NULL}, with nothing before the blank, while the first appears as {1 4}.
    G::Values values{G::SQLValueInfo{u"1", CT_Integer, false}, G::SQLValueInfo{u"", CT_String, true}};
    G::Texts texts{u"A", u"B"};
    struct Case {
        const char* operation;
        std::function<std::string(G&)> call;
        // There is no expected result here, unlike in the other two tables, because the loop at
        // the end derives it from the expected call.
        std::string expectedCall;
    };
    // Where an operation is overloaded, the fake marks the version taking a single key or column
    // with a trailing 1, as in GetParameterizedUpdate1 and GetCreateIndex1. That tells whether the
    // proxy forwarded to the matching overload.
    const std::vector<Case> cases = {
        {"GetSelect", [](G& g) { return T(g.GetSelect(u"c", u"f", u"w", 2, u"o", u"g", u"h", true, 9)); },
         "GetSelect(c,f,w,2,o,g,h,1,9)"},
        {"GetCase", [&](G& g) { return T(g.GetCase(u"al", u"op", texts, texts, u"el")); },
         "GetCase(al,op,[A|B],[A|B],el)"},
        {"GetDelete", [](G& g) { return T(g.GetDelete(u"t", u"w")); }, "GetDelete(t,w)"},
        {"GetInsert", [&](G& g) { return T(g.GetInsert(u"c", u"t", values)); },
         "GetInsert(c,t,[{1 4}{ 1 NULL}])"},
        {"GetUpdate", [&](G& g) { return T(g.GetUpdate(texts, u"t", values, u"w")); },
         "GetUpdate([A|B],t,[{1 4}{ 1 NULL}],w)"},
        {"GetParameterizedInsert", [&](G& g) { return T(g.GetParameterizedInsert(columns, u"t")); },
         "GetParameterizedInsert([{ID 4 0 NN}{NAME 2 20}],t)"},
        {"GetParameterizedUpdate columns",
         [&](G& g) { return T(g.GetParameterizedUpdate(columns, u"t", columns)); },
         "GetParameterizedUpdate([{ID 4 0 NN}{NAME 2 20}],t,[{ID 4 0 NN}{NAME 2 20}])"},
        {"GetParameterizedUpdate one key",
         [&](G& g) { return T(g.GetParameterizedUpdate(columns, u"t", key)); },
         "GetParameterizedUpdate1([{ID 4 0 NN}{NAME 2 20}],t,{ID 4 0 NN})"},
        {"GetParameterizedDelete", [&](G& g) { return T(g.GetParameterizedDelete(u"t", columns)); },
         "GetParameterizedDelete(t,[{ID 4 0 NN}{NAME 2 20}])"},
        {"GetJoin",
         [](G& g) {
             // Both texts are read and changed by the call. The journal shows them as they went
             // in, F and C, and the result F+F/C+C shows that the changes reached the caller's
             // variables.
             SWCharString from(u"F"), condition(u"C");
             g.GetJoin(1, u"l", u"r", u"lc", u"rc", from, condition);
             return T(from) + "/" + T(condition);
         },
         "GetJoin(1,l,r,lc,rc,F,C)"},
        {"GetAddColumn", [&](G& g) { return T(g.GetAddColumn(u"t", name)); }, "GetAddColumn(t,{NAME 2 20})"},
        {"GetDropColumn", [](G& g) { return T(g.GetDropColumn(u"t", u"c")); }, "GetDropColumn(t,c)"},
        {"GetCreateTable", [&](G& g) { return T(g.GetCreateTable(u"t", columns)); },
         "GetCreateTable(t,[{ID 4 0 NN}{NAME 2 20}])"},
        {"GetCreateTemporaryTable", [&](G& g) { return T(g.GetCreateTemporaryTable(u"t", columns)); },
         "GetCreateTemporaryTable(t,[{ID 4 0 NN}{NAME 2 20}])"},
        {"GetDropTable", [](G& g) { return T(g.GetDropTable(u"t")); }, "GetDropTable(t)"},
        {"GetLockTableForUpdate", [](G& g) { return T(g.GetLockTableForUpdate(u"t")); },
         "GetLockTableForUpdate(t)"},
        {"GetCreateIndex one column", [](G& g) { return T(g.GetCreateIndex(u"t", u"c", u"i", true, 8)); },
         "GetCreateIndex1(t,c,i,1,8)"},
        {"GetCreateIndex columns", [&](G& g) { return T(g.GetCreateIndex(u"t", texts, u"i", false)); },
         "GetCreateIndex(t,[A|B],i,0)"},
        {"GetDropIndex", [](G& g) { return T(g.GetDropIndex(u"t", u"i")); }, "GetDropIndex(t,i)"},
        {"GetUnion", [](G& g) { return T(g.GetUnion(false)); }, "GetUnion(0)"},
        {"GetDialectFlag", [](G& g) { return Flag(g.GetDialectFlag()); }, "GetDialectFlag()"},
        {"AdaptExpression", [](G& g) { return T(g.AdaptExpression(u"e")); }, "AdaptExpression(e)"},
        {"AdaptExpression two values", [](G& g) { return T(g.AdaptExpression(u"e", 1, 2)); },
         "AdaptExpression(e,1,2)"},
        {"GetColumnTypeName", [](G& g) { return T(g.GetColumnTypeName(CT_Double, 3)); },
         "GetColumnTypeName(7,3)"},
        {"GetParameterPlaceholder", [](G& g) { return T(g.GetParameterPlaceholder(u"2", CT_Blob)); },
         "GetParameterPlaceholder(2,8)"},
    };
    // Owned by the proxy from the next line on. The pointer is kept only for comparing addresses.
    auto* fake = new FakeGenerator(journal);
    GeneratorPtr generator(Wrapper().wrapGenerator(fake));
    ASSERT_TRUE(generator);
    ASSERT_NE(generator.get(), static_cast<CSQLGenerator*>(fake));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        std::size_t before = journal.calls.size();
        std::string result = c.call(*generator);
        EXPECT_EQ(journal.calls.size(), before + 1) << "each operation is forwarded exactly once";
        EXPECT_EQ(journal.last(), c.expectedCall);
        // Texts come back as the fake made them; GetJoin's outputs and the flag are the exceptions.
        std::string expected = c.expectedCall.rfind("GetJoin", 0) == 0          ? "F+F/C+C"
                               : c.expectedCall.rfind("GetDialectFlag", 0) == 0 ? "false"
                                                                                : "=" + c.expectedCall;
        // For GetDelete(t,w) the fake returns "=GetDelete(t,w)", so this comparison checks the way
        // back as the journal checks the way in. The rfind with position 0 above is a test for
        // "starts with".
        EXPECT_EQ(result, expected);
    }
}

// The proxy keeps a count of its own, and the wrapped object's destruction is observed through
// counters in the journal. The counters must stay at zero while a reference is held and reach
// exactly one afterwards.
TEST_F(WrapperProxy, ReleasesEachWrappedObjectOnceWithTheProxysLastReference) {
    DatabasePtr db = wrappedFake();
    ASSERT_TRUE(db);
    {
        CStatementRef first = db->CreateStatement();
        CStatementRef copy = first; // a second reference on the statement proxy
        first.reset();
        EXPECT_EQ(journal.statementsDestroyed, 0) << "a reference on the proxy is still held";
        copy.reset();
        EXPECT_EQ(journal.statementsDestroyed, 1);
    }
    // An extra reference taken and given back leaves the one held by db, so the fake must survive
    // the release.
    db->addRef();
    db->release();
    EXPECT_EQ(journal.databasesDestroyed, 0) << "the host still holds its own reference";
    // Gives up the last reference, so the proxy and the fake behind it go here. m_fake dangles
    // from this point on.
    db.reset();
    EXPECT_EQ(journal.databasesDestroyed, 1);
    EXPECT_EQ(journal.statementsDestroyed, 1) << "nothing is released twice";

    auto* fake = new FakeGenerator(journal);
    // A plain pointer is used so that each count is explicit. The wrap function hands over one
    // reference, addRef makes two, the first release goes back to one and the second to zero,
    // which destroys the fake.
    CSQLGenerator* generator = Wrapper().wrapGenerator(fake);
    ASSERT_NE(generator, nullptr);
    generator->addRef();
    generator->release();
    EXPECT_EQ(journal.generatorsDestroyed, 0);
    generator->release();
    EXPECT_EQ(journal.generatorsDestroyed, 1);
}

TEST_F(WrapperProxy, AnEmptyStatementReferenceStaysEmpty) {
    DatabasePtr db = wrappedFake();
    // Makes the fake answer CreateStatement with an empty reference. The proxy must pass the
    // emptiness on, since a statement proxy around nothing would look usable to the host.
    m_fake->statementsRunOut = true;
    CStatementRef statement = db->CreateStatement();
    EXPECT_FALSE(statement);
    EXPECT_EQ(journal.last(), "CreateStatement()");
}

// Builds a failure for the journal to raise later. Message and code are captured by value because
// the arguments are gone by then, and throwing E itself keeps the exact type, which the tests
// compare by name.
template <class E> std::function<void()> Thrower(const std::string& message, std::int32_t code) {
    return [message, code] { throw E(Wide(message), code); };
}

TEST_F(WrapperProxy, ErrorsPassThroughUnchangedAfterAnErrorLine) {
    struct Case {
        std::string type;
        std::function<void()> failure;
        std::string message;
        std::int32_t code;
    };
    // Quotes, a backslash and a line break all need escaping in JSON. The text must come back
    // identical both in the exception and from the parsed trace line.
    const std::string text = "ORA-00001: \"quoted\" \\ and\na second line";
    const std::vector<Case> cases = {
        {"Error", Thrower<CDatabase::Error>("ORA-00942: table or view does not exist", 942),
         "ORA-00942: table or view does not exist", 942},
        {"DeadlockError", Thrower<CDatabase::DeadlockError>("ORA-00060: deadlock", 60), "ORA-00060: deadlock",
         60},
        {"DuplicateIndexKeyError", Thrower<CDatabase::DuplicateIndexKeyError>(text, 1), text, 1},
        {"DatabaseDriverError", Thrower<CDatabase::DatabaseDriverError>("ORA-00600: internal", 600),
         "ORA-00600: internal", 600},
        {"BadDatabaseConnectionError", Thrower<CDatabase::BadDatabaseConnectionError>("ORA-03113: eof", 3113),
         "ORA-03113: eof", 3113},
        {"std::exception", [] { throw std::runtime_error("not of the family"); }, "not of the family", -1},
    };
    DatabasePtr db = wrappedFake();
    db->Connect(0, u"db", u"u", u"p", 0);
    // One statement serves all the cases, so it also has to remain usable after each failed
    // execution.
    CStatementRef statement = db->CreateStatement();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::size_t mark = Trace().mark();
        journal.failingOperation = "Execute";
        journal.failure = c.failure;
        // Turns whatever arrives at the host into type name, message and code. For an exception
        // outside the database family the code is reported as -1.
        Caught caught = CatchFamily([&] { statement->Execute(); });
        EXPECT_EQ(caught.type, c.type);
        EXPECT_EQ(caught.message, c.message);
        EXPECT_EQ(caught.code, c.code);

        std::vector<TraceLine> errors = Events(Trace().linesSince(mark), "error");
        ASSERT_EQ(errors.size(), 1u) << Describe(Trace().linesSince(mark));
        const TraceLine& line = errors[0];
        ExpectCommonMembers(line);
        EXPECT_EQ(line.text("operation"), "Execute");
        EXPECT_EQ(line.text("type"), c.type);
        EXPECT_EQ(line.text("message"), c.message);
        // The std::exception case has no error code, so its -1 is not looked up in the trace line.
        if (c.code >= 0) {
            EXPECT_EQ(line.number("code"), c.code);
        }
        EXPECT_GT(line.number("connection"), 0);
        EXPECT_GT(line.number("statement"), 0);
        EXPECT_TRUE(Events(Trace().linesSince(mark), "execute").empty())
            << "a failed execution has no execute line";
    }
    // Errors of connection operations name no statement.
    std::size_t mark = Trace().mark();
    journal.failingOperation = "Commit";
    journal.failure = Thrower<CDatabase::BadDatabaseConnectionError>("ORA-03114: not connected", 3114);
    EXPECT_EQ(CatchFamily([&] { db->Commit(); }).type, "BadDatabaseConnectionError");
    std::vector<TraceLine> lines = Trace().linesSince(mark);
    ASSERT_EQ(lines.size(), 1u) << Describe(lines);
    EXPECT_EQ(lines[0].text("operation"), "Commit");
    EXPECT_FALSE(lines[0].has("statement")) << lines[0].raw;
}

TEST_F(WrapperProxy, ConnectNamesTheDatabaseAndUserButNeverThePassword) {
    // The process id makes the text specific to this run, so a hit in the trace file cannot be a
    // coincidence.
    const std::string password = "pw-" + std::to_string(getpid()) + "-Zq9";
    DatabasePtr db = wrappedFake();
    db->Connect(0, u"emu/db.sqlite", u"Scott", Wide(password), 0);
    EXPECT_EQ(journal.last(), "Connect(0,emu/db.sqlite,Scott," + password + ",0)")
        << "the password reaches the back-end";

    journal.failingOperation = "Connect";
    journal.failure = Thrower<CDatabase::Error>("ORA-01017: invalid username/password; logon denied", 1017);
    // The second password is the first with an x appended. A search for the first therefore finds
    // both, and the single check at the end of the test covers the successful and the refused
    // logon.
    EXPECT_EQ(CatchFamily([&] { db->Connect(0, u"other", u"Mallory", Wide(password + "x"), 0); }).code, 1017);

    std::vector<TraceLine> lines = newLines();
    std::vector<TraceLine> connects = Events(lines, "connect");
    ASSERT_EQ(connects.size(), 1u) << Describe(lines);
    ExpectCommonMembers(connects[0]);
    EXPECT_EQ(connects[0].text("database"), "emu/db.sqlite");
    EXPECT_EQ(connects[0].text("user"), "Scott");
    EXPECT_GE(connects[0].number("elapsed_us"), 0);
    std::vector<TraceLine> errors = Events(lines, "error");
    ASSERT_EQ(errors.size(), 1u) << Describe(lines);
    EXPECT_EQ(errors[0].text("operation"), "Connect");
    EXPECT_EQ(errors[0].text("database"), "other");
    EXPECT_EQ(errors[0].text("user"), "Mallory");
    EXPECT_EQ(errors[0].number("code"), 1017);
    EXPECT_EQ(Trace().contents().find(password), std::string::npos) << "the password is in the trace file";
}

// One statement goes through prepared DML, a prepared query, direct DML and a batch. The lists
// below then state which lines these calls must leave and in which order.
TEST_F(WrapperProxy, StatementEventsCarryTheTextTimesAndRowCounts) {
    DatabasePtr db = wrappedFake();
    m_fake->rowsPerStatement = 3;
    CStatementRef statement = db->CreateStatement();
    statement->Prepare(u"INSERT INTO T VALUES (:1)");
    statement->Execute();
    statement->Prepare(u"SELECT A FROM T");
    statement->Execute();
    while (statement->FetchNext()) {
    }
    statement->FetchNext(); // a further call after the end closes no second loop
    statement->ExecuteDirect(u"UPDATE T SET A = 2");
    // A batch leaves one prepare line per text, numbered by index, but a single execute line with
    // the count of texts. No row count is asked for it, even though it contains a DELETE.
    statement->ExecuteDirectAll(SIArray<SWCharString>{u"DELETE FROM T", u"CREATE TABLE U (A INT)"});
    // The two calls belong to the INSERT and the UPDATE.
    EXPECT_EQ(journal.rowCountCalls, 2) << "asked once after each DML execution, never after others";

    std::vector<TraceLine> lines = newLines();
    for (const TraceLine& line : lines)
        ExpectCommonMembers(line);
    std::vector<TraceLine> prepares = Events(lines, "prepare");
    std::vector<TraceLine> executes = Events(lines, "execute");
    std::vector<TraceLine> fetchEnds = Events(lines, "fetch_end");
    // Five texts were sent: two by Prepare, one by ExecuteDirect and two by the batch. Only four
    // executions took place, as the batch counts once. These checks are fatal because the loops
    // below index into the lists.
    ASSERT_EQ(prepares.size(), 5u) << Describe(lines);
    ASSERT_EQ(executes.size(), 4u) << Describe(lines);
    ASSERT_EQ(fetchEnds.size(), 1u) << Describe(lines);

    struct Expected {
        std::string operation, sql;
        long long index; // -1: no batch
    };
    const std::vector<Expected> expectedPrepares = {{"Prepare", "INSERT INTO T VALUES (:1)", -1},
                                                    {"Prepare", "SELECT A FROM T", -1},
                                                    {"ExecuteDirect", "UPDATE T SET A = 2", -1},
                                                    {"ExecuteDirectAll", "DELETE FROM T", 0},
                                                    {"ExecuteDirectAll", "CREATE TABLE U (A INT)", 1}};
    // The ids of the first line serve as the reference. Their values are not fixed, since earlier
    // tests in the same process have already made connections and statements.
    long long connection = prepares[0].number("connection");
    long long id = prepares[0].number("statement");
    for (std::size_t i = 0; i < expectedPrepares.size(); ++i) {
        SCOPED_TRACE(prepares[i].raw);
        EXPECT_EQ(prepares[i].text("operation"), expectedPrepares[i].operation);
        EXPECT_EQ(prepares[i].text("sql"), expectedPrepares[i].sql);
        // Checks presence in both directions: the index must be there for batch texts and must be
        // absent elsewhere. The rows and count members of the execute lines are treated the same
        // way below.
        EXPECT_EQ(prepares[i].has("index"), expectedPrepares[i].index >= 0);
        if (expectedPrepares[i].index >= 0) {
            EXPECT_EQ(prepares[i].number("index"), expectedPrepares[i].index);
        }
        EXPECT_EQ(prepares[i].number("connection"), connection);
        EXPECT_EQ(prepares[i].number("statement"), id);
    }
    struct ExpectedExecute {
        std::string operation;
        long long rows;  // -1: no row count
        long long count; // -1: not a batch
    };
    // The 7 is the row count the fake returns for each request. The second entry is the SELECT,
    // which has none, and the last is the batch of two texts.
    const std::vector<ExpectedExecute> expectedExecutes = {
        {"Execute", 7, -1}, {"Execute", -1, -1}, {"ExecuteDirect", 7, -1}, {"ExecuteDirectAll", -1, 2}};
    for (std::size_t i = 0; i < expectedExecutes.size(); ++i) {
        SCOPED_TRACE(executes[i].raw);
        EXPECT_EQ(executes[i].text("operation"), expectedExecutes[i].operation);
        EXPECT_GE(executes[i].number("elapsed_us"), 0);
        EXPECT_EQ(executes[i].has("rows"), expectedExecutes[i].rows >= 0);
        if (expectedExecutes[i].rows >= 0) {
            EXPECT_EQ(executes[i].number("rows"), expectedExecutes[i].rows);
        }
        EXPECT_EQ(executes[i].has("count"), expectedExecutes[i].count >= 0);
        if (expectedExecutes[i].count >= 0) {
            EXPECT_EQ(executes[i].number("count"), expectedExecutes[i].count);
        }
        EXPECT_EQ(executes[i].number("statement"), id);
    }
    // Three successful fetches, with neither the call that found the end nor the further one after
    // it being counted.
    EXPECT_EQ(fetchEnds[0].number("rows"), 3);
    EXPECT_GE(fetchEnds[0].number("elapsed_us"), 0);
    EXPECT_EQ(fetchEnds[0].number("statement"), id);

    // A second connection and its statement have ids of their own.
    Journal otherJournal;
    // otherJournal is declared before this proxy and so is destroyed after it. The fake may still
    // write to the journal on its way out.
    DatabasePtr other(Wrapper().wrapDatabase(new FakeDatabase(otherJournal)));
    CStatementRef otherStatement = other->CreateStatement();
    std::size_t mark = Trace().mark();
    otherStatement->Prepare(u"SELECT 1 FROM DUAL");
    std::vector<TraceLine> otherLines = Trace().linesSince(mark);
    ASSERT_EQ(otherLines.size(), 1u) << Describe(otherLines);
    EXPECT_NE(otherLines[0].number("connection"), connection);
    // Statement ids do not start again for each connection, so a statement number alone tells two
    // statements in the trace apart.
    EXPECT_NE(otherLines[0].number("statement"), id);
}

TEST_F(WrapperProxy, TheRowCountIsAskedOnlyAfterASuccessfulDmlExecution) {
    struct Case {
        const char* sql;
        bool dml;
    };
    // The decision rests on the first word, read without regard to case and after blanks, comments
    // and an opening parenthesis. It must be the whole word, so INSERTED_ROWS does not count as
    // INSERT. A BEGIN block counts as no DML even with an UPDATE inside, and neither does a query
    // that starts with WITH.
    const std::vector<Case> cases = {
        {"INSERT INTO T VALUES (1)", true},
        {"insert into t values (1)", true},
        {"  \n\tUpdate T SET A = 1", true},
        {"DELETE FROM T", true},
        {"MERGE INTO T USING U ON (T.A = U.A) WHEN MATCHED THEN UPDATE SET T.B = U.B", true},
        {"-- a comment\nDELETE FROM T", true},
        {"/* hint */ (INSERT INTO T VALUES (1))", true},
        {"SELECT A FROM T", false},
        {"WITH Q AS (SELECT 1 A FROM DUAL) SELECT A FROM Q", false},
        {"CREATE TABLE T (A INT)", false},
        {"BEGIN UPDATE T SET A = 1; END;", false},
        {"INSERTED_ROWS", false},
        {"", false},
    };
    DatabasePtr db = wrappedFake();
    CStatementRef statement = db->CreateStatement();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        int before = journal.rowCountCalls;
        statement->Prepare(Wide(c.sql));
        statement->Execute();
        // The journal adds up over all cases, so the difference to the count before the case is
        // compared.
        EXPECT_EQ(journal.rowCountCalls - before, c.dml ? 1 : 0);
    }
    // A failed execution or a failed prepare asks nothing.
    statement->Prepare(u"INSERT INTO T VALUES (1)");
    journal.failingOperation = "Execute";
    journal.failure = Thrower<CDatabase::Error>("ORA-00942", 942);
    int before = journal.rowCountCalls;
    EXPECT_EQ(CatchFamily([&] { statement->Execute(); }).code, 942);
    journal.failingOperation = "Prepare";
    // The failure set for Execute is still in place and now strikes Prepare, hence the same code
    // 942. The INSERT prepared earlier was DML, but this failed attempt must make the proxy forget
    // that.
    EXPECT_EQ(CatchFamily([&] { statement->Prepare(u"DELETE FROM T"); }).code, 942);
    // An empty name matches no operation, so the Execute that follows succeeds. The unchanged
    // count then comes from the forgotten DML state and not from another error.
    journal.failingOperation.clear();
    statement->Execute(); // runs the text prepared before, as far as the proxy knows: not DML
    EXPECT_EQ(journal.rowCountCalls, before);
}

// Seven calls are made but only five lines are expected. The exact size check would catch a line
// for either of the two questions as well as a missing event.
TEST_F(WrapperProxy, TransactionAndSessionEventsNameTheirConnection) {
    DatabasePtr db = wrappedFake();
    db->SetAutoCommit(false);
    db->Commit();
    db->SetAutoCommit(true);
    db->Rollback();
    db->Disconnect();
    db->GetAutoCommit(); // questions leave no line
    db->GetUserName();

    std::vector<TraceLine> lines = newLines();
    const std::vector<std::string> expected = {"autocommit", "commit", "autocommit", "rollback",
                                               "disconnect"};
    ASSERT_EQ(lines.size(), expected.size()) << Describe(lines);
    long long connection = lines[0].number("connection");
    EXPECT_GT(connection, 0);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(lines[i].raw);
        ExpectCommonMembers(lines[i]);
        EXPECT_EQ(lines[i].event(), expected[i]);
        EXPECT_EQ(lines[i].number("connection"), connection);
        // An autocommit line is not required to carry a time. It is checked for its flag after the
        // loop instead.
        if (expected[i] != "autocommit") {
            EXPECT_GE(lines[i].number("elapsed_us"), 0);
        }
    }
    // Positions 0 and 2 are the two autocommit events, first off and then on.
    EXPECT_FALSE(lines[0].boolean("on"));
    EXPECT_TRUE(lines[2].boolean("on"));
}

TEST_F(WrapperProxy, TextsAreEscapedAsJsonAndWrittenAsUtf8) {
    struct Case {
        const char* what;
        // Held as UTF-16 units because some cases are not valid Unicode. Those with control
        // characters or half a surrogate pair are built from lists of units, which also keeps the
        // zero unit inside the text, where a plain literal would end.
        std::u16string sql;
        std::string expected; // the text a JSON reader decodes
    };
    // The pair D83D DE00 makes U+1F600, which is F0 9F 98 80 in UTF-8. Either half alone is
    // replaced by U+FFFD, written EF BF BD. Some expected literals are split before a letter such
    // as b because C++ would otherwise read it as a further digit of the hex escape.
    const std::vector<Case> cases = {
        {"plain", u"SELECT 1 FROM DUAL", "SELECT 1 FROM DUAL"},
        {"quotes and backslashes", u"SELECT '\"a\\b\"' FROM DUAL", "SELECT '\"a\\b\"' FROM DUAL"},
        {"short escapes", u"a\nb\tc\rd\be\ff", "a\nb\tc\rd\be\ff"},
        {"other control characters", std::u16string{u'x', 0x01, 0x1F, 0x7F, 0x00, u'y'},
         std::string{'x', 0x01, 0x1F, 0x7F, 0x00, 'y'}},
        {"latin and CJK", u"caf\u00e9 \u4e2d", "caf\xc3\xa9 \xe4\xb8\xad"},
        {"surrogate pair", u"\U0001F600", "\xf0\x9f\x98\x80"},
        {"lone high surrogate", std::u16string{u'a', 0xD83D, u'b'},
         "a\xef\xbf\xbd"
         "b"},
        {"lone low surrogate at the end", std::u16string{u'a', 0xDE00}, "a\xef\xbf\xbd"},
        {"line separators", u"a\u2028b\u2029c",
         "a\xe2\x80\xa8"
         "b\xe2\x80\xa9"
         "c"},
    };
    DatabasePtr db = wrappedFake();
    CStatementRef statement = db->CreateStatement();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t mark = Trace().mark();
        statement->Prepare(SWCharString(c.sql));
        // The raw bytes are kept beside the parsed line, because parsing undoes the escapes and
        // could no longer show how a character was written.
        std::string raw = Trace().contents().substr(mark);
        std::vector<TraceLine> lines = ParseTraceLines(raw); // fails on any raw control character
        ASSERT_EQ(lines.size(), 1u) << raw;
        EXPECT_EQ(lines[0].text("sql"), c.expected) << raw;
        // JSON permits both DEL and U+2028 unescaped, so the parser would accept them. Only a
        // search in the raw text can tell that they were escaped.
        EXPECT_EQ(raw.find('\x7f'), std::string::npos) << "DEL is written escaped: " << raw;
        EXPECT_EQ(raw.find("\xe2\x80\xa8"), std::string::npos) << "U+2028 is written escaped: " << raw;
    }
}

TEST_F(WrapperProxy, PasswordsOfAccountStatementsAreMasked) {
    struct Case {
        const char* sql;
        const char* traced;
    };
    // What follows BY or REPLACE is masked, a quoted password with a blank in it as one piece,
    // while the closing semicolon, later clauses and the original line break stay. IDENTIFIED
    // EXTERNALLY has no password, and IDENTIFIED_BY is an ordinary column name, so both remain as
    // they are.
    const std::vector<Case> cases = {
        {"CREATE USER bob IDENTIFIED BY s3cret", "CREATE USER bob IDENTIFIED BY ***"},
        {"alter user bob identified by \"pa ss\" replace old1;",
         "alter user bob identified by *** replace ***;"},
        {"ALTER USER bob IDENTIFIED\n  BY s3cret ACCOUNT UNLOCK",
         "ALTER USER bob IDENTIFIED\n  BY *** ACCOUNT UNLOCK"},
        {"ALTER USER bob IDENTIFIED EXTERNALLY", "ALTER USER bob IDENTIFIED EXTERNALLY"},
        {"SELECT IDENTIFIED_BY FROM T", "SELECT IDENTIFIED_BY FROM T"},
        {"SELECT A FROM T WHERE B = 'x'", "SELECT A FROM T WHERE B = 'x'"},
    };
    DatabasePtr db = wrappedFake();
    CStatementRef statement = db->CreateStatement();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        std::size_t mark = Trace().mark();
        statement->Prepare(Wide(c.sql));
        // Masking may touch only the traced copy. A masked text sent to the database would set the
        // wrong password.
        EXPECT_EQ(journal.last(), std::string("Prepare(") + c.sql + ")")
            << "the back-end gets the text unchanged";
        std::vector<TraceLine> lines = Trace().linesSince(mark);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text("sql"), c.traced);
    }
}

// The four text and binary values share the word "marker", so one search finds them all. The two
// numbers are chosen to be long or unusual enough not to appear in a line by accident.
TEST_F(WrapperProxy, BoundValuesAreNeverWritten) {
    DatabasePtr db = wrappedFake();
    CStatementRef statement = db->CreateStatement();
    statement->Prepare(u"INSERT INTO T VALUES (:1, :2, :3, :4, :5, :6)");
    statement->PredefineRow(6);
    statement->SetString(1, u"marker-wide", false);
    statement->SetString(2, SSimpleBuffer("marker-bytes", 12), false);
    statement->SetNumber(3, std::int32_t(918273645), false);
    // Searched below by its leading digits and by its exponent, so either part of the usual
    // scientific notation would give it away.
    statement->SetNumber(4, 6.02214076e23, false);
    statement->SetClob(5, u"marker-clob");
    statement->SetBlob(6, SSimpleBuffer("marker-blob", 11));
    statement->Execute();
    // The INSERT is DML, so asking for the row count is the last call the fake sees after Execute.
    EXPECT_EQ(journal.last(), "GetRowCount()") << "the execution was traced with its row count";
    std::vector<TraceLine> lines = newLines();
    ASSERT_EQ(lines.size(), 2u) << "a prepare and an execute line, nothing for the values:\n"
                                << Describe(lines);
    // The time is left out of the search: its digits could match a number by chance.
    for (const TraceLine& line : lines)
        for (const auto& [name, value] : line.fields) {
            if (name == "time")
                continue;
            // The decoded text of each member is searched, member by member, so a value would be
            // found whichever field it had slipped into.
            for (const char* bound : {"marker", "918273645", "6.022", "e+23"})
                EXPECT_EQ(value.text.find(bound), std::string::npos) << bound << " is in: " << line.raw;
        }
}

// Eight threads write 300 lines each to the same trace file, 2400 in all. A line torn by another
// thread would fail to parse or change a text, and so upset the counts below.
TEST_F(WrapperProxy, LinesOfConcurrentThreadsNeverInterleave) {
    constexpr int Threads = 8;
    constexpr int LinesPerThread = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([t] {
            // Declared before the proxy, so it is destroyed after it and the fake can use it until
            // the end. With a journal per thread, the trace is what the threads share.
            Journal own; // each thread drives a connection of its own, as hosts do
            DatabasePtr db(Wrapper().wrapDatabase(new FakeDatabase(own)));
            CStatementRef statement = db->CreateStatement();
            // Long texts, so that a line is bigger than any single small write.
            std::string padding(2000, char('a' + t));
            for (int i = 0; i < LinesPerThread; ++i)
                statement->Prepare(
                    Wide("SELECT '" + padding + "' FROM T" + std::to_string(t) + "_" + std::to_string(i)));
        });
    }
    // All threads must have finished before the file is read, or the count would depend on timing.
    for (std::thread& thread : threads)
        thread.join();
    std::vector<TraceLine> prepares = Events(newLines(), "prepare");
    ASSERT_EQ(prepares.size(), std::size_t(Threads * LinesPerThread));
    // Each text is unique through its thread and line number, such as T3_17. With 2400 lines and
    // 2400 different texts, none can be lost, doubled or mixed with another.
    std::map<std::string, int> seen;
    for (const TraceLine& line : prepares)
        ++seen[line.text("sql")];
    EXPECT_EQ(seen.size(), std::size_t(Threads * LinesPerThread)) << "every text arrives whole, once";
}

} // namespace
