// Describe of select-list columns, as Oracle answers it: types, sizes in bytes, precision and
// scale, names, nullability; parameter descriptors and their lifetime.
#include "OciTestSupport.h"

#include <cstring>

using namespace ocitest;

namespace {

class DescribeTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        s_->Run("CREATE TABLE T_ALL (V VARCHAR2(10), VB VARCHAR2(10 BYTE), VC VARCHAR2(10 CHAR), N NUMBER, "
                "NP NUMBER(5), NPS NUMBER(8,2), I INTEGER, F FLOAT, D DATE, B BLOB, C CLOB, "
                "NN VARCHAR2(5) NOT NULL, BIG VARCHAR2(2000 CHAR))");
    }

    struct Described {
        std::string name;
        ub2 type = 0, size = 0, charSize = 0;
        sb2 precision = 0;
        sb1 scale = 0;
        ub1 nullable = 0;
    };

    Described Column(Stmt& st, ub4 pos, ub4 descriptorType = OCI_DTYPE_PARAM) {
        Described d;
        void* param = nullptr;
        EXPECT_EQ(OCI_SUCCESS, OCIParamGet(st.get(), OCI_HTYPE_STMT, s_->err(), &param, pos));
        OraText* name = nullptr;
        ub4 nameLength = 0;
        EXPECT_EQ(OCI_SUCCESS,
                  OCIAttrGet(param, descriptorType, &name, &nameLength, OCI_ATTR_NAME, s_->err()));
        d.name.assign(reinterpret_cast<const char*>(name), nameLength);
        EXPECT_EQ(OCI_SUCCESS,
                  OCIAttrGet(param, descriptorType, &d.type, nullptr, OCI_ATTR_DATA_TYPE, s_->err()));
        EXPECT_EQ(OCI_SUCCESS,
                  OCIAttrGet(param, descriptorType, &d.size, nullptr, OCI_ATTR_DATA_SIZE, s_->err()));
        EXPECT_EQ(OCI_SUCCESS,
                  OCIAttrGet(param, descriptorType, &d.precision, nullptr, OCI_ATTR_PRECISION, s_->err()));
        EXPECT_EQ(OCI_SUCCESS,
                  OCIAttrGet(param, descriptorType, &d.scale, nullptr, OCI_ATTR_SCALE, s_->err()));
        EXPECT_EQ(OCI_SUCCESS,
                  OCIAttrGet(param, descriptorType, &d.nullable, nullptr, OCI_ATTR_IS_NULL, s_->err()));
        EXPECT_EQ(OCI_SUCCESS,
                  OCIAttrGet(param, descriptorType, &d.charSize, nullptr, OCI_ATTR_CHAR_SIZE, s_->err()));
        EXPECT_EQ(OCI_SUCCESS, OCIDescriptorFree(param, OCI_DTYPE_PARAM));
        return d;
    }
};

struct Expected {
    const char* name;
    ub2 type, size;
    sb2 precision;
    sb1 scale;
    ub1 nullable;
};

TEST_F(DescribeTest, EveryColumnTypeAsOracleDescribesIt) {
    const Expected expected[] = {
        {"V", SQLT_CHR, 10, 0, 0, 1},     {"VB", SQLT_CHR, 10, 0, 0, 1},     {"VC", SQLT_CHR, 40, 0, 0, 1},
        {"N", SQLT_NUM, 22, 0, -127, 1},  {"NP", SQLT_NUM, 22, 5, 0, 1},     {"NPS", SQLT_NUM, 22, 8, 2, 1},
        {"I", SQLT_NUM, 22, 38, 0, 1},    {"F", SQLT_NUM, 22, 126, -127, 1}, {"D", SQLT_DAT, 7, 0, 0, 1},
        {"B", SQLT_BLOB, 4000, 0, 0, 1},  {"C", SQLT_CLOB, 4000, 0, 0, 1},   {"NN", SQLT_CHR, 5, 0, 0, 0},
        {"BIG", SQLT_CHR, 4000, 0, 0, 1},
    };
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT * FROM T_ALL"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0)) << s_->LastError().text;
    ASSERT_EQ(std::size(expected), st.ParamCount());
    for (ub4 i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        Described d = Column(st, i + 1);
        EXPECT_EQ(e.name, d.name) << "column " << i + 1;
        EXPECT_EQ(e.type, d.type) << e.name;
        EXPECT_EQ(e.size, d.size) << e.name;
        EXPECT_EQ(e.precision, d.precision) << e.name;
        EXPECT_EQ(e.scale, d.scale) << e.name;
        EXPECT_EQ(e.nullable, d.nullable) << e.name;
    }
    EXPECT_EQ(10, Column(st, 3).charSize) << "a CHAR-semantics column counts its characters";
}

TEST_F(DescribeTest, LiteralsAndExpressions) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT 'abc', 42, 1.5, COUNT(*) FROM DUAL"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0)) << s_->LastError().text;
    ASSERT_EQ(4u, st.ParamCount());
    Described literal = Column(st, 1);
    EXPECT_EQ(SQLT_AFC, literal.type);
    EXPECT_EQ(3, literal.size);
    for (ub4 pos = 2; pos <= 4; ++pos) {
        Described number = Column(st, pos);
        EXPECT_EQ(SQLT_NUM, number.type) << pos;
        EXPECT_EQ(0, number.precision) << pos;
        EXPECT_EQ(-127, number.scale) << pos;
    }
}

// Oracle types an expression from the expression: on an empty table (no value to look at)
// arithmetic, numeric functions and aggregates of numbers are NUMBER all the same.
TEST_F(DescribeTest, ExpressionsAreTypedWithoutTheirValues) {
    const struct {
        const char* expression;
        ub2 type;
    } cases[] = {
        {"F * 8000", SQLT_NUM},
        {"N + NP AS X", SQLT_NUM},
        {"(N - 1) * 2 Y", SQLT_NUM},
        {"-N", SQLT_NUM},
        {"SUM(N)", SQLT_NUM},
        {"AVG(F)", SQLT_NUM},
        {"MAX(N * 2)", SQLT_NUM},
        {"MIN(NP / 3) LOWEST", SQLT_NUM},
        {"COUNT(V) + 1", SQLT_NUM},
        {"NVL(N / 2, 0)", SQLT_NUM},
        {"LENGTH(V)", SQLT_NUM},
        {"ROUND(F, 2)", SQLT_NUM},
        {"MOD(I, 7)", SQLT_NUM},
        {"CASE WHEN N > 0 THEN 1 ELSE 0 END", SQLT_NUM},
        {"DECODE(V, 'a', 1, 2)", SQLT_NUM},
        {"TO_DATE(V, 'YYYY-MM-DD')", SQLT_DAT},
        {"NVL(TO_DATE(V, 'YYYY-MM-DD'), SYSDATE)", SQLT_DAT},
        {"V || 'x'", SQLT_CHR},
        // The type of a plain column carries over.
        {"MAX(N)", SQLT_NUM},
        {"MIN(T_ALL.NP) M", SQLT_NUM},
        {"NVL(F, 0)", SQLT_NUM},
        {"TRUNC(D)", SQLT_DAT},
        {"MAX(D)", SQLT_DAT},
        {"MAX(V)", SQLT_CHR},
        // Date arithmetic and the default date text.
        {"D + 1", SQLT_DAT},
        {"D - 0.5", SQLT_DAT},
        {"D - D", SQLT_NUM},
        {"TO_CHAR(D)", SQLT_CHR},
    };
    for (const auto& c : cases) {
        Stmt st(*s_);
        ASSERT_EQ(OCI_SUCCESS, st.Prepare(std::string("SELECT ") + c.expression + " FROM T_ALL"));
        ASSERT_EQ(OCI_SUCCESS, st.Execute(0)) << c.expression << ": " << s_->LastError().text;
        Described d = Column(st, 1);
        EXPECT_EQ(c.type, d.type) << c.expression;
        if (c.type == SQLT_NUM) {
            EXPECT_EQ(22, d.size) << c.expression;
            EXPECT_EQ(0, d.precision) << c.expression;
            EXPECT_EQ(-127, d.scale) << c.expression;
        }
    }
}

TEST_F(DescribeTest, ExpressionWhoseFirstValuesAreNullIsDescribedByALaterOne) {
    for (int id = 1; id <= 3; ++id)
        s_->Run("INSERT INTO T_ALL (NN, N) VALUES ('x', " + std::string(id == 3 ? "7" : "NULL") + ")");
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT N * 2 FROM T_ALL ORDER BY NN"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0)) << s_->LastError().text;
    EXPECT_EQ(SQLT_NUM, Column(st, 1).type);
    int value = 0;
    sb2 ind = 0;
    ASSERT_EQ(OCI_SUCCESS, st.Define(1, &value, sizeof value, SQLT_INT, &ind));
    // The rows read ahead are handed out in their order.
    std::vector<int> seen;
    while (st.Fetch() == OCI_SUCCESS)
        seen.push_back(ind == -1 ? -1 : value);
    EXPECT_EQ((std::vector<int>{-1, -1, 14}), seen);
    EXPECT_EQ(3u, st.RowCount());
}

TEST_F(DescribeTest, DescribeHandleTypeIsAcceptedForParameterAttributes) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT V, N FROM T_ALL"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
    Described d = Column(st, 2, OCI_HTYPE_DESCRIBE);
    EXPECT_EQ("N", d.name);
    EXPECT_EQ(SQLT_NUM, d.type);
}

TEST_F(DescribeTest, ParamGetOutsideTheSelectListOrBeforeExecute) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT V, N FROM T_ALL"));
    void* param = nullptr;
    EXPECT_EQ(OCI_ERROR, OCIParamGet(st.get(), OCI_HTYPE_STMT, s_->err(), &param, 1));
    EXPECT_EQ(24338, s_->LastError().code);
    EXPECT_EQ(0u, st.ParamCount());
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
    for (ub4 pos : {0u, 3u}) {
        EXPECT_EQ(OCI_ERROR, OCIParamGet(st.get(), OCI_HTYPE_STMT, s_->err(), &param, pos));
        EXPECT_EQ("ORA-24334: no descriptor for this position\n", s_->LastError().text) << pos;
    }
    ub4 unknown = 0;
    EXPECT_EQ(OCI_ERROR, OCIAttrGet(st.get(), OCI_HTYPE_STMT, &unknown, nullptr, 9999, s_->err()));
    EXPECT_EQ(24315, s_->LastError().code);
}

TEST_F(DescribeTest, ParameterDescriptorsLeftOverGoWithTheStatement) {
    int before = OCIEmu_LiveCount(OCI_DTYPE_PARAM);
    OraText* name = nullptr;
    ub4 length = 0;
    {
        Stmt st(*s_);
        ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT V, N FROM T_ALL"));
        ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
        void* param = nullptr;
        ASSERT_EQ(OCI_SUCCESS, OCIParamGet(st.get(), OCI_HTYPE_STMT, s_->err(), &param, 1));
        ASSERT_EQ(OCI_SUCCESS, OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &length, OCI_ATTR_NAME, s_->err()));
        // The name stays with the descriptor when the statement runs something else.
        ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT 1 AS OTHER FROM DUAL"));
        ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
        EXPECT_EQ("V", std::string(reinterpret_cast<char*>(name), length));
        EXPECT_EQ(before + 1, OCIEmu_LiveCount(OCI_DTYPE_PARAM));
    }
    EXPECT_EQ(before, OCIEmu_LiveCount(OCI_DTYPE_PARAM));
}

TEST_F(DescribeTest, AliasesAndUnquotedNamesAreUpperCase) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT v AS short_name, n \"MixedCase\" FROM t_all"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0)) << s_->LastError().text;
    EXPECT_EQ("SHORT_NAME", Column(st, 1).name);
    EXPECT_EQ("MixedCase", Column(st, 2).name);
}

} // namespace
