// What Tab offers: commands at the start of a line, keywords and catalogue names in SQL (typed in
// lower case, offered in lower case), file names where a command takes one.
#include "Completion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class Completion : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "dbsh-complete-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        std::filesystem::create_directory(m_folder + "/scripts");
        std::ofstream(m_folder + "/scripts/load.sql") << "";
        std::ofstream(m_folder + "/scripts/lob.bin") << "";
        dbsh::SetCompletionCatalogue({[] {
                                          return std::vector<std::string>{"PRODUCTS", "ORDERS"};
                                      },
                                      [] {
                                          return std::vector<std::string>{"PRICE", "PRODUCT_ID"};
                                      }});
    }
    void TearDown() override {
        dbsh::SetCompletionCatalogue({});
        std::filesystem::remove_all(m_folder);
    }
    std::string m_folder;
};

TEST_F(Completion, OffersWhatFitsWhereTheWordStands) {
    const std::string s = m_folder + "/scripts/";
    struct Case {
        std::string before, word;
        std::vector<std::string> offered;
    };
    const std::vector<Case> cases = {
        {"", "\\ta", {"\\tables"}},
        {"", "\\co", {"\\columns", "\\commit", "\\connect"}},
        {"", "SEL", {"SELECT"}},
        {"", "sel", {"select"}},
        {"SELECT * FROM ", "PRO", {"PRODUCTS", "PRODUCT_ID"}},
        {"select ", "pri", {"price"}},
        {"SELECT * FROM ", "ORD", {"ORDER", "ORDERS"}},
        {"", "@" + s + "lo", {"@" + s + "load.sql", "@" + s + "lob.bin"}},
        {"\\i ", s + "loa", {s + "load.sql"}},
        {"\\o ", m_folder + "/scr", {m_folder + "/scripts/"}},
        {"\\blob put ", s + "lob", {s + "lob.bin"}},
        {"\\blob put " + s + "lob.bin ", "PRO", {"PRODUCTS", "PRODUCT_ID"}},
        {"SELECT ", "\\ta", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> offered = dbsh::CompletionCandidates(c.before, c.word);
        std::vector<std::string> expected = c.offered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered, expected) << "[" << c.before << "|" << c.word << "]";
    }
}

TEST_F(Completion, AsksTheCatalogueOnceUntilToldToForget) {
    int asked = 0;
    dbsh::SetCompletionCatalogue({[&] {
                                      ++asked;
                                      return std::vector<std::string>{"T1"};
                                  },
                                  nullptr});
    dbsh::CompletionCandidates("SELECT * FROM ", "T");
    dbsh::CompletionCandidates("SELECT * FROM ", "T");
    EXPECT_EQ(asked, 1);
    dbsh::ForgetCompletionNames();
    EXPECT_EQ(dbsh::CompletionCandidates("SELECT * FROM ", "T1"), std::vector<std::string>{"T1"});
    EXPECT_EQ(asked, 2);
}

} // namespace
