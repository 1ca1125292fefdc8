// The define table by the describe of a column: every kind the module reads, and the kinds
// that no row covers (no emulated column has them: BINARY_DOUBLE, RAW, LONG, ROWID).
#include "ColumnDefines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct DefineCase {
    const char* what;
    DescribedColumn column;
    bool supported;
    bool lob;
    std::uint16_t bufferType;
    std::uint32_t bufferSize;
};

TEST(ColumnDefines, EachDescribedKindGetsItsBuffer) {
    const std::vector<DefineCase> cases = {
        {"VARCHAR2(10)", {SQLT_CHR, 10, 0, 0}, true, false, SQLT_STR, 11},
        {"CHAR(3) or a literal", {SQLT_AFC, 3, 0, 0}, true, false, SQLT_STR, 4},
        {"VARCHAR2(4000)", {SQLT_CHR, 4000, 0, 0}, true, false, SQLT_STR, 4001},
        {"NUMBER(1)", {SQLT_NUM, 22, 1, 0}, true, false, SQLT_INT, 4},
        {"NUMBER(9)", {SQLT_NUM, 22, 9, 0}, true, false, SQLT_INT, 4},
        {"NUMBER(10)", {SQLT_NUM, 22, 10, 0}, true, false, SQLT_INT, 8},
        {"NUMBER(18)", {SQLT_NUM, 22, 18, 0}, true, false, SQLT_INT, 8},
        {"NUMBER(19)", {SQLT_NUM, 22, 19, 0}, true, false, SQLT_FLT, 8},
        {"NUMBER(38)", {SQLT_NUM, 22, 38, 0}, true, false, SQLT_FLT, 8},
        {"NUMBER(7,-2): nine digits", {SQLT_NUM, 22, 7, -2}, true, false, SQLT_INT, 4},
        {"NUMBER(8,-2): ten digits", {SQLT_NUM, 22, 8, -2}, true, false, SQLT_INT, 8},
        {"NUMBER(17,-2): nineteen digits", {SQLT_NUM, 22, 17, -2}, true, false, SQLT_FLT, 8},
        {"NUMBER(5,2)", {SQLT_NUM, 22, 5, 2}, true, false, SQLT_FLT, 8},
        {"NUMBER and every numeric expression", {SQLT_NUM, 22, 0, -127}, true, false, SQLT_FLT, 8},
        {"FLOAT", {SQLT_NUM, 22, 126, -127}, true, false, SQLT_FLT, 8},
        {"NUMBER(*,0)", {SQLT_NUM, 22, 0, 0}, true, false, SQLT_FLT, 8},
        {"DATE", {SQLT_DAT, 7, 0, 0}, true, false, SQLT_ODT, 8},
        {"TIMESTAMP", {SQLT_TIMESTAMP, 11, 0, 6}, true, false, SQLT_ODT, 8},
        {"CLOB", {SQLT_CLOB, 4000, 0, 0}, true, true, SQLT_CLOB, 0},
        {"BLOB", {SQLT_BLOB, 4000, 0, 0}, true, true, SQLT_BLOB, 0},
        {"BINARY_DOUBLE", {SQLT_IBDOUBLE, 8, 0, 0}, false, false, 0, 0},
        {"BINARY_FLOAT", {SQLT_IBFLOAT, 4, 0, 0}, false, false, 0, 0},
        {"RAW", {23, 16, 0, 0}, false, false, 0, 0},
        {"LONG", {8, 0, 0, 0}, false, false, 0, 0},
        {"ROWID", {104, 10, 0, 0}, false, false, 0, 0},
        {"no type", {0, 0, 0, 0}, false, false, 0, 0},
    };
    for (const DefineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ColumnDefine define = DefineForColumn(c.column);
        EXPECT_EQ(define.supported, c.supported);
        EXPECT_EQ(define.lob, c.lob);
        EXPECT_EQ(define.bufferType, c.bufferType);
        EXPECT_EQ(define.bufferSize, c.bufferSize);
    }
}

TEST(ColumnDefines, OnlyNumbersDependOnPrecisionAndScale) {
    EXPECT_TRUE(DefineDependsOnPrecision(SQLT_NUM));
    for (ub2 type : {SQLT_CHR, SQLT_AFC, SQLT_DAT, SQLT_TIMESTAMP, SQLT_CLOB, SQLT_BLOB})
        EXPECT_FALSE(DefineDependsOnPrecision(type)) << type;
    // A precision left over from another kind changes nothing.
    EXPECT_EQ(DefineForColumn({SQLT_CHR, 10, 5, 2}).bufferSize, 11u);
}

} // namespace
