// Describe: the declared types CREATE TABLE writes, decoded as OCI describes Oracle columns.
#include "SqlTestSession.h"

#include "oci.h"

#include "CaseName.h"

#include <gtest/gtest.h>

namespace ociemu::sql::test {
namespace {

struct DescribeCase {
    const char* oracleType; // as written in CREATE TABLE
    const char* declared;   // the SQLite declared type written for it
    unsigned short dataType, dataSize;
    short precision;
    signed char scale;
    unsigned short charSize;
    const char* typeName;
};

// Printed by its text, so that test listings show no bytes of the case.
inline void PrintTo(const DescribeCase& c, std::ostream* os) {
    *os << ociemu::test::NamePiece(c.oracleType);
}

class DescribeType : public testing::TestWithParam<DescribeCase> {};

// The type goes through the whole road: CREATE TABLE, SQLite's decltype of a selected column,
// then DescribeDeclaredType.
TEST_P(DescribeType, AsOciDescribesIt) {
    const DescribeCase& c = GetParam();
    SqlTestSession session;
    session.Exec(std::string("CREATE TABLE T (C ") + c.oracleType + ")");
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(session.db(), "SELECT C FROM T", -1, &stmt, nullptr), SQLITE_OK);
    const char* declared = sqlite3_column_decltype(stmt, 0);
    ASSERT_NE(declared, nullptr);
    EXPECT_STREQ(declared, c.declared) << c.oracleType;
    ColumnDescription d;
    EXPECT_TRUE(DescribeDeclaredType(declared, d)) << declared;
    sqlite3_finalize(stmt);
    EXPECT_EQ(d.dataType, c.dataType) << c.oracleType;
    EXPECT_EQ(d.dataSize, c.dataSize) << c.oracleType;
    EXPECT_EQ(d.precision, c.precision) << c.oracleType;
    EXPECT_EQ(d.scale, c.scale) << c.oracleType;
    EXPECT_EQ(d.charSize, c.charSize) << c.oracleType;
    EXPECT_EQ(d.oracleTypeName, c.typeName) << c.oracleType;
}

INSTANTIATE_TEST_SUITE_P(
    Types, DescribeType,
    testing::Values(
        DescribeCase{"VARCHAR2(10)", "VARCHAR2(10 BYTE)", SQLT_CHR, 10, 0, 0, 10, "VARCHAR2"},
        DescribeCase{"VARCHAR2(32 BYTE)", "VARCHAR2(32 BYTE)", SQLT_CHR, 32, 0, 0, 32, "VARCHAR2"},
        DescribeCase{"VARCHAR2(10 CHAR)", "VARCHAR2(10 CHAR)", SQLT_CHR, 40, 0, 0, 10, "VARCHAR2"},
        DescribeCase{"VARCHAR2(2000 CHAR)", "VARCHAR2(2000 CHAR)", SQLT_CHR, 4000, 0, 0, 2000, "VARCHAR2"},
        DescribeCase{"NUMBER", "NUMBER", SQLT_NUM, 22, 0, -127, 0, "NUMBER"},
        DescribeCase{"NUMBER(38)", "NUMBER(38)", SQLT_NUM, 22, 38, 0, 0, "NUMBER"},
        DescribeCase{"NUMBER(9,2)", "NUMBER(9,2)", SQLT_NUM, 22, 9, 2, 0, "NUMBER"},
        DescribeCase{"INTEGER", "NUMBER(*,0)", SQLT_NUM, 22, 38, 0, 0, "NUMBER"},
        DescribeCase{"FLOAT", "FLOAT", SQLT_NUM, 22, 126, -127, 0, "FLOAT"},
        DescribeCase{"FLOAT(63)", "FLOAT(63)", SQLT_NUM, 22, 63, -127, 0, "FLOAT"},
        DescribeCase{"DATE", "DATE", SQLT_DAT, 7, 0, 0, 0, "DATE"},
        DescribeCase{"BLOB", "BLOB", SQLT_BLOB, 4000, 0, 0, 0, "BLOB"},
        DescribeCase{"CLOB", "CLOB", SQLT_CLOB, 4000, 0, 0, 0, "CLOB"},
        DescribeCase{"TIMESTAMP(6)", "TIMESTAMP(6)", SQLT_TIMESTAMP, 11, 0, 6, 0, "TIMESTAMP(6)"}),
    ociemu::test::NameBy<&DescribeCase::oracleType>());

TEST(DescribeDeclaredType, StringLiteralsAreChar) {
    ColumnDescription d;
    ASSERT_TRUE(DescribeDeclaredType("CHAR(3 BYTE)", d));
    EXPECT_EQ(d.dataType, SQLT_AFC);
    EXPECT_EQ(d.dataSize, 3);
}

TEST(DescribeDeclaredType, RefusesWhatCreateTableDoesNotWrite) {
    for (const char* declared :
         {"", "TEXT", "INTEGER", "NUM", "VARCHAR2", "VARCHAR2(x)", "NUMBER(3", "DATE(3)"}) {
        ColumnDescription d;
        EXPECT_FALSE(DescribeDeclaredType(declared, d)) << declared;
    }
    ColumnDescription d;
    EXPECT_FALSE(DescribeDeclaredType(nullptr, d));
}

// The affinity each declared type gives is the storage convention: text, numbers, bytes.
TEST(DeclaredTypes, GiveTheStorageAffinity) {
    SqlTestSession session;
    session.Exec("CREATE TABLE T (V VARCHAR2(9), N NUMBER, F FLOAT, D DATE, B BLOB, C CLOB)");
    session.Exec("INSERT INTO T VALUES (12, '7', '2.5', '2020-01-01 00:00:00', EMPTY_BLOB(), EMPTY_CLOB())");
    Rows rows = session.Raw("SELECT typeof(V), typeof(N), typeof(F), typeof(D), typeof(B), typeof(C) FROM T");
    EXPECT_EQ(rows, MakeRows({{"text", "integer", "real", "text", "blob", "text"}})) << Show(rows);
}

} // namespace
} // namespace ociemu::sql::test
