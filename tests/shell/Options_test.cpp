// The command line: what it takes, and what it refuses (never a password).
#include "Options.h"

#include <gtest/gtest.h>

namespace {

using dbsh::OptionError;
using dbsh::ParseOptions;

TEST(Options, KeepsScriptsInTheirOrder) {
    dbsh::Options o =
        ParseOptions({"-c", "SELECT 1 FROM DUAL", "-f", "a.sql", "-c", "\\tables", "--csv", "--stop-on-error",
                      "--user", "SCOTT", "--password-file", "pw", "db/orcl"});
    ASSERT_EQ(o.scripts.size(), 3u);
    EXPECT_EQ(o.scripts[0].kind, dbsh::ScriptInput::Text);
    EXPECT_EQ(o.scripts[1].kind, dbsh::ScriptInput::File);
    EXPECT_EQ(o.scripts[1].value, "a.sql");
    EXPECT_EQ(o.scripts[2].value, "\\tables");
    EXPECT_TRUE(o.csv);
    EXPECT_TRUE(o.stopOnError);
    EXPECT_EQ(o.user, "SCOTT");
    EXPECT_EQ(o.passwordFile, "pw");
    EXPECT_EQ(o.connect, "db/orcl");
}

TEST(Options, ReadsTheWrapForms) {
    EXPECT_TRUE(ParseOptions({"--wrap"}).wrap);
    EXPECT_TRUE(ParseOptions({"--wrap"}).wrapTrace.empty());
    dbsh::Options o = ParseOptions({"--wrap=/tmp/t.jsonl"});
    EXPECT_TRUE(o.wrap);
    EXPECT_EQ(o.wrapTrace, "/tmp/t.jsonl");
}

TEST(Options, RefusesMistakes) {
    const std::vector<std::vector<std::string>> wrong = {
        {"--password", "secret"}, // never on the command line
        {"--password=secret"},
        {"--user"}, // value missing
        {"-c"},
        {"--bogus"},
        {"db1", "db2", "--user", "U"},
        {"db1"},         // a connect identifier needs a user
        {"--user", "U"}, // the demo database has its own account
        {"--wrap="},
    };
    for (const auto& arguments : wrong) {
        std::string shown;
        for (const auto& a : arguments)
            shown += a + " ";
        EXPECT_THROW(ParseOptions(arguments), OptionError) << shown;
    }
}

} // namespace
