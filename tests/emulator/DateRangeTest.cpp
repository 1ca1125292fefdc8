// DATE at Oracle's limits through the OCI paths: OCIDate (SQLT_ODT, signed 16-bit year) and the
// 7-byte SQLT_DAT form bound, stored, compared, sorted and fetched back from -4712-01-01 to
// 9999-12-31; years outside, year 0 and bad fields give Oracle's errors. The SQL side (DATE
// literals, TO_DATE) reads the same stored form.
//
// Expected results: "Datetime Data Types" (DATE holds January 1, 4712 BC to December 31, 9999 AD),
// "Datetime Literals" (DATE '-4712-01-01' is the earliest literal), "ORA-01841" (any year outside
// -4712 .. 9999 or year 0), "ORA-01843", "ORA-01847", "ORA-01850" .. "ORA-01852" (bad fields),
// OCI's "External Data Types" (SQLT_DAT: century + 100, year of century + 100, month, day,
// hour + 1, minute + 1, second + 1; years before 1 AD give century and year below 100).
#include "OciTestSupport.h"

#include <array>
#include <string>
#include <vector>

using namespace ocitest;

namespace {

struct Fields {
    int year, month, day, hour, minute, second;
};

OCIDate ToOciDate(const Fields& f) {
    OCIDate d;
    d.OCIDateYYYY = static_cast<sb2>(f.year);
    d.OCIDateMM = static_cast<ub1>(f.month);
    d.OCIDateDD = static_cast<ub1>(f.day);
    d.OCIDateTime.OCITimeHH = static_cast<ub1>(f.hour);
    d.OCIDateTime.OCITimeMI = static_cast<ub1>(f.minute);
    d.OCIDateTime.OCITimeSS = static_cast<ub1>(f.second);
    return d;
}

Fields FromOciDate(const OCIDate& d) {
    return Fields{
        d.OCIDateYYYY,          d.OCIDateMM, d.OCIDateDD, d.OCIDateTime.OCITimeHH, d.OCIDateTime.OCITimeMI,
        d.OCIDateTime.OCITimeSS};
}

// The 7-byte form, written out by hand from OCI's description rather than by the emulator's code.
std::array<unsigned char, 7> ToDat(const Fields& f) {
    const int century = f.year / 100, yearOfCentury = f.year % 100; // both negative before 1 AD
    return {static_cast<unsigned char>(century + 100), static_cast<unsigned char>(yearOfCentury + 100),
            static_cast<unsigned char>(f.month),       static_cast<unsigned char>(f.day),
            static_cast<unsigned char>(f.hour + 1),    static_cast<unsigned char>(f.minute + 1),
            static_cast<unsigned char>(f.second + 1)};
}

Fields FromDat(const std::array<unsigned char, 7>& u) {
    return Fields{(u[0] - 100) * 100 + (u[1] - 100), u[2], u[3], u[4] - 1, u[5] - 1, u[6] - 1};
}

std::string Show(const Fields& f) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buf;
}

class DateRangeTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        s_->Run("CREATE TABLE DT (ID NUMBER(5), D DATE)");
    }

    sword InsertOdt(int id, const Fields& f) {
        Stmt st(*s_);
        EXPECT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO DT (ID, D) VALUES (:1, :2)"));
        OCIDate d = ToOciDate(f);
        EXPECT_EQ(OCI_SUCCESS, st.BindByName("1", &id, sizeof id, SQLT_INT));
        EXPECT_EQ(OCI_SUCCESS, st.BindByName("2", &d, sizeof d, SQLT_ODT));
        return st.Execute(1);
    }

    sword InsertDat(int id, const Fields& f) {
        Stmt st(*s_);
        EXPECT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO DT (ID, D) VALUES (:1, :2)"));
        std::array<unsigned char, 7> d = ToDat(f);
        EXPECT_EQ(OCI_SUCCESS, st.BindByName("1", &id, sizeof id, SQLT_INT));
        EXPECT_EQ(OCI_SUCCESS, st.BindByName("2", d.data(), static_cast<sb4>(d.size()), SQLT_DAT));
        return st.Execute(1);
    }

    // Every row's date fetched both ways, in the order the query gives.
    std::vector<std::string> FetchBothWays(const std::string& sql) {
        std::vector<std::string> out;
        Stmt st(*s_);
        EXPECT_EQ(OCI_SUCCESS, st.Prepare(sql));
        EXPECT_EQ(OCI_SUCCESS, st.Execute(0)) << s_->LastError().text;
        OCIDate odt;
        std::array<unsigned char, 7> dat{};
        EXPECT_EQ(OCI_SUCCESS, st.Define(1, &odt, sizeof odt, SQLT_ODT));
        EXPECT_EQ(OCI_SUCCESS, st.Define(2, dat.data(), static_cast<sb4>(dat.size()), SQLT_DAT));
        sword rc;
        while ((rc = st.Fetch()) == OCI_SUCCESS) {
            const std::string a = Show(FromOciDate(odt)), b = Show(FromDat(dat));
            EXPECT_EQ(a, b) << "SQLT_ODT and SQLT_DAT agree";
            out.push_back(a);
        }
        EXPECT_EQ(OCI_NO_DATA, rc) << s_->LastError().text;
        return out;
    }
};

// Bound out of chronological order, each date is fetched back exactly and sorts, compares
// and aggregates by time: years before 1 AD are earlier the larger their magnitude.
TEST_F(DateRangeTest, DatesFromTheFirstToTheLastRoundTripInTimeOrder) {
    const std::vector<Fields> chronological = {
        {-4712, 1, 1, 0, 0, 0},   {-4712, 1, 1, 0, 0, 1},     {-4001, 2, 29, 12, 0, 0},
        {-1000, 6, 15, 6, 30, 0}, {-101, 12, 31, 23, 59, 59}, {-100, 1, 1, 0, 0, 0},
        {-99, 7, 4, 0, 0, 0},     {-1, 12, 31, 23, 59, 59},   {1, 1, 1, 0, 0, 0},
        {99, 3, 3, 3, 3, 3},      {1582, 10, 4, 0, 0, 0},     {1582, 10, 15, 0, 0, 0},
        {2000, 2, 29, 0, 0, 0},   {9999, 12, 31, 23, 59, 59}};
    s_->Run("CREATE INDEX DT_D ON DT (D)"); // the index keeps the same order
    const std::vector<size_t> insertOrder = {7, 0, 13, 3, 10, 5, 1, 12, 8, 4, 11, 2, 9, 6};
    for (size_t k = 0; k < insertOrder.size(); ++k) {
        const size_t i = insertOrder[k];
        SCOPED_TRACE(Show(chronological[i]));
        const sword rc = k % 2 ? InsertDat(static_cast<int>(i), chronological[i])
                               : InsertOdt(static_cast<int>(i), chronological[i]);
        ASSERT_EQ(OCI_SUCCESS, rc) << s_->LastError().text;
    }
    std::vector<std::string> expected;
    for (const Fields& f : chronological)
        expected.push_back(Show(f));

    EXPECT_EQ(FetchBothWays("SELECT D, D FROM DT ORDER BY D"), expected);
    std::vector<std::string> descending(expected.rbegin(), expected.rend());
    EXPECT_EQ(FetchBothWays("SELECT D, D FROM DT ORDER BY D DESC"), descending);
    EXPECT_EQ(s_->Column("SELECT TO_CHAR(MIN(D), 'SYYYY-MM-DD HH24:MI:SS') FROM DT"),
              std::vector<std::string>{"-4712-01-01 00:00:00"});
    EXPECT_EQ(s_->Column("SELECT TO_CHAR(MAX(D), 'YYYY-MM-DD HH24:MI:SS') FROM DT"),
              std::vector<std::string>{"9999-12-31 23:59:59"});
    // Comparisons with literals and with bound dates alike.
    EXPECT_EQ(s_->Column("SELECT COUNT(*) FROM DT WHERE D < DATE '0001-01-01'"),
              std::vector<std::string>{"8"});
    EXPECT_EQ(s_->Column("SELECT COUNT(*) FROM DT WHERE D < DATE '-1000-06-15'"),
              std::vector<std::string>{"3"});
    EXPECT_EQ(s_->Column("SELECT COUNT(*) FROM DT WHERE D BETWEEN DATE '-4712-01-01' AND DATE '-0100-01-01'"),
              std::vector<std::string>{"6"});
    EXPECT_EQ(s_->Column("SELECT ID FROM DT WHERE D = TO_DATE('-4001-02-29 12', 'SYYYY-MM-DD HH24')"),
              std::vector<std::string>{"2"});
    {
        Stmt st(*s_);
        ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT COUNT(*) FROM DT WHERE D > :1"));
        OCIDate bound = ToOciDate({-101, 12, 31, 23, 59, 59});
        int count = -1;
        ASSERT_EQ(OCI_SUCCESS, st.BindByName("1", &bound, sizeof bound, SQLT_ODT));
        ASSERT_EQ(OCI_SUCCESS, st.Execute(0)) << s_->LastError().text;
        ASSERT_EQ(OCI_SUCCESS, st.Define(1, &count, sizeof count, SQLT_INT));
        ASSERT_EQ(OCI_SUCCESS, st.Fetch());
        EXPECT_EQ(count, 9);
    }
}

// DATE literals and TO_DATE with an era give the same stored value as a bound OCIDate.
TEST_F(DateRangeTest, LiteralsAndToDateReachTheFirstDate) {
    s_->Run("INSERT INTO DT (ID, D) VALUES (1, DATE '-4712-01-01')");
    s_->Run("INSERT INTO DT (ID, D) VALUES (2, TO_DATE('01-01-4712 BC', 'DD-MM-YYYY BC') + 1)");
    s_->Run("INSERT INTO DT (ID, D) VALUES (3, DATE '9999-12-31')");
    EXPECT_EQ(
        FetchBothWays("SELECT D, D FROM DT ORDER BY ID"),
        (std::vector<std::string>{"-4712-01-01 00:00:00", "-4712-01-02 00:00:00", "9999-12-31 00:00:00"}));
    // Dates compared outside a column follow the calendar too.
    EXPECT_EQ(s_->Column("SELECT COUNT(*) FROM DUAL WHERE DATE '-4712-01-01' < DATE '-0001-01-01'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(s_->Column("SELECT COUNT(*) FROM DUAL WHERE TO_DATE('-10', 'SYYYY') + 400 "
                         "BETWEEN DATE '-0009-01-01' AND DATE '-0001-12-31'"),
              std::vector<std::string>{"1"});
    // Row 2 moved on to about 715 BC, row 1 still in 4712 BC.
    EXPECT_EQ(s_->Column("SELECT ID FROM DT WHERE ID < 3 ORDER BY D + (ID - 1) * 1460000 DESC"),
              (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(s_->Column("SELECT TO_CHAR(MAX(D + (ID - 1) * 1460000), 'SYYYY') FROM DT WHERE ID < 3"),
              std::vector<std::string>{"-0715"});
    EXPECT_EQ(s_->Column("SELECT TO_CHAR(MIN(D + (ID - 1) * 1460000), 'SYYYY') FROM DT WHERE ID < 3"),
              std::vector<std::string>{"-4712"});
    EXPECT_EQ(s_->Column("SELECT TO_CHAR(D, 'DD-MON-YYYY BC') FROM DT ORDER BY D"),
              (std::vector<std::string>{"01-JAN-4712 BC", "02-JAN-4712 BC", "31-DEC-9999 AD"}));
}

struct BadDate {
    Fields fields;
    int ora;
};

// Out-of-range years and bad fields are refused by either bind form and nothing is stored.
TEST_F(DateRangeTest, DatesOutsideTheRangeOrWithBadFieldsAreRefused) {
    const std::vector<BadDate> cases = {
        {{-4713, 12, 31, 23, 59, 59}, 1841}, {{0, 6, 1, 0, 0, 0}, 1841},     {{10000, 1, 1, 0, 0, 0}, 1841},
        {{-9999, 1, 1, 0, 0, 0}, 1841},      {{2000, 13, 1, 0, 0, 0}, 1843}, {{2000, 0, 1, 0, 0, 0}, 1843},
        {{-1, 2, 30, 0, 0, 0}, 1847},        {{1900, 2, 29, 0, 0, 0}, 1847}, {{2000, 1, 1, 24, 0, 0}, 1850},
        {{2000, 1, 1, 0, 60, 0}, 1851},      {{2000, 1, 1, 0, 0, 60}, 1852}};
    for (const BadDate& c : cases) {
        SCOPED_TRACE(Show(c.fields));
        EXPECT_EQ(OCI_ERROR, InsertOdt(1, c.fields));
        EXPECT_EQ(c.ora, s_->LastError().code) << s_->LastError().text;
        if (c.fields.year >= -99 && c.fields.year <= 9999) { // what seven bytes with offset 100 can hold
            EXPECT_EQ(OCI_ERROR, InsertDat(1, c.fields));
            EXPECT_EQ(c.ora, s_->LastError().code) << s_->LastError().text;
        }
    }
    EXPECT_EQ(OCI_ERROR, InsertDat(1, {-4713, 1, 1, 0, 0, 0}));
    EXPECT_EQ(1841, s_->LastError().code);
    EXPECT_EQ(s_->Column("SELECT COUNT(*) FROM DT"), std::vector<std::string>{"0"});
}

// Arithmetic that leaves the range is ORA-01841 as in Oracle; within it, it is exact.
TEST_F(DateRangeTest, ArithmeticAtTheEdgesOfTheRange) {
    EXPECT_EQ(OCI_ERROR, s_->Exec("INSERT INTO DT (ID, D) VALUES (1, DATE '-4712-01-01' - 1)"));
    EXPECT_EQ(1841, s_->LastError().code) << s_->LastError().text;
    for (const char* literal : {"DATE '-4713-12-31'", "DATE '0000-01-01'", "DATE '-0000-01-01'"}) {
        SCOPED_TRACE(literal);
        EXPECT_EQ(OCI_ERROR, s_->Exec(std::string("INSERT INTO DT (ID, D) VALUES (1, ") + literal + ")"));
        EXPECT_EQ(1841, s_->LastError().code) << s_->LastError().text;
    }
    EXPECT_EQ(OCI_ERROR, s_->Exec("INSERT INTO DT (ID, D) VALUES (1, DATE '2023-02-29')"));
    EXPECT_EQ(1847, s_->LastError().code) << s_->LastError().text;
    EXPECT_EQ(OCI_ERROR, s_->Exec("INSERT INTO DT (ID, D) VALUES (1, DATE '9999-12-31' + 1)"));
    EXPECT_EQ(1841, s_->LastError().code) << s_->LastError().text;
    EXPECT_EQ(s_->Column("SELECT TO_CHAR(DATE '-4712-01-01' + 1.5, 'SYYYY-MM-DD HH24') FROM DUAL"),
              std::vector<std::string>{"-4712-01-02 12"});
}

} // namespace
