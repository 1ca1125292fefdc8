// Data-modification texts of the module's generator: literal DELETE, INSERT and UPDATE with their
// quoting and NULLs, and the parameterized forms with their numbered placeholders, the empty LOB
// constructors and the RETURNING clause for the LOB locators. Whole texts are compared, blanks
// included, together with the assertion reports made while building them.
#include "GeneratorCases.h"

#include <gtest/gtest.h>

namespace {

using namespace generator_cases;

// Each row holds the case name, a function that asks the generator for the text, the whole text
// expected, and the assertion reports expected while it is built. A row with an empty report list
// therefore also says that no assertion fires. No generator is called here; the rows only keep
// functions that CheckTextCase can run later.
std::vector<TextCase> DeleteCases() {
    auto del = [](const char* table, const char* where) {
        // The inner lambda outlives the call to del, so it must capture by value; references to
        // table and where would dangle. The copies are bare pointers, which is enough because
        // every row passes string literals. Wide runs only when the case does.
        return [=](CSQLGenerator& g) { return g.GetDelete(Wide(table), Wide(where)); };
    };
    // An empty condition drops the WHERE keyword along with its blank. An empty table name is
    // reported, yet the text is still built around it, which leaves two blanks in a row: "DELETE
    // FROM " followed by " WHERE A = 1".
    return {
        {"WithCondition", del("T", "A = 1"), "DELETE FROM T WHERE A = 1", {}},
        {"WithoutCondition", del("T", ""), "DELETE FROM T", {}},
        {"EmptyTable", del("", "A = 1"), "DELETE FROM  WHERE A = 1", {Report("!table.isEmpty()")}},
    };
}

// GoogleTest ties a parameter list to a suite, so each kind of statement has a fixture class of
// its own. A further TEST_P on the same class would run for each row of the list as well.
class GeneratorDelete : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorDelete, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
// GoogleTest evaluates the list while it registers the tests, before any of them runs, so building
// the rows must not depend on what a test sets up. The names that CaseName gives must be unique
// within the suite and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorDelete, testing::ValuesIn(DeleteCases()), CaseName);

// One assertion covers all three arguments, so an empty column list, an empty table and an empty
// value array each expect this same single report. The string has to match the text of the
// asserted condition, blanks included.
const char* const InsertPrecondition =
    "!commaSeparatedInsertColumns.isEmpty() && !table.isEmpty() && values.GetSize() > 0";

// Binds the arguments of GetInsert and leaves the generator open. The columns arrive as one
// ready-made string, while the values come as an array.
std::function<SWCharString(CSQLGenerator&)> Insert(const char* columns, const char* table,
                                                   const Values& values) {
    // Capturing the reference parameter by value copies the Values object itself. That is needed
    // because the rows pass temporaries, which are gone once the list has been built.
    return [=](CSQLGenerator& g) { return g.GetInsert(Wide(columns), Wide(table), values); };
}

// Which literal types are quoted: the text types and the date-time; everything else is bare.
struct Quoting {
    // Appended to "Literal" to form the case name, as in LiteralBlob, so it must be unique in the
    // table and usable in a test name.
    const char* name;
    ColumnType type;
    // Selects the expected literal: true means the text between apostrophes, false means the text
    // as it stands.
    bool quoted;
};
// Both the INSERT and the UPDATE cases loop over this table, so a new row adds one case to each
// suite. The last row casts a bare number to the type and expects its text unquoted.
const Quoting QuotingOfEveryType[] = {
    {"String", CT_String, true},
    {"WideString", CT_WideString, true},
    {"NarrowString", CT_NarrowString, true},
    {"String32", CT_String32, true},
    {"DateTime", CT_DateTime, true},
    {"Integer", CT_Integer, false},
    {"Double", CT_Double, false},
    {"Blob", CT_Blob, false},
    {"Clob", CT_Clob, false},
    {"Invalid", CT_Invalid, false},
    {"OutOfRange", static_cast<ColumnType>(10), false},
};

// A NULL in the VALUES list brings a blank of its own: after the separator it gives two blanks, as
// in "'it''s',  NULL", and in first place it gives "( NULL, 1)". The value it''s goes in with its
// apostrophe already doubled and comes out unchanged; the generator adds only the outer pair.
std::vector<TextCase> InsertCases() {
    std::vector<TextCase> cases = {
        {"QuotedIntegerAndNull",
         Insert("A, B, C", "T", ValueList({Value("5", CT_Integer), Value("it''s", CT_String), NullValue()})),
         "INSERT INTO T(A, B, C) VALUES (5, 'it''s',  NULL)",
         {}},
        {"NullFirst",
         Insert("A, B", "T", ValueList({NullValue(), Value("1", CT_Integer)})),
         "INSERT INTO T(A, B) VALUES ( NULL, 1)",
         {}},
        {"ValueTextIsNeverTrimmed",
         Insert("A", "T", ValueList({Value(" a b ", CT_NarrowString)})),
         "INSERT INTO T(A) VALUES (' a b ')",
         {}},
        {"EmptyStringIsQuoted",
         Insert("A", "T", ValueList({Value("", CT_WideString)})),
         "INSERT INTO T(A) VALUES ('')",
         {}},
        {"EmptyValues", Insert("A", "T", Values()), "INSERT INTO T(A) VALUES ()", {InsertPrecondition}},
        {"EmptyColumns",
         Insert("", "T", ValueList({Value("1", CT_Integer)})),
         "INSERT INTO T() VALUES (1)",
         {InsertPrecondition}},
        {"EmptyTable",
         Insert("A", "", ValueList({Value("1", CT_Integer)})),
         "INSERT INTO (A) VALUES (1)",
         {InsertPrecondition}},
    };
    // Each type gets the same value text, so the apostrophes are the only thing that can differ
    // between these cases. The text is not expected to be adapted to the type: CT_Integer also
    // gives 2007 03 04, bare.
    for (const Quoting& q : QuotingOfEveryType) {
        const std::string literal = q.quoted ? "'2007 03 04'" : "2007 03 04";
        // The std::string around "Literal" is required, since two character pointers cannot be
        // added.
        cases.push_back({std::string("Literal") + q.name,
                         Insert("A", "T", ValueList({Value("2007 03 04", q.type)})),
                         "INSERT INTO T(A) VALUES (" + literal + ")",
                         {}});
    }
    return cases;
}

class GeneratorInsert : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorInsert, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorInsert, testing::ValuesIn(InsertCases()), CaseName);

// Reported when the two arrays differ in length. Rows that expect both UPDATE reports list this
// one first.
const char* const UpdateSizes = "columnNames.GetSize() == values.GetSize()";
// This condition looks at the values, not at the names: two names with no values break both
// conditions, while no names with no values break only this one.
const char* const UpdatePrecondition = "!table.isEmpty() && values.GetSize() > 0";

std::function<SWCharString(CSQLGenerator&)>
Update(std::initializer_list<const char*> names, const char* table, const Values& values, const char* where) {
    // The names are converted here, not inside the lambda, because the array behind an
    // initializer_list lives only as long as the call expression. The lambda then keeps its own
    // copy of the finished list.
    const Texts nameList = TextList(names);
    return [=](CSQLGenerator& g) { return g.GetUpdate(nameList, Wide(table), values, Wide(where)); };
}

// Names and values are paired by index up to the shorter array, so three names with one value give
// "SET A = 1" and one report. With no pairs at all, "SET " is followed directly by " WHERE", hence
// the two blanks. A NULL takes a single blank here, unlike in the VALUES list of an INSERT.
std::vector<TextCase> UpdateCases() {
    std::vector<TextCase> cases = {
        {"ValuesAndCondition",
         Update({"A", "B", "C"}, "T",
                ValueList({Value("1", CT_Integer), Value("it''s", CT_String), NullValue()}), "K = 2"),
         "UPDATE T SET A = 1, B = 'it''s', C = NULL WHERE K = 2",
         {}},
        {"WithoutCondition",
         Update({"A"}, "T", ValueList({Value("1", CT_Integer)}), ""),
         "UPDATE T SET A = 1",
         {}},
        {"NullHasNoExtraBlank",
         Update({"A", "B"}, "T", ValueList({NullValue(), NullValue()}), ""),
         "UPDATE T SET A = NULL, B = NULL",
         {}},
        {"DateQuotedDoubleAndClobBare",
         Update({"D", "F", "L"}, "T",
                ValueList({Value("2007 03 04 05 06 07 008", CT_DateTime), Value("2.5", CT_Double),
                           Value("EMPTY_CLOB()", CT_Clob)}),
                ""),
         "UPDATE T SET D = '2007 03 04 05 06 07 008', F = 2.5, L = EMPTY_CLOB()",
         {}},
        // Mismatched arrays: the complete pairs only, never a read past the shorter array.
        {"FewerValuesThanNames",
         Update({"A", "B", "C"}, "T", ValueList({Value("1", CT_Integer)}), "K = 2"),
         "UPDATE T SET A = 1 WHERE K = 2",
         {UpdateSizes}},
        {"FewerNamesThanValues",
         Update({"A"}, "T", ValueList({Value("1", CT_Integer), Value("2", CT_Integer)}), ""),
         "UPDATE T SET A = 1",
         {UpdateSizes}},
        {"NamesWithoutValues",
         Update({"A", "B"}, "T", Values(), "K = 1"),
         "UPDATE T SET  WHERE K = 1",
         {UpdateSizes, UpdatePrecondition}},
        {"NoPairs", Update({}, "T", Values(), "K = 1"), "UPDATE T SET  WHERE K = 1", {UpdatePrecondition}},
        {"EmptyTableAfterSizes",
         Update({"A", "B"}, "", ValueList({Value("1", CT_Integer)}), ""),
         "UPDATE  SET A = 1",
         {UpdateSizes, UpdatePrecondition}},
    };
    // The same quoting table is run through GetUpdate, so a type has to be quoted alike in both
    // statements.
    for (const Quoting& q : QuotingOfEveryType) {
        const std::string literal = q.quoted ? "'x'" : "x";
        cases.push_back({std::string("Literal") + q.name,
                         Update({"A"}, "T", ValueList({Value("x", q.type)}), ""),
                         "UPDATE T SET A = " + literal,
                         {}});
    }
    return cases;
}

class GeneratorUpdate : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorUpdate, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorUpdate, testing::ValuesIn(UpdateCases()), CaseName);

// The parameterized form takes no values, so its condition covers only the columns and the table.
const char* const ParameterizedInsertPrecondition = "insertColumns.GetSize() > 0 && !table.isEmpty()";

std::function<SWCharString(CSQLGenerator&)> ParameterizedInsert(const Columns& columns, const char* table) {
    // The columns are copied into the function, as callers pass temporaries.
    return [=](CSQLGenerator& g) { return g.GetParameterizedInsert(columns, Wide(table)); };
}

// C1 .. Cn of CT_Integer, with the last one of lastType.
Columns ManyColumns(int n, ColumnType lastType) {
    Columns columns;
    // Counting from 1 makes each column's name agree with its placeholder, so C10 belongs to :10.
    // With n equal to 1, the only column has lastType.
    for (int i = 1; i <= n; ++i)
        columns.Append(Column(("C" + std::to_string(i)).c_str(), i == n ? lastType : CT_Integer));
    return columns;
}

// A placeholder's number is the column's position, and a LOB uses up its number even though VALUES
// shows an empty constructor for it. For C (CLOB), A, B (BLOB) only A appears in VALUES, as :2,
// while :1 and :3 turn up after INTO. Without a LOB there is no RETURNING clause, but the blank
// before it stays at the end of the text.
std::vector<TextCase> ParameterizedInsertCases() {
    return {
        {"LobColumnReturnsItsLocator",
         ParameterizedInsert(ColumnList({Column("A", CT_Integer), Column("B", CT_Blob)}), "T"),
         "INSERT INTO T (A, B) VALUES(:1, EMPTY_BLOB()) RETURNING B INTO :2",
         {}},
        {"WithoutLobEndsWithABlank",
         ParameterizedInsert(ColumnList({Column("A", CT_Integer), Column("B", CT_WideString, 10)}), "T"),
         "INSERT INTO T (A, B) VALUES(:1, :2) ",
         {}},
        {"LobsKeepTheirPositions",
         ParameterizedInsert(
             ColumnList({Column("C", CT_Clob), Column("A", CT_DateTime), Column("B", CT_Blob)}), "T"),
         "INSERT INTO T (C, A, B) VALUES(EMPTY_CLOB(), :2, EMPTY_BLOB()) RETURNING C, B INTO :1, :3",
         {}},
        {"PositionsPastNine",
         ParameterizedInsert(ManyColumns(10, CT_Clob), "T"),
         "INSERT INTO T (C1, C2, C3, C4, C5, C6, C7, C8, C9, C10) "
         "VALUES(:1, :2, :3, :4, :5, :6, :7, :8, :9, EMPTY_CLOB()) RETURNING C10 INTO :10",
         {}},
        {"EmptyColumns",
         ParameterizedInsert(Columns(), "T"),
         "INSERT INTO T () VALUES() ",
         {ParameterizedInsertPrecondition}},
        {"EmptyTable",
         ParameterizedInsert(ColumnList({Column("A", CT_Integer)}), ""),
         "INSERT INTO  (A) VALUES(:1) ",
         {ParameterizedInsertPrecondition}},
    };
}

class GeneratorParameterizedInsert : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorParameterizedInsert, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorParameterizedInsert, testing::ValuesIn(ParameterizedInsertCases()),
                         CaseName);

// The keys are not part of this condition, so the row without keys expects no report.
const char* const ParameterizedUpdatePrecondition = "updateColumns.GetSize() > 0 && !table.isEmpty()";

std::function<SWCharString(CSQLGenerator&)> ParameterizedUpdate(const Columns& set, const char* table,
                                                                const Columns& keys) {
    // Passing an array as the third argument selects the overload for any number of keys.
    return [=](CSQLGenerator& g) { return g.GetParameterizedUpdate(set, Wide(table), keys); };
}

// Kept apart from ParameterizedUpdate so that a row states which overload it exercises: here the
// third argument is a single column, not an array.
std::function<SWCharString(CSQLGenerator&)>
ParameterizedUpdateByOneKey(const Columns& set, const char* table, const CSQLGenerator::SQLColumnInfo& key) {
    return [=](CSQLGenerator& g) { return g.GetParameterizedUpdate(set, Wide(table), key); };
}

// Keys are numbered on from the columns set, LOBs included: A is 1, C is 2, so K is :3, and the :2
// missing from SET comes last, after INTO. With nothing to set, the key starts at :1. A LOB key is
// written as an empty constructor and stays out of RETURNING, which lists only columns from SET.
std::vector<TextCase> ParameterizedUpdateCases() {
    // Shared by the array form and the one-key form, so their expected texts can be compared
    // directly.
    const Columns intAndClob = ColumnList({Column("A", CT_Integer), Column("C", CT_Clob)});
    const Columns twoInts = ColumnList({Column("A", CT_Integer), Column("B", CT_Double)});
    const Columns key = ColumnList({Column("K", CT_Integer)});
    return {
        {"LobColumnReturnsItsLocator",
         ParameterizedUpdate(intAndClob, "T", key),
         "UPDATE T SET A = :1, C = EMPTY_CLOB() WHERE K = :3 RETURNING C INTO :2",
         {}},
        {"KeysNumberedAfterTheColumnsSet",
         ParameterizedUpdate(twoInts, "T", key),
         "UPDATE T SET A = :1, B = :2 WHERE K = :3 ",
         {}},
        {"TwoKeys",
         ParameterizedUpdate(ColumnList({Column("A", CT_String, 5)}), "T",
                             ColumnList({Column("K1", CT_Integer), Column("K2", CT_DateTime)})),
         "UPDATE T SET A = :1 WHERE K1 = :2 AND K2 = :3 ",
         {}},
        {"NoKeysStillEndsWithWhere",
         ParameterizedUpdate(ColumnList({Column("A", CT_Integer)}), "T", Columns()),
         "UPDATE T SET A = :1 WHERE  ",
         {}},
        {"LobKeyIsNeverReturned",
         ParameterizedUpdate(ColumnList({Column("A", CT_Integer)}), "T", ColumnList({Column("K", CT_Blob)})),
         "UPDATE T SET A = :1 WHERE K = EMPTY_BLOB() ",
         {}},
        {"TwoLobs",
         ParameterizedUpdate(
             ColumnList({Column("B", CT_Blob), Column("A", CT_Integer), Column("C", CT_Clob)}), "T", key),
         "UPDATE T SET B = EMPTY_BLOB(), A = :2, C = EMPTY_CLOB() WHERE K = :4 RETURNING B, C INTO :1, :3",
         {}},
        {"EmptyColumnsToSet",
         ParameterizedUpdate(Columns(), "T", key),
         "UPDATE T SET  WHERE K = :1 ",
         {ParameterizedUpdatePrecondition}},
        {"EmptyTable",
         ParameterizedUpdate(twoInts, "", key),
         "UPDATE  SET A = :1, B = :2 WHERE K = :3 ",
         {ParameterizedUpdatePrecondition}},
        // The one-key form gives exactly the text of the array form, RETURNING clause included.
        {"OneKeyLobColumn",
         ParameterizedUpdateByOneKey(intAndClob, "T", Column("K", CT_Integer)),
         "UPDATE T SET A = :1, C = EMPTY_CLOB() WHERE K = :3 RETURNING C INTO :2",
         {}},
        {"OneKeyWithoutLob",
         ParameterizedUpdateByOneKey(twoInts, "T", Column("K", CT_String32)),
         "UPDATE T SET A = :1, B = :2 WHERE K = :3 ",
         {}},
        {"OneKeyEmptyColumnsToSet",
         ParameterizedUpdateByOneKey(Columns(), "T", Column("K", CT_Integer)),
         "UPDATE T SET  WHERE K = :1 ",
         {ParameterizedUpdatePrecondition}},
    };
}

class GeneratorParameterizedUpdate : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorParameterizedUpdate, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorParameterizedUpdate, testing::ValuesIn(ParameterizedUpdateCases()),
                         CaseName);

std::function<SWCharString(CSQLGenerator&)> ParameterizedDelete(const char* table, const Columns& keys) {
    // The key array is copied for the same reason as in the other builders: the rows pass
    // temporaries.
    return [=](CSQLGenerator& g) { return g.GetParameterizedDelete(Wide(table), keys); };
}

// Nothing comes before the keys, so their numbers start at :1. The text ends right after the last
// key, without the closing blank of the parameterized INSERT and UPDATE. An empty key list keeps
// the WHERE keyword, whereas GetDelete drops it for an empty condition.
std::vector<TextCase> ParameterizedDeleteCases() {
    return {
        {"TwoKeys",
         ParameterizedDelete("T", ColumnList({Column("K1", CT_Integer), Column("K2", CT_NarrowString, 8)})),
         "DELETE FROM T WHERE K1 = :1 AND K2 = :2",
         {}},
        {"NoKeysStillEndsWithWhere", ParameterizedDelete("T", Columns()), "DELETE FROM T WHERE ", {}},
        {"LobKeyGetsTheEmptyLob",
         ParameterizedDelete("T", ColumnList({Column("K", CT_Clob)})),
         "DELETE FROM T WHERE K = EMPTY_CLOB()",
         {}},
        {"EmptyTable",
         ParameterizedDelete("", ColumnList({Column("K", CT_Integer)})),
         "DELETE FROM  WHERE K = :1",
         {Report("!table.isEmpty()")}},
    };
}

class GeneratorParameterizedDelete : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorParameterizedDelete, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorParameterizedDelete, testing::ValuesIn(ParameterizedDeleteCases()),
                         CaseName);

} // namespace
