// The table probe of the schema catalogue when its "WHERE 0 = 1" query unexpectedly answers a
// row: the probe reports the condition of its site and still answers that the table exists.
#include "AssertCapture.h"
#include "ModuleFixtures.h"
#include "StatementTesting.h"

#include <gtest/gtest.h>

#include <oci.h>

#include <string>

namespace {

using statement_testing::Describe;
using statement_testing::LoggedCallsOf;

class CatalogueProbe : public statement_testing::StatementTest {};

TEST_F(CatalogueProbe, AProbeThatAnswersARowAssertsAndStillAnswersTrue) {
    REQUIRE_EMULATOR_CONTROL();
    const EmulatorControl* emulator = EmulatorControl::get();
    const std::string table = CreateTable("ROWPROBE", "ID NUMBER(10), NAME VARCHAR2(20)");
    struct Case {
        const char* label;
        std::string columns;
    };
    const Case cases[] = {{"all columns", ""}, {"a column list", "ID, NAME"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        emulator->ClearCallLog();
        AssertCapture asserts;
        // The fetch answers as if it had brought a row, which "WHERE 0 = 1" never does.
        ASSERT_EQ(emulator->InjectFailure("OCIStmtFetch", 1, OCI_SUCCESS_WITH_INFO, 0), 0);
        EXPECT_TRUE(db->TableExists(Wide(table), Wide(c.columns)));
        EXPECT_TRUE(asserts.has("!pStmt->FetchNext()")) << asserts.describe();
        EXPECT_EQ(asserts.reports().size(), 1u) << asserts.describe();
        EXPECT_EQ(LoggedCallsOf("OCIStmtFetch").size(), 1u) << "the probe fetches once\n"
                                                            << Describe(LoggedCallsOf("OCIStmtFetch"));
    }
    {
        AssertCapture asserts;
        EXPECT_TRUE(db->TableExists(Wide(table), u""));
        EXPECT_TRUE(asserts.reports().empty()) << "an ordinary probe asserts nothing\n" << asserts.describe();
    }
}

} // namespace
