// Schema-definition texts of the module's generator: Oracle type names and placeholders, tables
// with their LOB storage clause, global temporary tables, columns, indexes and the table lock.
// Whole texts are compared, blanks included, together with the assertion reports made while
// building them.
#include "GeneratorCases.h"

#include <gtest/gtest.h>

namespace {

using namespace generator_cases;

// The closure copies type and size, since it is called only after this function has returned.
std::function<SWCharString(CSQLGenerator&)> TypeName(ColumnType type, std::uint32_t size) {
    return [=](CSQLGenerator& g) { return g.GetColumnTypeName(type, size); };
}

// Size 0 stands for the default length of 32 in the four string types, and another size is written
// as given, so CT_String32 with 40 gives 40. Only CT_WideString counts in CHAR; the other three
// count in BYTE, which matters for characters that take several bytes. The remaining types drop
// the size: CT_Integer with 7 is still NUMBER(38). CT_Invalid and values outside the enumeration
// give an empty text and one report.
std::vector<TextCase> TypeNameCases() {
    return {
        {"StringDefaultLength", TypeName(CT_String, 0), "VARCHAR2(32 BYTE)", {}},
        {"StringOf32", TypeName(CT_String, 32), "VARCHAR2(32 BYTE)", {}},
        {"StringOf1", TypeName(CT_String, 1), "VARCHAR2(1 BYTE)", {}},
        {"NarrowStringOf255", TypeName(CT_NarrowString, 255), "VARCHAR2(255 BYTE)", {}},
        {"NarrowStringDefaultLength", TypeName(CT_NarrowString, 0), "VARCHAR2(32 BYTE)", {}},
        {"String32DefaultLength", TypeName(CT_String32, 0), "VARCHAR2(32 BYTE)", {}},
        {"String32TakesItsSize", TypeName(CT_String32, 40), "VARCHAR2(40 BYTE)", {}},
        {"WideStringDefaultLength", TypeName(CT_WideString, 0), "VARCHAR2(32 CHAR)", {}},
        {"WideStringOf4000", TypeName(CT_WideString, 4000), "VARCHAR2(4000 CHAR)", {}},
        {"LargestSizeIsUnsigned", TypeName(CT_String, 4294967295u), "VARCHAR2(4294967295 BYTE)", {}},
        {"IntegerIgnoresSize", TypeName(CT_Integer, 7), "NUMBER(38)", {}},
        {"IntegerWithoutSize", TypeName(CT_Integer, 0), "NUMBER(38)", {}},
        {"DateTime", TypeName(CT_DateTime, 12), "DATE", {}},
        {"Double", TypeName(CT_Double, 0), "FLOAT", {}},
        {"Blob", TypeName(CT_Blob, 100), "BLOB", {}},
        {"Clob", TypeName(CT_Clob, 0), "CLOB", {}},
        {"Invalid", TypeName(CT_Invalid, 10), "", {Report("0")}},
        {"AboveTheEnumeration", TypeName(static_cast<ColumnType>(10), 10), "", {Report("0")}},
        {"Negative", TypeName(static_cast<ColumnType>(-1), 0), "", {Report("0")}},
    };
}

class GeneratorColumnTypeName : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorColumnTypeName, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
// googletest calls the list function while it registers the tests and keeps copies of the entries,
// so a case must own or copy all it needs to run later.
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorColumnTypeName, testing::ValuesIn(TypeNameCases()), CaseName);

std::function<SWCharString(CSQLGenerator&)> Placeholder(const char* name, ColumnType type) {
    return [=](CSQLGenerator& g) { return g.GetParameterPlaceholder(Wide(name), type); };
}

// Most types give a colon and the name as passed, with no check of either: an empty name gives ":"
// and CT_Invalid passes without a report. The LOB types give an Oracle call for an empty LOB
// instead, so the statement has no bind variable for such a column and a value bound under that
// name would find no place.
std::vector<TextCase> PlaceholderCases() {
    return {
        {"Double", Placeholder("7", CT_Double), ":7", {}},
        {"Integer", Placeholder("12", CT_Integer), ":12", {}},
        {"WideString", Placeholder("1", CT_WideString), ":1", {}},
        {"DateTime", Placeholder("3", CT_DateTime), ":3", {}},
        {"NameIsNotRead", Placeholder("KEY", CT_String), ":KEY", {}},
        {"EmptyName", Placeholder("", CT_String32), ":", {}},
        {"InvalidTypeIsNotChecked", Placeholder("2", CT_Invalid), ":2", {}},
        {"Blob", Placeholder("7", CT_Blob), "EMPTY_BLOB()", {}},
        {"Clob", Placeholder("7", CT_Clob), "EMPTY_CLOB()", {}},
        {"ClobIgnoresName", Placeholder("anything", CT_Clob), "EMPTY_CLOB()", {}},
    };
}

class GeneratorPlaceholder : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorPlaceholder, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorPlaceholder, testing::ValuesIn(PlaceholderCases()), CaseName);

// Shared by the ordinary and the temporary table, which expect the same report for an empty name
// or an empty column list.
const char* const CreateTablePrecondition = "columns.GetSize() > 0 && !tableName.isEmpty()";
// Starts with a blank because it follows the closing parenthesis of the LOB column list. As this
// is a plain pointer, the expected texts below need a std::string on the left before + can join
// them.
const char* const LobStorage = " STORE AS (ENABLE STORAGE IN ROW CACHE)";

// Captures the column list by copy although it arrives by reference: callers pass temporaries that
// are gone when the case runs.
std::function<SWCharString(CSQLGenerator&)> CreateTable(const char* table, const Columns& columns) {
    return [=](CSQLGenerator& g) { return g.GetCreateTable(Wide(table), columns); };
}

std::function<SWCharString(CSQLGenerator&)> CreateTemporaryTable(const char* table, const Columns& columns) {
    return [=](CSQLGenerator& g) { return g.GetCreateTemporaryTable(Wide(table), columns); };
}

Columns EveryType() {
    return ColumnList({Column("S", CT_String, 10), Column("W", CT_WideString, 5, true),
                       Column("N", CT_NarrowString), Column("S32", CT_String32, 32),
                       Column("I", CT_Integer, 0, true), Column("D", CT_DateTime), Column("F", CT_Double),
                       Column("B", CT_Blob), Column("C", CT_Clob, 0, true)});
}
// Must list the columns of EveryType in the same order; a change to one needs the same change
// here. N is declared without a size and so appears with the default of 32. NOT NULL follows the
// type.
const char* const EveryTypeDefinitions =
    "S VARCHAR2(10 BYTE), W VARCHAR2(5 CHAR) NOT NULL, N VARCHAR2(32 BYTE), S32 VARCHAR2(32 BYTE), "
    "I NUMBER(38) NOT NULL, D DATE, F FLOAT, B BLOB, C CLOB NOT NULL";

// Both kinds of table write the same column list and differ in what surrounds it. The ordinary
// table adds one storage clause naming its LOB columns, and none when it has no such column. The
// temporary table never gets that clause, even with B and C present, and ends with ON COMMIT
// PRESERVE ROWS, which keeps its rows beyond a commit until the session ends. Failed preconditions
// and invalid types are reported, but the text is still completed: type CT_Invalid leaves "X "
// before the comma.
std::vector<TextCase> CreateTableCases() {
    // Only D is a LOB, so the clause must read "LOB (D)" and leave ID out.
    const Columns idAndBlob = ColumnList({Column("ID", CT_Integer), Column("D", CT_Blob)});
    return {
        {"NotNullAndDefaultLength",
         CreateTable("T", ColumnList({Column("ID", CT_Integer, 0, true), Column("N", CT_NarrowString, 0)})),
         "CREATE TABLE T(ID NUMBER(38) NOT NULL, N VARCHAR2(32 BYTE))",
         {}},
        {"OneColumnHasNoSeparator",
         CreateTable("T", ColumnList({Column("A", CT_DateTime)})),
         "CREATE TABLE T(A DATE)",
         {}},
        {"LobStorageClause",
         CreateTable("T", idAndBlob),
         std::string("CREATE TABLE T(ID NUMBER(38), D BLOB) LOB (D)") + LobStorage,
         {}},
        {"EveryType",
         CreateTable("T", EveryType()),
         std::string("CREATE TABLE T(") + EveryTypeDefinitions + ") LOB (B, C)" + LobStorage,
         {}},
        // The clause follows every LOB column, named or not; ", " stands between LOB columns.
        {"LobWithoutName",
         CreateTable("T", ColumnList({Column("", CT_Blob)})),
         std::string("CREATE TABLE T( BLOB) LOB ()") + LobStorage,
         {}},
        {"LobWithoutNameBeforeNamedLob",
         CreateTable("T", ColumnList({Column("", CT_Blob), Column("ID", CT_Integer), Column("C", CT_Clob)})),
         std::string("CREATE TABLE T( BLOB, ID NUMBER(38), C CLOB) LOB (, C)") + LobStorage,
         {}},
        {"NoColumns", CreateTable("T", Columns()), "CREATE TABLE T()", {CreateTablePrecondition}},
        {"EmptyName",
         CreateTable("", ColumnList({Column("A", CT_Clob)})),
         std::string("CREATE TABLE (A CLOB) LOB (A)") + LobStorage,
         {CreateTablePrecondition}},
        {"InvalidTypeHasEmptyTypeText",
         CreateTable("T", ColumnList({Column("X", CT_Invalid), Column("Y", CT_Double)})),
         "CREATE TABLE T(X , Y FLOAT)",
         {Report("0")}},
        {"TemporaryTable",
         CreateTemporaryTable("T", EveryType()),
         std::string("CREATE GLOBAL TEMPORARY TABLE T(") + EveryTypeDefinitions + ") ON COMMIT PRESERVE ROWS",
         {}},
        {"TemporaryTableOneColumn",
         CreateTemporaryTable("T", ColumnList({Column("A", CT_WideString, 3)})),
         "CREATE GLOBAL TEMPORARY TABLE T(A VARCHAR2(3 CHAR)) ON COMMIT PRESERVE ROWS",
         {}},
        {"TemporaryTableNoColumns",
         CreateTemporaryTable("T", Columns()),
         "CREATE GLOBAL TEMPORARY TABLE T() ON COMMIT PRESERVE ROWS",
         {CreateTablePrecondition}},
        {"TemporaryTableEmptyName",
         CreateTemporaryTable("", ColumnList({Column("A", CT_Integer)})),
         "CREATE GLOBAL TEMPORARY TABLE (A NUMBER(38)) ON COMMIT PRESERVE ROWS",
         {CreateTablePrecondition}},
        {"TemporaryTableInvalidType",
         CreateTemporaryTable("T", ColumnList({Column("X", static_cast<ColumnType>(11))})),
         "CREATE GLOBAL TEMPORARY TABLE T(X ) ON COMMIT PRESERVE ROWS",
         {Report("0")}},
    };
}

class GeneratorCreateTable : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorCreateTable, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorCreateTable, testing::ValuesIn(CreateTableCases()), CaseName);

// One condition covers column name, type and table, so the report is the same whichever of them is
// wrong.
const char* const AddColumnPrecondition =
    "!column.m_name.isEmpty() && column.m_type != CT_Invalid && !tableName.isEmpty()";
const char* const DropColumnPrecondition = "!columnName.isEmpty() && !tableName.isEmpty()";

std::function<SWCharString(CSQLGenerator&)> AddColumn(const char* table,
                                                      const CSQLGenerator::SQLColumnInfo& column) {
    // Copies the whole column description, because the reference is to a temporary made in the
    // case list.
    return [=](CSQLGenerator& g) { return g.GetAddColumn(Wide(table), column); };
}

std::function<SWCharString(CSQLGenerator&)> DropColumn(const char* table, const char* column) {
    return [=](CSQLGenerator& g) { return g.GetDropColumn(Wide(table), Wide(column)); };
}

// Adding a column writes less than creating a table: NOT NULL is left out even when the column
// asks for it, and a CLOB gets no storage clause. An invalid type is reported twice, first by the
// precondition and then by the type name lookup, and the expected list keeps that order. Empty
// names leave their surrounding blanks, so "ALTER TABLE " and " ADD N DATE" meet with two.
std::vector<TextCase> ColumnChangeCases() {
    return {
        {"AddWideString",
         AddColumn("T", Column("N", CT_WideString, 40)),
         "ALTER TABLE T ADD N VARCHAR2(40 CHAR)",
         {}},
        {"AddNeverWritesNotNull",
         AddColumn("T", Column("N", CT_Integer, 0, true)),
         "ALTER TABLE T ADD N NUMBER(38)",
         {}},
        {"AddClobHasNoStorageClause", AddColumn("T", Column("C", CT_Clob)), "ALTER TABLE T ADD C CLOB", {}},
        {"AddInvalidType",
         AddColumn("T", Column("X", CT_Invalid)),
         "ALTER TABLE T ADD X ",
         {AddColumnPrecondition, Report("0")}},
        {"AddWithoutName",
         AddColumn("T", Column("", CT_Double)),
         "ALTER TABLE T ADD  FLOAT",
         {AddColumnPrecondition}},
        {"AddWithoutTable",
         AddColumn("", Column("N", CT_DateTime)),
         "ALTER TABLE  ADD N DATE",
         {AddColumnPrecondition}},
        {"Drop", DropColumn("T", "C"), "ALTER TABLE T DROP COLUMN C", {}},
        {"DropWithoutColumn", DropColumn("T", ""), "ALTER TABLE T DROP COLUMN ", {DropColumnPrecondition}},
        {"DropWithoutTable", DropColumn("", "C"), "ALTER TABLE  DROP COLUMN C", {DropColumnPrecondition}},
    };
}

class GeneratorColumnChange : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorColumnChange, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorColumnChange, testing::ValuesIn(ColumnChangeCases()), CaseName);

// The overload for a single column checks the column name, while the one for a list checks only
// that the list has entries; hence two report texts.
const char* const OneColumnIndexPrecondition =
    "!tableName.isEmpty() && !columnName.isEmpty() && !indexName.isEmpty()";
const char* const IndexPrecondition =
    "!tableName.isEmpty() && columnNames.GetSize() > 0 && !indexName.isEmpty()";

std::function<SWCharString(CSQLGenerator&)> OneColumnIndex(const char* table, const char* column,
                                                           const char* index, bool unique,
                                                           std::int32_t reserved = 0) {
    return [=](CSQLGenerator& g) {
        // Passing a single text as the second argument selects the one-column overload; Index
        // below passes a list and reaches the other one.
        return g.GetCreateIndex(Wide(table), Wide(column), Wide(index), unique, reserved);
    };
}

std::function<SWCharString(CSQLGenerator&)>
Index(const char* table, std::initializer_list<const char*> columns, const char* index, bool unique) {
    // Converted before the capture, as the initializer list's array does not outlive the call
    // expression.
    const Texts columnList = TextList(columns);
    return [=](CSQLGenerator& g) { return g.GetCreateIndex(Wide(table), columnList, Wide(index), unique); };
}

std::function<SWCharString(CSQLGenerator&)> DropIndex(const char* table, const char* index) {
    return [=](CSQLGenerator& g) { return g.GetDropIndex(Wide(table), Wide(index)); };
}

// Both overloads give the same text for one column. A list keeps the caller's order, C, A, B in
// the third list case, which matters because Oracle sorts an index by its leading column first. An
// empty index name leaves two blanks before ON. Dropping needs only the index name, so an empty
// table is neither written nor reported.
std::vector<TextCase> IndexCases() {
    return {
        {"OneColumnUnique", OneColumnIndex("T", "A", "I", true), "CREATE UNIQUE INDEX I ON T(A)", {}},
        {"OneColumnNotUnique", OneColumnIndex("T", "A", "I", false), "CREATE INDEX I ON T(A)", {}},
        {"ReservedIsNotRead", OneColumnIndex("T", "A", "I", false, -99), "CREATE INDEX I ON T(A)", {}},
        {"OneColumnWithoutColumn",
         OneColumnIndex("T", "", "I", false),
         "CREATE INDEX I ON T()",
         {OneColumnIndexPrecondition}},
        {"OneColumnWithoutName",
         OneColumnIndex("T", "A", "", true),
         "CREATE UNIQUE INDEX  ON T(A)",
         {OneColumnIndexPrecondition}},
        {"OneColumnWithoutTable",
         OneColumnIndex("", "A", "I", false),
         "CREATE INDEX I ON (A)",
         {OneColumnIndexPrecondition}},
        {"TwoColumnsUnique", Index("T", {"A", "B"}, "I", true), "CREATE UNIQUE INDEX I ON T(A, B)", {}},
        {"ThreeColumnsInOrder", Index("T", {"C", "A", "B"}, "I", false), "CREATE INDEX I ON T(C, A, B)", {}},
        {"ListOfOne", Index("T", {"A"}, "I", false), "CREATE INDEX I ON T(A)", {}},
        {"EmptyList", Index("T", {}, "I", false), "CREATE INDEX I ON T()", {IndexPrecondition}},
        {"ListWithoutName", Index("T", {"A"}, "", false), "CREATE INDEX  ON T(A)", {IndexPrecondition}},
        {"ListWithoutTable",
         Index("", {"A"}, "I", true),
         "CREATE UNIQUE INDEX I ON (A)",
         {IndexPrecondition}},
        {"Drop", DropIndex("T", "I"), "DROP INDEX I", {}},
        {"DropDoesNotReadTheTable", DropIndex("", "I"), "DROP INDEX I", {}},
        {"DropWithoutName", DropIndex("T", ""), "DROP INDEX ", {Report("!indexName.isEmpty()")}},
    };
}

class GeneratorIndex : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorIndex, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorIndex, testing::ValuesIn(IndexCases()), CaseName);

std::vector<TextCase> TableCases() {
    // Returns a closure that holds its own copy of the table pointer, so drop can be called for
    // several cases and the results run after this function ends.
    auto drop = [](const char* table) {
        return [=](CSQLGenerator& g) { return g.GetDropTable(Wide(table)); };
    };
    // In Oracle this lock lets other sessions read the table but not change it, and it lasts until
    // the transaction ends.
    auto lock = [](const char* table) {
        return [=](CSQLGenerator& g) { return g.GetLockTableForUpdate(Wide(table)); };
    };
    // An empty name is reported when dropping but not when locking; in both cases the text is
    // still built around the gap.
    return {
        {"Drop", drop("T"), "DROP TABLE T", {}},
        {"DropWithoutName", drop(""), "DROP TABLE ", {Report("!tableName.isEmpty()")}},
        {"Lock", lock("T"), "LOCK TABLE T IN EXCLUSIVE MODE", {}},
        {"LockWithoutNameHasNoPrecondition", lock(""), "LOCK TABLE  IN EXCLUSIVE MODE", {}},
    };
}

class GeneratorTable : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorTable, GivesTheWholeText) {
    CheckTextCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorTable, testing::ValuesIn(TableCases()), CaseName);

} // namespace
