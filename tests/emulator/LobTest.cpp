// Large objects through locators: reading empty, NULL, small and large values in one and in
// several pieces, CLOB amounts in characters and bytes, writing through a RETURNING locator,
// Oracle's refusals (ORA-22990, ORA-22920, ORA-24369).
#include "OciTestSupport.h"

#include <random>

using namespace ocitest;

namespace {

class LobTest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        s_->Run("CREATE TABLE DOCS (ID NUMBER(9), B BLOB, C CLOB)");
    }

    // Inserts a row with empty LOBs and writes the values through the returned locators.
    void InsertWritten(int id, const std::string& blob, const std::string& clob, ub4 mode = OCI_DEFAULT) {
        Stmt st(*s_);
        ASSERT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO DOCS (ID, B, C) VALUES (" + std::to_string(id) +
                                          ", EMPTY_BLOB(), EMPTY_CLOB()) RETURNING B, C INTO :1, :2"));
        Lob b(*s_), c(*s_);
        sb2 bInd = 0, cInd = 0;
        ASSERT_EQ(OCI_SUCCESS, st.BindByName("1", b.slot(), sizeof(OCILobLocator*), SQLT_BLOB, &bInd));
        ASSERT_EQ(OCI_SUCCESS, st.BindByName("2", c.slot(), sizeof(OCILobLocator*), SQLT_CLOB, &cInd));
        ASSERT_EQ(OCI_SUCCESS, st.Execute(1, mode)) << s_->LastError().text;
        if (!blob.empty()) {
            ASSERT_EQ(OCI_SUCCESS, Write(b.get(), blob)) << s_->LastError().text;
        }
        if (!clob.empty()) {
            ASSERT_EQ(OCI_SUCCESS, Write(c.get(), clob)) << s_->LastError().text;
        }
    }

    sword Write(OCILobLocator* loc, const std::string& data, ub4 offset = 1, ub4* amountOut = nullptr) {
        ub4 amount = static_cast<ub4>(data.size());
        sword rc =
            OCILobWrite(s_->svc(), s_->err(), loc, &amount, offset, const_cast<char*>(data.data()),
                        static_cast<ub4>(data.size()), OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT);
        if (amountOut)
            *amountOut = amount;
        return rc;
    }

    // Reads the whole LOB in polling mode into a buffer of bufferSize; pieces counts the calls.
    std::string ReadAll(OCILobLocator* loc, ub4 bufferSize, int& pieces,
                        std::vector<ub4>* amounts = nullptr) {
        std::string out;
        std::vector<char> buf(bufferSize);
        pieces = 0;
        for (;;) {
            ub4 amount = 0;
            sword rc = OCILobRead(s_->svc(), s_->err(), loc, &amount, 1, buf.data(), bufferSize, nullptr,
                                  nullptr, 0, SQLCS_IMPLICIT);
            ++pieces;
            if (rc != OCI_SUCCESS && rc != OCI_NEED_DATA) {
                ADD_FAILURE() << "read answered " << rc << ": " << s_->LastError().text;
                break;
            }
            out.append(buf.data(), amount);
            if (amounts)
                amounts->push_back(amount);
            if (rc == OCI_SUCCESS)
                break;
        }
        return out;
    }

    // Selects row id's LOBs into the two locators.
    void Select(int id, Lob& b, sb2& bInd, Lob& c, sb2& cInd, Stmt& st) {
        ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT B, C FROM DOCS WHERE ID = " + std::to_string(id)));
        ASSERT_EQ(OCI_SUCCESS, st.Execute(0)) << s_->LastError().text;
        ASSERT_EQ(OCI_SUCCESS, st.Define(1, b.slot(), -1, SQLT_BLOB, &bInd));
        ASSERT_EQ(OCI_SUCCESS, st.Define(2, c.slot(), -1, SQLT_CLOB, &cInd));
        ASSERT_EQ(OCI_SUCCESS, st.Fetch()) << s_->LastError().text;
    }

    ub4 Length(OCILobLocator* loc) {
        ub4 length = 12345;
        EXPECT_EQ(OCI_SUCCESS, OCILobGetLength(s_->svc(), s_->err(), loc, &length)) << s_->LastError().text;
        return length;
    }
};

std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(gen() & 0xFF);
    return s;
}

TEST_F(LobTest, ValuesOfEverySizeReadBackInOnePiece) {
    const std::string large = RandomBytes(200000, 7);
    std::string largeText;
    for (int i = 0; i < 20000; ++i)
        largeText += "line " + std::to_string(i) + "\n";
    InsertWritten(1, "", "");
    InsertWritten(2, std::string("\x01\x02\x00\x03", 4), "hello");
    InsertWritten(3, large, largeText);
    ASSERT_EQ(OCI_SUCCESS, s_->Commit());

    struct Case {
        int id;
        std::string blob, clob;
    };
    const Case cases[] = {
        {1, "", ""}, {2, std::string("\x01\x02\x00\x03", 4), "hello"}, {3, large, largeText}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Stmt st(*s_);
        Lob b(*s_), cl(*s_);
        sb2 bInd = -5, cInd = -5;
        Select(c.id, b, bInd, cl, cInd, st);
        EXPECT_EQ(0, bInd);
        EXPECT_EQ(0, cInd);
        EXPECT_EQ(c.blob.size(), Length(b.get()));
        EXPECT_EQ(c.clob.size(), Length(cl.get()));
        if (c.blob.empty())
            continue;
        int pieces = 0;
        EXPECT_EQ(c.blob, ReadAll(b.get(), static_cast<ub4>(c.blob.size()), pieces));
        EXPECT_EQ(1, pieces);
        EXPECT_EQ(c.clob, ReadAll(cl.get(), static_cast<ub4>(c.clob.size() * 4 + 1), pieces));
        EXPECT_EQ(1, pieces);
    }
}

TEST_F(LobTest, NullLobHasNullIndicator) {
    s_->Run("INSERT INTO DOCS (ID) VALUES (9)");
    Stmt st(*s_);
    Lob b(*s_), c(*s_);
    sb2 bInd = 0, cInd = 0;
    Select(9, b, bInd, c, cInd, st);
    EXPECT_EQ(-1, bInd);
    EXPECT_EQ(-1, cInd);
}

TEST_F(LobTest, PieceSizeForcesSeveralPiecesThatJoinInOrder) {
    const std::string blob = RandomBytes(1000, 11);
    InsertWritten(1, blob, "x");
    OCIEmu_SetLobPieceSize(300);
    Stmt st(*s_);
    Lob b(*s_), c(*s_);
    sb2 bInd, cInd;
    Select(1, b, bInd, c, cInd, st);
    int pieces = 0;
    std::vector<ub4> amounts;
    EXPECT_EQ(blob, ReadAll(b.get(), 1000, pieces, &amounts));
    EXPECT_EQ(4, pieces);
    EXPECT_EQ((std::vector<ub4>{300, 300, 300, 100}), amounts);
    // A buffer smaller than the piece size makes the pieces.
    OCIEmu_SetLobPieceSize(0);
    amounts.clear();
    EXPECT_EQ(blob, ReadAll(b.get(), 400, pieces, &amounts));
    EXPECT_EQ((std::vector<ub4>{400, 400, 200}), amounts);
}

TEST_F(LobTest, MultiByteClobCountsCharactersAndHandsBackBytes) {
    // 2-byte, 3-byte and 4-byte characters; the last counts as two characters (UTF-16).
    const std::string text = "aé€𝄞b";
    InsertWritten(1, "", text);
    Stmt st(*s_);
    Lob b(*s_), c(*s_);
    sb2 bInd, cInd;
    Select(1, b, bInd, c, cInd, st);
    EXPECT_EQ(6u, Length(c.get()));

    int pieces = 0;
    std::vector<ub4> amounts;
    EXPECT_EQ(text, ReadAll(c.get(), 6 * 4 + 1, pieces, &amounts));
    EXPECT_EQ((std::vector<ub4>{static_cast<ub4>(text.size())}), amounts) << "bytes, not characters";

    // Pieces never split a character.
    OCIEmu_SetLobPieceSize(4);
    amounts.clear();
    EXPECT_EQ(text, ReadAll(c.get(), 25, pieces, &amounts));
    EXPECT_EQ((std::vector<ub4>{3, 3, 4, 1}), amounts);

    // An amount and an offset in characters.
    OCIEmu_SetLobPieceSize(0);
    char buf[32] = {0};
    ub4 amount = 2;
    ASSERT_EQ(OCI_SUCCESS, OCILobRead(s_->svc(), s_->err(), c.get(), &amount, 2, buf, sizeof buf, nullptr,
                                      nullptr, 0, SQLCS_IMPLICIT));
    EXPECT_EQ("é€", std::string(buf, amount));
}

TEST_F(LobTest, WriteAmountsAndOverwriteSemantics) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO DOCS (ID, B, C) VALUES (1, EMPTY_BLOB(), EMPTY_CLOB()) "
                                      "RETURNING B, C INTO :b, :c"));
    Lob b(*s_), c(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.BindByName(":b", b.slot(), sizeof(OCILobLocator*), SQLT_BLOB));
    ASSERT_EQ(OCI_SUCCESS, st.BindByName(":c", c.slot(), sizeof(OCILobLocator*), SQLT_CLOB));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(1)) << s_->LastError().text;

    ub4 written = 0;
    ASSERT_EQ(OCI_SUCCESS, Write(c.get(), "abcdéf", 1, &written));
    EXPECT_EQ(6u, written) << "characters written";
    ASSERT_EQ(OCI_SUCCESS, Write(c.get(), "XY", 3));
    ASSERT_EQ(OCI_SUCCESS, Write(c.get(), "Z", 10));
    ASSERT_EQ(OCI_SUCCESS, Write(b.get(), "123456"));
    ASSERT_EQ(OCI_SUCCESS, Write(b.get(), "ab", 5));
    ASSERT_EQ(OCI_SUCCESS, Write(b.get(), "!", 9));
    ASSERT_EQ(OCI_SUCCESS, s_->Commit());

    EXPECT_EQ((std::vector<std::string>{"abXYéf   Z"}), s_->Column("SELECT C FROM DOCS"));
    Stmt sel(*s_);
    Lob rb(*s_), rc(*s_);
    sb2 bInd, cInd;
    Select(1, rb, bInd, rc, cInd, sel);
    int pieces;
    EXPECT_EQ(std::string("1234ab\0\0!", 9), ReadAll(rb.get(), 64, pieces));
}

TEST_F(LobTest, LocatorFromAutoCommittedStatementCannotBeWritten) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS,
              st.Prepare("INSERT INTO DOCS (ID, B) VALUES (1, EMPTY_BLOB()) RETURNING B INTO :1"));
    Lob b(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.BindByName("1", b.slot(), sizeof(OCILobLocator*), SQLT_BLOB));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(1, OCI_COMMIT_ON_SUCCESS));
    EXPECT_EQ(OCI_ERROR, Write(b.get(), "data"));
    EXPECT_EQ("ORA-22990: LOB locators cannot span transactions\n", s_->LastError().text);
}

TEST_F(LobTest, LocatorOfUnlockedRowCannotBeWrittenButForUpdateCan) {
    InsertWritten(1, "old", "old");
    ASSERT_EQ(OCI_SUCCESS, s_->Commit());
    {
        Stmt st(*s_);
        Lob b(*s_), c(*s_);
        sb2 bInd, cInd;
        Select(1, b, bInd, c, cInd, st);
        EXPECT_EQ(OCI_ERROR, Write(b.get(), "new"));
        EXPECT_EQ(22920, s_->LastError().code);
    }
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("SELECT B FROM DOCS WHERE ID = 1 FOR UPDATE"));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(0)) << s_->LastError().text;
    Lob b(*s_);
    sb2 ind = 0;
    ASSERT_EQ(OCI_SUCCESS, st.Define(1, b.slot(), -1, SQLT_BLOB, &ind));
    ASSERT_EQ(OCI_SUCCESS, st.Fetch());
    ASSERT_EQ(OCI_SUCCESS, Write(b.get(), "NEW")) << s_->LastError().text;
    ASSERT_EQ(OCI_SUCCESS, s_->Commit());
    EXPECT_EQ(OCI_ERROR, Write(b.get(), "later"));
    EXPECT_EQ(22990, s_->LastError().code);
}

TEST_F(LobTest, ReturningMoreThanOneRowIntoOneBindIsRefused) {
    InsertWritten(1, "", "");
    InsertWritten(2, "", "");
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("UPDATE DOCS SET B = EMPTY_BLOB() RETURNING B INTO :1"));
    Lob b(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.BindByName("1", b.slot(), sizeof(OCILobLocator*), SQLT_BLOB));
    EXPECT_EQ(OCI_ERROR, st.Execute(1));
    EXPECT_EQ("ORA-24369: required callbacks not registered for one or more bind handles\n",
              s_->LastError().text);
}

TEST_F(LobTest, ReturningScalarValues) {
    Stmt st(*s_);
    ASSERT_EQ(OCI_SUCCESS, st.Prepare("INSERT INTO DOCS (ID) VALUES (41 + 1) RETURNING ID INTO :1"));
    int id = 0;
    sb2 ind = -1;
    ASSERT_EQ(OCI_SUCCESS, st.BindByName("1", &id, sizeof id, SQLT_INT, &ind));
    ASSERT_EQ(OCI_SUCCESS, st.Execute(1)) << s_->LastError().text;
    EXPECT_EQ(42, id);
    EXPECT_EQ(0, ind);
}

TEST_F(LobTest, ReadingPastTheEndAndBadLocators) {
    InsertWritten(1, "abc", "abc");
    Stmt st(*s_);
    Lob b(*s_), c(*s_);
    sb2 bInd, cInd;
    Select(1, b, bInd, c, cInd, st);
    char buf[8];
    ub4 amount = 0;
    EXPECT_EQ(OCI_NO_DATA, OCILobRead(s_->svc(), s_->err(), b.get(), &amount, 4, buf, sizeof buf, nullptr,
                                      nullptr, 0, SQLCS_IMPLICIT));
    Lob fresh(*s_);
    ub4 length = 0;
    EXPECT_EQ(OCI_ERROR, OCILobGetLength(s_->svc(), s_->err(), fresh.get(), &length));
    EXPECT_EQ("ORA-22275: invalid LOB locator specified\n", s_->LastError().text);
}

} // namespace
