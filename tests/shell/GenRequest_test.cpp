// The grammar of the \gen commands: what each form reads, and the mistakes it refuses.
#include "GenCommand.h"

#include <gtest/gtest.h>

namespace {

using dbsh::GenRequest;
using dbsh::ParseGenRequest;
using dbsh::UsageError;

TEST(GenRequest, ReadsATableDescription) {
    GenRequest r =
        ParseGenRequest("create T (ID integer not null, NAME widestring(40), \"Doc\" BLOB, S string32)");
    EXPECT_EQ(r.what, GenRequest::Create);
    EXPECT_EQ(r.table, "T");
    ASSERT_EQ(r.columns.size(), 4u);
    EXPECT_EQ(r.columns[0].name, "ID");
    EXPECT_EQ(r.columns[0].type, CT_Integer);
    EXPECT_TRUE(r.columns[0].notNull);
    EXPECT_EQ(r.columns[1].type, CT_WideString);
    EXPECT_EQ(r.columns[1].size, 40u);
    EXPECT_FALSE(r.columns[1].notNull);
    EXPECT_EQ(r.columns[2].name, "\"Doc\"") << "a quoted name keeps its quotes in the SQL";
    EXPECT_EQ(r.columns[2].type, CT_Blob);
    EXPECT_EQ(r.columns[3].type, CT_String32);
    EXPECT_EQ(r.columns[3].size, 0u);
}

TEST(GenRequest, LeavesOutTheListToAskTheCatalogue) {
    GenRequest r = ParseGenRequest("insert PRODUCTS");
    EXPECT_EQ(r.what, GenRequest::Insert);
    EXPECT_FALSE(r.columnsGiven);
    GenRequest typeless = ParseGenRequest("update T (A, B clob) where (K)");
    ASSERT_EQ(typeless.columns.size(), 2u);
    EXPECT_FALSE(typeless.columns[0].type.has_value());
    EXPECT_EQ(typeless.columns[1].type, CT_Clob);
    ASSERT_EQ(typeless.keys.size(), 1u);
    EXPECT_EQ(typeless.keys[0].name, "K");
}

TEST(GenRequest, ReadsIndexDeleteAndTemporaryForms) {
    GenRequest index = ParseGenRequest("index T T_IX (A, B) unique");
    EXPECT_EQ(index.what, GenRequest::Index);
    EXPECT_EQ(index.indexName, "T_IX");
    EXPECT_TRUE(index.unique);
    ASSERT_EQ(index.columns.size(), 2u);
    EXPECT_FALSE(ParseGenRequest("index T T_IX (A)").unique);

    GenRequest remove = ParseGenRequest("DELETE T (K integer)");
    EXPECT_EQ(remove.what, GenRequest::Delete);
    ASSERT_EQ(remove.keys.size(), 1u);

    EXPECT_EQ(ParseGenRequest("temp T (A integer)").what, GenRequest::Temporary);
}

TEST(GenRequest, ReadsTheSelectClauses) {
    struct Case {
        const char* text;
        std::vector<std::string> columns;
        unsigned limit;
        const char* where;
        const char* orderBy;
        bool forUpdate;
    };
    const Case cases[] = {
        {"select T", {}, 0, "", "", false},
        {"select T (A, COUNT(*)) limit 5", {"A", "COUNT(*)"}, 5, "", "", false},
        {"select T limit 10 where A > 1 order by B desc", {}, 10, "A > 1", "B desc", false},
        {"select T where NAME = 'order by x' order by A for update", {}, 0, "NAME = 'order by x'", "A", true},
        {"select T for update", {}, 0, "", "", true},
        {"select T order by A, B", {}, 0, "", "A, B", false},
    };
    for (const Case& c : cases) {
        GenRequest r = ParseGenRequest(c.text);
        ASSERT_EQ(r.what, GenRequest::Select) << c.text;
        std::vector<std::string> columns;
        for (const auto& column : r.columns)
            columns.push_back(column.name);
        EXPECT_EQ(columns, c.columns) << c.text;
        EXPECT_EQ(r.limit, c.limit) << c.text;
        EXPECT_EQ(r.where, c.where) << c.text;
        EXPECT_EQ(r.orderBy, c.orderBy) << c.text;
        EXPECT_EQ(r.forUpdate, c.forUpdate) << c.text;
    }
}

TEST(GenRequest, RefusesWhatItCannotRead) {
    const char* wrong[] = {
        "",                           // nothing to build
        "drop T",                     // not a \gen form
        "create",                     // no table
        "create T (A varchar2(10))",  // an Oracle type, not a column type of the layer
        "create T (A integer(x))",    // not a size
        "create T (A integer",        // list not closed
        "create T ()",                // empty list
        "create T (A integer) extra", // words left over
        "index T (A)",                // no index name
        "update T (A integer)",       // no WHERE list
        "delete T",                   // no key columns
        "select T limit 0",           // a limit is positive
        "select T limit many",
        "select T having A > 1", // not a clause \gen select knows
        "select T where",        // WHERE without a condition
        "select T order by",
    };
    for (const char* text : wrong)
        EXPECT_THROW(ParseGenRequest(text), UsageError) << "\\gen " << text;
}

} // namespace
