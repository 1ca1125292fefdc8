// Round trips through bound and defined buffers of every kind, with NULLs; Oracle's answers for
// cut text (ORA-01406), integer overflow (ORA-01455), NULL without indicator (ORA-01405); array
// fetches; placeholders by name.
#include "OciTestSupport.h"

#include <cstring>
#include <limits>

using namespace ocitest;

namespace {

class FetchTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        s_->Run("CREATE TABLE R (ID NUMBER(9) NOT NULL, S VARCHAR2(20), N NUMBER, F FLOAT, D DATE)");
    }

    struct Row {
        int id;
        const char* s; // null: NULL
        int n;
        bool nNull;
        double f;
        bool fNull;
        OCIDate d;
        bool dNull;
    };

    void Insert(const Row& row) {
        Stmt st(*s_);
        ASSERT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO R (ID, S, N, F, D) VALUES (:1, :2, :3, :4, :5)"));
        int id = row.id;
        char s[21] = {0};
        sb2 sInd = row.s ? 0 : -1;
        if (row.s)
            std::strncpy(s, row.s, 20);
        int n = row.n;
        sb2 nInd = row.nNull ? -1 : 0;
        double f = row.f;
        sb2 fInd = row.fNull ? -1 : 0;
        OCIDate d = row.d;
        sb2 dInd = row.dNull ? -1 : 0;
        ASSERT_EQ(OCI_SUCCESS, st.BindByName("1", &id, sizeof id, SQLT_INT));
        ASSERT_EQ(OCI_SUCCESS, st.BindByName(":2", s, sizeof s, SQLT_STR, &sInd));
        ASSERT_EQ(OCI_SUCCESS, st.BindByName("3", &n, sizeof n, SQLT_INT, &nInd));
        ASSERT_EQ(OCI_SUCCESS, st.BindByName("4", &f, sizeof f, SQLT_FLT, &fInd));
        ASSERT_EQ(OCI_SUCCESS, st.BindByName("5", &d, sizeof d, SQLT_ODT, &dInd));
        ASSERT_EQ(OCI_SUCCESS, st.Execute(1)) << s_->LastError().text;
        EXPECT_EQ(1u, st.RowCount());
    }
};

OCIDate Date(int y, int mo, int d, int h, int mi, int s) {
    OCIDate date;
    date.OCIDateYYYY = static_cast<sb2>(y);
    date.OCIDateMM = static_cast<ub1>(mo);
    date.OCIDateDD = static_cast<ub1>(d);
    date.OCIDateTime.OCITimeHH = static_cast<ub1>(h);
    date.OCIDateTime.OCITimeMI = static_cast<ub1>(mi);
    date.OCIDateTime.OCITimeSS = static_cast<ub1>(s);
    return date;
}

TEST_F(FetchTest, EveryBufferKindRoundTripsWithNulls) {
    const Row rows[] = {
        {1, "hello", 42, false, 2.5, false, Date(2007, 3, 4, 5, 6, 7), false},
        {2, nullptr, 0, true, 0, true, Date(1, 1, 1, 0, 0, 0), true},
        {3, "äöü €", -7, false, -1e-3, false, Date(1999, 12, 31, 23, 59, 59), false},
        {4, "", std::numeric_limits<int>::min(), false, 1e100, false, Date(2024, 2, 29, 0, 0, 0), false},
    };
    for (const Row& row : rows)
        Insert(row);

    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT ID, S, N, F, D FROM R ORDER BY ID"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0)) << s_->LastError().text;
    int id = 0, n = 0;
    char s[21];
    double f = 0;
    OCIDate d;
    sb2 sInd = 0, nInd = 0, fInd = 0, dInd = 0;
    ASSERT_EQ(OCI_SUCCESS, st.Define(1, &id, sizeof id, SQLT_INT));
    ASSERT_EQ(OCI_SUCCESS, st.Define(2, s, sizeof s, SQLT_STR, &sInd));
    ASSERT_EQ(OCI_SUCCESS, st.Define(3, &n, sizeof n, SQLT_INT, &nInd));
    ASSERT_EQ(OCI_SUCCESS, st.Define(4, &f, sizeof f, SQLT_FLT, &fInd));
    ASSERT_EQ(OCI_SUCCESS, st.Define(5, &d, sizeof d, SQLT_ODT, &dInd));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_EQ(OCI_SUCCESS, st.Fetch()) << s_->LastError().text;
        EXPECT_EQ(row.id, id);
        // An empty string is NULL, as in Oracle.
        bool sNull = row.s == nullptr || row.s[0] == '\0';
        EXPECT_EQ(sNull ? -1 : 0, sInd);
        if (!sNull) {
            EXPECT_STREQ(row.s, s);
        }
        EXPECT_EQ(row.nNull ? -1 : 0, nInd);
        if (!row.nNull) {
            EXPECT_EQ(row.n, n);
        }
        EXPECT_EQ(row.fNull ? -1 : 0, fInd);
        if (!row.fNull) {
            EXPECT_DOUBLE_EQ(row.f, f);
        }
        EXPECT_EQ(row.dNull ? -1 : 0, dInd);
        if (!row.dNull) {
            EXPECT_EQ(row.d.OCIDateYYYY, d.OCIDateYYYY);
            EXPECT_EQ(row.d.OCIDateMM, d.OCIDateMM);
            EXPECT_EQ(row.d.OCIDateDD, d.OCIDateDD);
            EXPECT_EQ(row.d.OCIDateTime.OCITimeHH, d.OCIDateTime.OCITimeHH);
            EXPECT_EQ(row.d.OCIDateTime.OCITimeMI, d.OCIDateTime.OCITimeMI);
            EXPECT_EQ(row.d.OCIDateTime.OCITimeSS, d.OCIDateTime.OCITimeSS);
        }
    }
    EXPECT_EQ(OCI_NO_DATA, st.Fetch());
    EXPECT_EQ(4u, st.RowCount());
}

TEST_F(FetchTest, ValuesAsTextTakeOracleForms) {
    Insert({1, "x", 0, true, 0.5, false, Date(2007, 3, 4, 5, 6, 7), false});
    Insert({2, "x", -12, false, -0.25, false, Date(2007, 3, 4, 5, 6, 7), true});
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT F, D, N FROM R ORDER BY ID"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
    char f[32], d[32], n[32];
    sb2 fi, di, ni;
    st.Define(1, f, sizeof f, SQLT_STR, &fi);
    st.Define(2, d, sizeof d, SQLT_STR, &di);
    st.Define(3, n, sizeof n, SQLT_STR, &ni);
    ASSERT_EQ(OCI_SUCCESS, st.Fetch()) << s_->LastError().text;
    EXPECT_STREQ(".5", f);
    EXPECT_STREQ("04-MAR-07", d) << "Oracle's default date format";
    EXPECT_EQ(-1, ni);
    ASSERT_EQ(OCI_SUCCESS, st.Fetch());
    EXPECT_STREQ("-.25", f);
    EXPECT_EQ(-1, di);
    EXPECT_STREQ("-12", n);
}

TEST_F(FetchTest, CutTextAnswersSuccessWithInfoAndRealLength) {
    Insert({1, "abcdefgh", 0, true, 0, true, {}, true});
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT S, S FROM R"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
    char str[5];
    char chr[3];
    sb2 strInd = 0, chrInd = 0;
    ub2 strLen = 0, chrLen = 0, strCode = 0;
    ASSERT_EQ(OCI_SUCCESS, st.Define(1, str, sizeof str, SQLT_STR, &strInd, &strLen, &strCode));
    ASSERT_EQ(OCI_SUCCESS, st.Define(2, chr, sizeof chr, SQLT_CHR, &chrInd, &chrLen));
    ASSERT_EQ(OCI_SUCCESS_WITH_INFO, st.Fetch());
    OraErr e = s_->LastError();
    EXPECT_EQ(1406, e.code);
    EXPECT_EQ("ORA-01406: fetched column value was truncated\n", e.text);
    EXPECT_STREQ("abcd", str);
    EXPECT_EQ(8, strInd);
    EXPECT_EQ(4, strLen);
    EXPECT_EQ(1406, strCode);
    EXPECT_EQ(std::string("abc"), std::string(chr, 3));
    EXPECT_EQ(8, chrInd);
    EXPECT_EQ(OCI_NO_DATA, st.Fetch());
}

TEST_F(FetchTest, MultiByteTextIsCutAtACharacterBoundary) {
    Insert({1, "aé€x", 0, true, 0, true, {}, true}); // 1 + 2 + 3 + 1 bytes
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT S FROM R"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
    char str[6]; // room for 5 bytes: "aé" and two bytes of the euro sign
    sb2 ind = 0;
    ASSERT_EQ(OCI_SUCCESS, st.Define(1, str, sizeof str, SQLT_STR, &ind));
    ASSERT_EQ(OCI_SUCCESS_WITH_INFO, st.Fetch());
    EXPECT_STREQ("aé", str);
    EXPECT_EQ(7, ind);
}

TEST_F(FetchTest, NumbersIntoIntegerBuffers) {
    s_->Run("CREATE TABLE BIGS (V NUMBER)");
    struct Case {
        const char* literal;
        sb4 size;
        bool fits;
        long long value;
    };
    const Case cases[] = {
        {"2147483647", 4, true, 2147483647},
        {"2147483648", 4, false, 0},
        {"-2147483649", 4, false, 0},
        {"3000000000", 8, true, 3000000000LL},
        {"7.9", 4, true, 7},
        {"-7.9", 4, true, -7},
        {"40000", 2, false, 0},
        {"1e30", 8, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        s_->Run("DELETE FROM BIGS");
        s_->Run(std::string("INSERT INTO BIGS (V) VALUES (") + c.literal + ")");
        Stmt st(*s_);
        ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT V FROM BIGS"));
        ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
        union {
            long long i8;
            int i4;
            short i2;
        } buffer{};
        sb2 ind = 0;
        ASSERT_EQ(OCI_SUCCESS, st.Define(1, &buffer, c.size, SQLT_INT, &ind));
        sword rc = st.Fetch();
        if (c.fits) {
            ASSERT_EQ(OCI_SUCCESS, rc) << s_->LastError().text;
            long long got = c.size == 8 ? buffer.i8 : c.size == 4 ? buffer.i4 : buffer.i2;
            EXPECT_EQ(c.value, got);
        } else {
            ASSERT_EQ(OCI_ERROR, rc);
            EXPECT_EQ("ORA-01455: converting column overflows integer datatype\n", s_->LastError().text);
        }
    }
}

TEST_F(FetchTest, NullWithoutIndicatorIsAnError) {
    Insert({1, nullptr, 0, true, 0, true, {}, true});
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT S FROM R"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
    char s[8];
    ASSERT_EQ(OCI_SUCCESS, st.Define(1, s, sizeof s, SQLT_STR));
    EXPECT_EQ(OCI_ERROR, st.Fetch());
    EXPECT_EQ("ORA-01405: fetched column value is NULL\n", s_->LastError().text);
}

TEST_F(FetchTest, TextThatIsNoNumberGives1722) {
    Insert({1, "12", 0, true, 0, true, {}, true});
    Insert({2, "twelve", 0, true, 0, true, {}, true});
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT S FROM R ORDER BY ID"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
    int v = 0;
    ASSERT_EQ(OCI_SUCCESS, st.Define(1, &v, sizeof v, SQLT_INT));
    ASSERT_EQ(OCI_SUCCESS, st.Fetch());
    EXPECT_EQ(12, v);
    EXPECT_EQ(OCI_ERROR, st.Fetch());
    EXPECT_EQ("ORA-01722: invalid number\n", s_->LastError().text);
}

TEST_F(FetchTest, ArrayFetchFillsElementsAndEndsWithNoData) {
    for (int i = 1; i <= 5; ++i)
        Insert({i, "v", i * 10, false, 0, true, {}, true});
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT N FROM R ORDER BY ID"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0));
    int values[3] = {0, 0, 0};
    sb2 ind[3];
    ASSERT_EQ(OCI_SUCCESS, st.Define(1, values, sizeof(int), SQLT_INT, ind));
    ASSERT_EQ(OCI_SUCCESS, st.Fetch(3));
    EXPECT_EQ(10, values[0]);
    EXPECT_EQ(30, values[2]);
    EXPECT_EQ(3u, st.RowCount());
    EXPECT_EQ(OCI_NO_DATA, st.Fetch(3)) << "fewer rows than asked";
    EXPECT_EQ(40, values[0]);
    EXPECT_EQ(50, values[1]);
    EXPECT_EQ(5u, st.RowCount());
}

TEST_F(FetchTest, PlaceholdersMatchWithOrWithoutColonIgnoringCase) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO R (ID, S) VALUES (:Id, :name)"));
    int id = 7;
    char name[] = "seven";
    EXPECT_EQ(OCI_SUCCESS, st.BindByName("ID", &id, sizeof id, SQLT_INT));
    EXPECT_EQ(OCI_SUCCESS, st.BindByName(":NaMe", name, sizeof name, SQLT_STR));
    EXPECT_EQ(OCI_ERROR, st.BindByName(":other", name, sizeof name, SQLT_STR));
    EXPECT_EQ("ORA-01036: illegal variable name/number\n", s_->LastError().text);
    ASSERT_EQ(OCI_SUCCESS, st.Execute(1)) << s_->LastError().text;
    EXPECT_EQ((std::vector<std::string>{"seven"}), s_->Column("SELECT S FROM R WHERE ID = 7"));
}

TEST_F(FetchTest, BindErrors) {
    {
        Stmt st(*s_);
        ASSERT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO R (ID, S) VALUES (:1, :2)"));
        int id = 1;
        ASSERT_EQ(OCI_SUCCESS, st.BindByName("1", &id, sizeof id, SQLT_INT));
        EXPECT_EQ(OCI_ERROR, st.Execute(1));
        EXPECT_EQ("ORA-01008: not all variables bound\n", s_->LastError().text);
    }
    {
        Stmt st(*s_);
        ASSERT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO R (ID, S) VALUES (1, :1)"));
        char unterminated[4] = {'a', 'b', 'c', 'd'};
        ASSERT_EQ(OCI_SUCCESS, st.BindByName("1", unterminated, sizeof unterminated, SQLT_STR));
        EXPECT_EQ(OCI_ERROR, st.Execute(1));
        EXPECT_EQ("ORA-01480: trailing null missing from STR bind value\n", s_->LastError().text);
    }
    {
        Stmt st(*s_);
        ASSERT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO R (ID, D) VALUES (1, :1)"));
        OCIDate bad = Date(2023, 2, 30, 0, 0, 0);
        ASSERT_EQ(OCI_SUCCESS, st.BindByName("1", &bad, sizeof bad, SQLT_ODT));
        EXPECT_EQ(OCI_ERROR, st.Execute(1));
        EXPECT_EQ(1847, s_->LastError().code);
    }
}

TEST_F(FetchTest, ArrayInsertWithIterations) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO R (ID, N) VALUES (:1, :2)"));
    int ids[3] = {1, 2, 3};
    int ns[3] = {10, 0, 30};
    sb2 nInd[3] = {0, -1, 0};
    ASSERT_EQ(OCI_SUCCESS, st.BindByName("1", ids, sizeof(int), SQLT_INT));
    ASSERT_EQ(OCI_SUCCESS, st.BindByName("2", ns, sizeof(int), SQLT_INT, nInd));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(3)) << s_->LastError().text;
    EXPECT_EQ(3u, st.RowCount());
    EXPECT_EQ((std::vector<std::string>{"10", "<NULL>", "30"}), s_->Column("SELECT N FROM R ORDER BY ID"));
}

} // namespace
