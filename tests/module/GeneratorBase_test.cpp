// The dialect-free builders of CSQLGenerator under a stand-in dialect whose pieces show what the
// builders asked for: the placeholder positions and types, the type names and sizes, and that a
// builder reaches the other operations through the object, so that a dialect's overrides apply.
// This reaches what the module's own dialect overrides (the base row limit, the base table lock
// and temporary table). The base builders are linked into this test (see generator.cmake).
#include "GeneratorCases.h"

#include <gtest/gtest.h>

namespace {

using namespace generator_cases;

// Type names and placeholders name their arguments: "<type 2 40>", "{3 8}".
class StandInDialect : public CSQLGenerator {
public:
    SWCharString GetSelect(const SWCharString& columns, const SWCharString& from, const SWCharString& where,
                           std::int32_t lockMode, const SWCharString& orderBy, const SWCharString& groupBy,
                           const SWCharString& having, bool distinct, std::uint32_t maxRows) override {
        return BuildSelect(columns, from, where, lockMode, orderBy, groupBy, having, distinct, maxRows);
    }
    void GetJoin(std::int32_t, const SWCharString&, const SWCharString&, const SWCharString&,
                 const SWCharString&, SWCharString&, SWCharString&) override {}
    SWCharString GetColumnTypeName(ColumnType columnType, std::uint32_t size) override {
        SWCharString text;
        text << u"<type " << static_cast<int>(columnType) << u" " << static_cast<int>(size) << u">";
        return text;
    }
    SWCharString GetParameterPlaceholder(const SWCharString& parameterName, ColumnType columnType) override {
        SWCharString text;
        text << u"{" << parameterName << u" " << static_cast<int>(columnType) << u"}";
        return text;
    }
};

// Marks the texts of its own table and of the array form of the parameterized update, to show
// that the temporary table and the one-key update reach them through the object.
class OverridingDialect : public StandInDialect {
public:
    using StandInDialect::GetParameterizedUpdate;
    SWCharString GetCreateTable(const SWCharString& tableName, const Columns& columns) override {
        return SWCharString(u"[own table] ") + CSQLGenerator::GetCreateTable(tableName, columns);
    }
    SWCharString GetParameterizedUpdate(const Columns& updateColumns, const SWCharString& table,
                                        const Columns& whereColumns) override {
        return SWCharString(u"[own update] ") +
               CSQLGenerator::GetParameterizedUpdate(updateColumns, table, whereColumns);
    }
};

std::function<SWCharString(CSQLGenerator&)> SelectWith(const char* where, std::int32_t lockMode,
                                                       std::uint32_t maxRows) {
    return [=](CSQLGenerator& g) {
        return g.GetSelect(Wide("A"), Wide("T"), Wide(where), lockMode, SWCharString(), SWCharString(),
                           SWCharString(), false, maxRows);
    };
}

const char* const LockNotImplemented = "GetLockTableForUpdate not implemented for this database type.";

std::vector<TextCase> BaseCases() {
    const Columns intAndBlob = ColumnList({Column("A", CT_Integer), Column("B", CT_Blob)});
    const Columns wideAndDate =
        ColumnList({Column("W", CT_WideString, 40, true), Column("D", CT_DateTime, 7)});
    return {
        {"SelectRowLimitIsReportedAndLeftOut",
         SelectWith("B = 1", 0, 5),
         "SELECT A FROM T WHERE B = 1",
         {Report("0")}},
        {"SelectLockModeIsNotRead", SelectWith("", 2, 0), "SELECT A FROM T", {}},
        {"LockTableIsNotImplemented",
         [](CSQLGenerator& g) { return g.GetLockTableForUpdate(Wide("T")); },
         "",
         {Report("false", LockNotImplemented)}},
        {"LockTableWithoutName",
         [](CSQLGenerator& g) { return g.GetLockTableForUpdate(SWCharString()); },
         "",
         {Report("false", LockNotImplemented)}},
        {"InsertPlaceholderPositionsAndTypes",
         [=](CSQLGenerator& g) { return g.GetParameterizedInsert(intAndBlob, Wide("T")); },
         "INSERT INTO T (A, B) VALUES({1 4}, {2 8})",
         {}},
        {"UpdatePlaceholderPositionsAndTypes",
         [=](CSQLGenerator& g) {
             return g.GetParameterizedUpdate(intAndBlob, Wide("T"), ColumnList({Column("K", CT_DateTime)}));
         },
         "UPDATE T SET A = {1 4}, B = {2 8} WHERE K = {3 6}",
         {}},
        {"DeletePlaceholderPositionsAndTypes",
         [=](CSQLGenerator& g) { return g.GetParameterizedDelete(Wide("T"), wideAndDate); },
         "DELETE FROM T WHERE W = {1 2} AND D = {2 6}",
         {}},
        {"TableTypeNamesAndSizes",
         [=](CSQLGenerator& g) { return g.GetCreateTable(Wide("T"), wideAndDate); },
         "CREATE TABLE T(W <type 2 40> NOT NULL, D <type 6 7>)",
         {}},
        {"TemporaryTableIsTheTable",
         [=](CSQLGenerator& g) { return g.GetCreateTemporaryTable(Wide("T"), wideAndDate); },
         "CREATE TABLE T(W <type 2 40> NOT NULL, D <type 6 7>)",
         {}},
        {"TemporaryTableReportsWhatTheTableReports",
         [=](CSQLGenerator& g) { return g.GetCreateTemporaryTable(Wide("T"), Columns()); },
         "CREATE TABLE T()",
         {Report("columns.GetSize() > 0 && !tableName.isEmpty()")}},
        {"AddColumnTypeNameAndSize",
         [](CSQLGenerator& g) { return g.GetAddColumn(Wide("T"), Column("W", CT_String, 9)); },
         "ALTER TABLE T ADD W <type 1 9>",
         {}},
    };
}

class GeneratorBase : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorBase, GivesTheWholeText) {
    StandInDialect dialect;
    CheckTextCase(dialect, GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorBase, testing::ValuesIn(BaseCases()), CaseName);

std::vector<TextCase> OverrideCases() {
    const Columns set = ColumnList({Column("A", CT_Integer)});
    return {
        {"TemporaryTableUsesTheDialectsTable",
         [](CSQLGenerator& g) {
             return g.GetCreateTemporaryTable(Wide("T"), ColumnList({Column("A", CT_Integer)}));
         },
         "[own table] CREATE TABLE T(A <type 4 0>)",
         {}},
        {"OneKeyUpdateUsesTheDialectsArrayForm",
         [=](CSQLGenerator& g) { return g.GetParameterizedUpdate(set, Wide("T"), Column("K", CT_Clob)); },
         "[own update] UPDATE T SET A = {1 4} WHERE K = {2 9}",
         {}},
    };
}

class GeneratorBaseUnderOverrides : public testing::TestWithParam<TextCase> {};
TEST_P(GeneratorBaseUnderOverrides, GivesTheWholeText) {
    OverridingDialect dialect;
    CheckTextCase(dialect, GetParam());
}
INSTANTIATE_TEST_SUITE_P(Cases, GeneratorBaseUnderOverrides, testing::ValuesIn(OverrideCases()), CaseName);

} // namespace
