// Quoted names are case-sensitive as in Oracle: "low", "Low" and LOW are different objects,
// and every place a host reads a name back (describe, data dictionary, error texts) shows it
// as it was written.
#include "OciTestSupport.h"

using namespace ocitest;

namespace {

class QuotedNamesTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        s_->Run("CREATE TABLE LOW (ID NUMBER)");
        s_->Run("CREATE TABLE \"low\" (\"id\" NUMBER, \"Tag\" VARCHAR2(3) NOT NULL)");
        s_->Run("INSERT INTO LOW (ID) VALUES (1)");
        s_->Run("INSERT INTO \"low\" (\"id\", \"Tag\") VALUES (2, 'a')");
        ASSERT_EQ(OCI_SUCCESS, s_->Commit());
    }
};

TEST_F(QuotedNamesTest, NamesDifferingInCaseAreDifferentTables) {
    EXPECT_EQ((std::vector<std::string>{"1"}), s_->Column("SELECT ID FROM low"));
    EXPECT_EQ((std::vector<std::string>{"1"}), s_->Column("SELECT ID FROM \"LOW\""));
    EXPECT_EQ((std::vector<std::string>{"2"}), s_->Column("SELECT \"id\" FROM \"low\""));
    const struct {
        const char* sql;
        sb4 code;
    } refused[] = {
        {"SELECT ID FROM \"low\"", 904}, // its column is "id"
        {"SELECT * FROM \"Low\"", 942},  // a third name
        {"DROP TABLE \"Low\"", 942},     // never drops LOW or "low"
        {"INSERT INTO \"lOW\" (ID) VALUES (3)", 942},
        {"CREATE TABLE \"low\" (A NUMBER)", 955},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(OCI_ERROR, s_->Exec(r.sql)) << r.sql;
        EXPECT_EQ(r.code, s_->LastError().code) << r.sql << ": " << s_->LastError().text;
    }
    EXPECT_EQ((std::vector<std::string>{"1"}), s_->Column("SELECT COUNT(*) FROM LOW"));
    EXPECT_EQ((std::vector<std::string>{"1"}), s_->Column("SELECT COUNT(*) FROM \"low\""));
}

TEST_F(QuotedNamesTest, NamesShowAsWritten) {
    EXPECT_EQ(
        (std::vector<std::string>{"LOW", "low"}),
        s_->Column("SELECT TABLE_NAME FROM USER_TABLES WHERE UPPER(TABLE_NAME) = 'LOW' ORDER BY TABLE_NAME"));
    EXPECT_EQ(
        (std::vector<std::string>{"id", "Tag"}),
        s_->Column("SELECT COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'low' ORDER BY COLUMN_ID"));
    s_->Run("CREATE INDEX \"low_ix\" ON \"low\" (\"Tag\")");
    EXPECT_EQ((std::vector<std::string>{"low_ix"}),
              s_->Column("SELECT INDEX_NAME FROM USER_INDEXES WHERE TABLE_NAME = 'low'"));
    EXPECT_EQ((std::vector<std::string>{"Tag"}),
              s_->Column("SELECT COLUMN_NAME FROM USER_IND_COLUMNS WHERE INDEX_NAME = 'low_ix'"));

    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT \"id\", \"Tag\" AS \"tag alias\" FROM \"low\""));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0)) << s_->LastError().text;
    for (ub4 pos : {1u, 2u}) {
        void* param = nullptr;
        ASSERT_EQ(OCI_SUCCESS, OCIParamGet(st.get(), OCI_HTYPE_STMT, s_->err(), &param, pos));
        OraText* name = nullptr;
        ub4 length = 0;
        ASSERT_EQ(OCI_SUCCESS, OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &length, OCI_ATTR_NAME, s_->err()));
        EXPECT_EQ(pos == 1 ? "id" : "tag alias", std::string(reinterpret_cast<const char*>(name), length));
        OCIDescriptorFree(param, OCI_DTYPE_PARAM);
    }

    const struct {
        const char* sql;
        const char* text;
    } errors[] = {
        {"INSERT INTO \"low\" (\"id\") VALUES (3)",
         "ORA-01400: cannot insert NULL into (\"SCOTT\".\"low\".\"Tag\")\n"},
        {"INSERT INTO \"low\" (\"id\", \"Tag\") VALUES (3, 'abcd')",
         "ORA-12899: value too large for column \"SCOTT\".\"low\".\"Tag\" (actual: 4, maximum: 3)\n"},
        {"SELECT \"nope\" FROM \"low\"", "ORA-00904: \"nope\": invalid identifier\n"},
    };
    for (const auto& e : errors) {
        EXPECT_EQ(OCI_ERROR, s_->Exec(e.sql)) << e.sql;
        EXPECT_EQ(e.text, s_->LastError().text) << e.sql;
    }
}

} // namespace
