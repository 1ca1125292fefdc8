// The wrapping generator factory with wrapping on: this process initialises the environment again
// with the wrapping library, after which CreateSQLGeneratorWrapper hands out what the wrapping
// library made of a new generator, which must build the same texts as the module's own.
#include "GeneratorCases.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace generator_cases;

class GeneratorWrapping : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::unique_ptr<CDatabase::Error> error(
            ModuleHost::instance().exports().InitializeDBEnvironment(true));
        if (error)
            initError = "InitializeDBEnvironment(true) failed: " + Utf8(error->m_message) + " (code " +
                        std::to_string(error->m_code) + ")";
    }
    void SetUp() override { ASSERT_EQ("", initError); }

    static GeneratorPtr NewWrappedGenerator() {
        return GeneratorPtr(ModuleHost::instance().exports().CreateSQLGeneratorWrapper());
    }

    static std::string initError;
};
std::string GeneratorWrapping::initError;

TEST_F(GeneratorWrapping, WrappedGeneratorBuildsTheModulesTexts) {
    const Columns columns = ColumnList({Column("ID", CT_Integer, 0, true), Column("W", CT_WideString, 8),
                                        Column("B", CT_Blob), Column("C", CT_Clob)});
    const std::vector<TextCase> cases = {
        {"Select",
         [](CSQLGenerator& g) {
             return g.GetSelect(Wide("A"), Wide("T"), Wide("B = 1"), 2, Wide("A"), SWCharString(),
                                SWCharString(), true, 10);
         },
         "SELECT  DISTINCT A FROM T WHERE (B = 1) AND ROWNUM <= 10  ORDER BY A FOR UPDATE",
         {}},
        {"Insert",
         [=](CSQLGenerator& g) { return g.GetParameterizedInsert(columns, Wide("T")); },
         "INSERT INTO T (ID, W, B, C) VALUES(:1, :2, EMPTY_BLOB(), EMPTY_CLOB()) RETURNING B, C INTO :3, :4",
         {}},
        {"CreateTable",
         [=](CSQLGenerator& g) { return g.GetCreateTable(Wide("T"), columns); },
         "CREATE TABLE T(ID NUMBER(38) NOT NULL, W VARCHAR2(8 CHAR), B BLOB, C CLOB) "
         "LOB (B, C) STORE AS (ENABLE STORAGE IN ROW CACHE)",
         {}},
        {"Lock",
         [](CSQLGenerator& g) { return g.GetLockTableForUpdate(Wide("T")); },
         "LOCK TABLE T IN EXCLUSIVE MODE",
         {}},
        {"TypeName", [](CSQLGenerator& g) { return g.GetColumnTypeName(CT_Invalid, 0); }, "", {Report("0")}},
    };
    GeneratorPtr wrapped = NewWrappedGenerator();
    ASSERT_TRUE(wrapped) << "CreateSQLGeneratorWrapper gave no generator with wrapping on";
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        CheckTextCase(*wrapped, c);
    }
}

TEST_F(GeneratorWrapping, EachCallWrapsANewGenerator) {
    GeneratorPtr first = NewWrappedGenerator();
    GeneratorPtr second = NewWrappedGenerator();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
}

} // namespace
