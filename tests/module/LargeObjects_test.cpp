// BLOB and CLOB values as a host writes and reads them: a row inserted with EMPTY_BLOB() and
// EMPTY_CLOB() returns its LOB locators into bound positions, the host writes through them and
// commits, and reads the values back whole: NULL, empty, one byte, megabytes, multi-byte text,
// in one piece and in several. Misuse asserts; no locator outlives its statement.
#include "StatementTesting.h"

#include <oci.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace statement_testing;

namespace {

SSimpleBuffer Bytes(const std::string& bytes) {
    return SSimpleBuffer(bytes.data(), bytes.size());
}

std::string AsString(const SSimpleBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.getData()), buffer.getNBytes());
}

std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Text of n characters drawn from 1-, 2-, 3- and 4-byte UTF-8 characters.
std::string MultiByteText(std::size_t n, unsigned seed) {
    static const char* const pieces[] = {"a", "Z", " ", "ä", "ß", "€", "日", "😀", "\n", "'"};
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    return text;
}

class LargeObjects : public StatementTest {
protected:
    void SetUp() override {
        StatementTest::SetUp();
        table = CreateTable("LOBS", "ID NUMBER(10), B BLOB, C CLOB");
    }

    // Inserts a row with empty LOBs in a transaction, writes the values through the returned
    // locators and commits.
    void InsertLobs(std::int32_t id, const std::string& blob, const std::string& clob) {
        db->SetAutoCommit(false);
        CStatementRef insert = NewStatement();
        insert->Prepare(Wide("INSERT INTO " + table +
                             " (ID, B, C) VALUES (:1, EMPTY_BLOB(), EMPTY_CLOB()) "
                             "RETURNING B, C INTO :2, :3"));
        insert->PredefineRow(3);
        insert->BindParameter(1, CT_Integer, 0);
        insert->BindParameter(2, CT_Blob, 0);
        insert->BindParameter(3, CT_Clob, 0);
        insert->SetNumber(1, id, false);
        insert->Execute();
        insert->SetBlob(2, Bytes(blob));
        insert->SetClob(3, Wide(clob));
        db->Commit();
    }

    CStatementRef SelectLobs(std::int32_t id) {
        CStatementRef query = Query("SELECT B, C FROM " + table + " WHERE ID = " + std::to_string(id));
        EXPECT_TRUE(query->FetchNext());
        return query;
    }

    std::string table;
};

TEST_F(LargeObjects, ValuesWrittenThroughReturnedLocatorsReadBackWhole) {
    struct LobCase {
        const char* what;
        std::string blob;
        std::string clob;
    };
    const std::vector<LobCase> cases = {
        {"one byte and one character", "\x7f", "x"},
        {"ten bytes and five characters", std::string("\0\1\2\3\4\5\6\7\x8\xff", 10), "hello"},
        {"zero bytes inside", std::string("a\0b\0", 4), "text"},
        {"multi-byte text", "b", "äöü € 日本 😀 end"},
        {"several megabytes", RandomBytes(3 * 1024 * 1024 + 17, 5), MultiByteText(700 * 1024, 7)},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        InsertLobs(static_cast<std::int32_t>(i), cases[i].blob, cases[i].clob);
        CStatementRef query = SelectLobs(static_cast<std::int32_t>(i));
        SSimpleBuffer blob;
        SWCharString clob;
        AssertCapture asserts;
        ASSERT_TRUE(query->GetBlob(1, blob));
        ASSERT_TRUE(query->GetClob(2, clob));
        EXPECT_TRUE(AsString(blob) == cases[i].blob)
            << "blob of " << blob.getNBytes() << " bytes, expected " << cases[i].blob.size();
        EXPECT_TRUE(Utf8(clob) == cases[i].clob)
            << "clob of " << clob.getNChars() << " characters, expected " << Wide(cases[i].clob).getNChars();
        // Reading does not change the row: a second read gives the same.
        SSimpleBuffer again;
        ASSERT_TRUE(query->GetBlob(1, again));
        EXPECT_EQ(again.getNBytes(), blob.getNBytes());
        EXPECT_TRUE(asserts.reports().empty()) << asserts.describe();
    }
}

TEST_F(LargeObjects, NullAndEmptyLobsAnswerFalseAndKeepTheCallersValue) {
    InsertLobs(1, "", "");
    Run("INSERT INTO " + table + " (ID, B, C) VALUES (2, NULL, NULL)");
    for (std::int32_t id : {1, 2}) {
        SCOPED_TRACE(id == 1 ? "empty" : "NULL");
        CStatementRef query = SelectLobs(id);
        SSimpleBuffer blob = Bytes("kept");
        SWCharString clob(u"kept");
        AssertCapture asserts;
        EXPECT_FALSE(query->GetBlob(1, blob));
        EXPECT_FALSE(query->GetClob(2, clob));
        EXPECT_EQ(AsString(blob), "kept");
        EXPECT_EQ(Utf8(clob), "kept");
        EXPECT_TRUE(asserts.reports().empty()) << asserts.describe();
    }
}

TEST_F(LargeObjects, AReadInSeveralPiecesGivesAllPiecesInOrder) {
    REQUIRE_EMULATOR_CONTROL();
    const EmulatorControl* emulator = EmulatorControl::get();
    const std::string blob = RandomBytes(10000, 11);
    const std::string clob = MultiByteText(3000, 13);
    InsertLobs(1, blob, clob);
    CStatementRef query = SelectLobs(1);

    emulator->SetLobPieceSize(999);
    emulator->ClearCallLog();
    SSimpleBuffer blobRead;
    ASSERT_TRUE(query->GetBlob(1, blobRead));
    std::vector<LoggedCall> reads = LoggedCallsOf("OCILobRead");
    EXPECT_EQ(reads.size(), 11u) << Describe(reads);
    for (std::size_t i = 0; i < reads.size(); ++i)
        EXPECT_EQ(reads[i]["rc"], i + 1 < reads.size() ? OCI_NEED_DATA : OCI_SUCCESS) << reads[i].line;
    EXPECT_TRUE(AsString(blobRead) == blob) << blobRead.getNBytes() << " bytes read";

    emulator->ClearCallLog();
    SWCharString clobRead;
    ASSERT_TRUE(query->GetClob(2, clobRead));
    EXPECT_GT(LoggedCallsOf("OCILobRead").size(), 3u);
    EXPECT_TRUE(Utf8(clobRead) == clob) << clobRead.getNChars() << " characters read";
}

TEST_F(LargeObjects, AReadAsksForTheLengthAndOffersRoomForAllOfIt) {
    REQUIRE_EMULATOR_CONTROL();
    InsertLobs(1, "0123456789", "héllo");
    CStatementRef query = SelectLobs(1);
    const EmulatorControl* emulator = EmulatorControl::get();

    struct RoomCase {
        std::uint16_t column;
        long long room;
    };
    // Ten bytes; five characters of up to four bytes and a zero.
    for (const RoomCase& c : {RoomCase{1, 10}, RoomCase{2, 21}}) {
        emulator->ClearCallLog();
        if (c.column == 1) {
            SSimpleBuffer out;
            ASSERT_TRUE(query->GetBlob(1, out));
        } else {
            SWCharString out;
            ASSERT_TRUE(query->GetClob(2, out));
            EXPECT_EQ(Utf8(out), "héllo");
        }
        std::vector<LoggedCall> calls = ParseCallLog(emulator->log());
        ASSERT_EQ(calls.size(), 2u) << Describe(calls);
        EXPECT_EQ(calls[0].name, "OCILobGetLength");
        EXPECT_EQ(calls[1].name, "OCILobRead");
        EXPECT_EQ(calls[1]["offset"], 1) << calls[1].line;
        EXPECT_EQ(calls[1]["bufl"], c.room) << calls[1].line;
        EXPECT_EQ(calls[1]["csid"], 0) << calls[1].line;
        EXPECT_EQ(calls[1]["csfrm"], SQLCS_IMPLICIT) << calls[1].line;
    }
}

TEST_F(LargeObjects, WritesGoInOnePieceFromTheFirstPosition) {
    REQUIRE_EMULATOR_CONTROL();
    const EmulatorControl* emulator = EmulatorControl::get();
    db->SetAutoCommit(false);
    CStatementRef insert = NewStatement();
    insert->Prepare(Wide("INSERT INTO " + table +
                         " (ID, B, C) VALUES (1, EMPTY_BLOB(), EMPTY_CLOB()) RETURNING B, C INTO :1, :2"));
    insert->PredefineRow(2);
    insert->BindParameter(1, CT_Blob, 0);
    insert->BindParameter(2, CT_Clob, 0);
    insert->Execute();
    emulator->ClearCallLog();
    insert->SetBlob(1, Bytes("abc"));
    insert->SetClob(2, Wide("€uro"));
    db->Commit();

    std::vector<LoggedCall> writes = LoggedCallsOf("OCILobWrite");
    ASSERT_EQ(writes.size(), 2u) << Describe(writes);
    const long long lengths[] = {3, 6}; // the byte counts, also for the CLOB
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i]["offset"], 1) << writes[i].line;
        EXPECT_EQ(writes[i]["buflen"], lengths[i]) << writes[i].line;
        EXPECT_EQ(writes[i]["piece"], OCI_ONE_PIECE) << writes[i].line;
        EXPECT_EQ(writes[i]["csfrm"], SQLCS_IMPLICIT) << writes[i].line;
    }
    CStatementRef query = SelectLobs(1);
    SWCharString clob;
    ASSERT_TRUE(query->GetClob(2, clob));
    EXPECT_EQ(Utf8(clob), "€uro");
}

TEST_F(LargeObjects, MisusedPositionsAndColumnsAssertAndDoNothing) {
    InsertLobs(1, "blob", "clob");
    db->SetAutoCommit(false);
    CStatementRef insert = NewStatement();
    insert->Prepare(Wide("INSERT INTO " + table +
                         " (ID, B, C) VALUES (:1, EMPTY_BLOB(), EMPTY_CLOB()) RETURNING B, C INTO :2, :3"));
    insert->PredefineRow(3);
    insert->BindParameter(1, CT_Integer, 0);
    insert->BindParameter(2, CT_Blob, 0);
    insert->BindParameter(3, CT_Clob, 0);
    insert->SetNumber(1, 2, false);
    insert->Execute();
    if (const EmulatorControl* emulator = EmulatorControl::get())
        emulator->ClearCallLog();

    const char* noLocator = "index < m_buffers.size() && m_buffers[index].m_pLobLocator != NULL";
    struct WriteCase {
        const char* what;
        std::function<void(CStatement&)> write;
        const char* condition; // null: nothing is asserted
    };
    const std::vector<WriteCase> writes = {
        {"BLOB into an integer position", [](CStatement& s) { s.SetBlob(1, Bytes("x")); }, noLocator},
        {"CLOB into an integer position", [](CStatement& s) { s.SetClob(1, Wide("x")); }, noLocator},
        {"BLOB past the row", [](CStatement& s) { s.SetBlob(4, Bytes("x")); }, noLocator},
        {"CLOB at position 0", [](CStatement& s) { s.SetClob(0, Wide("x")); }, noLocator},
        {"BLOB into a CLOB position", [](CStatement& s) { s.SetBlob(3, Bytes("x")); },
         "buffer.m_dataType == lobType"},
        {"CLOB into a BLOB position", [](CStatement& s) { s.SetClob(2, Wide("x")); },
         "buffer.m_dataType == lobType"},
        {"empty BLOB", [](CStatement& s) { s.SetBlob(2, SSimpleBuffer()); }, nullptr},
        {"empty CLOB", [](CStatement& s) { s.SetClob(3, SWCharString()); }, nullptr},
    };
    for (const WriteCase& c : writes) {
        AssertCapture asserts;
        EXPECT_NO_THROW(c.write(*insert)) << c.what;
        if (c.condition) {
            EXPECT_TRUE(asserts.has(c.condition)) << c.what << "\n" << asserts.describe();
        } else {
            EXPECT_TRUE(asserts.reports().empty()) << c.what << "\n" << asserts.describe();
        }
    }
    if (EmulatorControl::get()) {
        EXPECT_TRUE(LoggedCallsOf("OCILobWrite").empty()) << Describe(LoggedCallsOf("OCILobWrite"));
    }
    db->Commit();

    CStatementRef query = Query("SELECT B, C, ID FROM " + table + " ORDER BY ID");
    ASSERT_TRUE(query->FetchNext());
    struct ReadCase {
        const char* what;
        std::function<bool(CStatement&)> read; // true when it answered true or changed the value
        const char* condition;
    };
    const std::vector<ReadCase> reads = {
        {"BLOB from a CLOB column",
         [](CStatement& s) {
             SSimpleBuffer v = Bytes("kept");
             return s.GetBlob(2, v) || AsString(v) != "kept";
         },
         "buffer.m_dataType == lobType"},
        {"CLOB from a BLOB column",
         [](CStatement& s) {
             SWCharString v(u"kept");
             return s.GetClob(1, v) || v != SWCharString(u"kept");
         },
         "buffer.m_dataType == lobType"},
        {"CLOB from an integer column",
         [](CStatement& s) {
             SWCharString v(u"kept");
             return s.GetClob(3, v) || v != SWCharString(u"kept");
         },
         "buffer.m_dataType == lobType"},
        {"BLOB past the row",
         [](CStatement& s) {
             SSimpleBuffer v;
             return s.GetBlob(4, v);
         },
         "index < m_buffers.size()"},
        {"CLOB at column 0",
         [](CStatement& s) {
             SWCharString v;
             return s.GetClob(0, v);
         },
         "index < m_buffers.size()"},
        {"text from a CLOB column",
         [](CStatement& s) {
             SWCharString v(u"kept");
             return s.GetString(2, v) || v != SWCharString(u"kept");
         },
         "buffer.m_pData != NULL"},
    };
    for (const ReadCase& c : reads) {
        AssertCapture asserts;
        bool answered = true;
        EXPECT_NO_THROW(answered = c.read(*query)) << c.what;
        EXPECT_FALSE(answered) << c.what;
        EXPECT_TRUE(asserts.has(c.condition)) << c.what << "\n" << asserts.describe();
    }
    // The row written before is untouched; the second row's LOBs stayed empty.
    SSimpleBuffer blob;
    ASSERT_TRUE(query->GetBlob(1, blob));
    EXPECT_EQ(AsString(blob), "blob");
    ASSERT_TRUE(query->FetchNext());
    EXPECT_FALSE(query->GetBlob(1, blob));
    SWCharString clob;
    EXPECT_FALSE(query->GetClob(2, clob));
}

TEST_F(LargeObjects, AReturnedLocatorCannotBeWrittenAfterItsTransactionEnded) {
    // With auto-commit on, the insert commits and its locators no longer allow writing.
    CStatementRef insert = NewStatement();
    insert->Prepare(
        Wide("INSERT INTO " + table + " (ID, B, C) VALUES (1, EMPTY_BLOB(), NULL) RETURNING B INTO :1"));
    insert->PredefineRow(1);
    insert->BindParameter(1, CT_Blob, 0);
    insert->Execute();
    try {
        insert->SetBlob(1, Bytes("late"));
        ADD_FAILURE() << "a write through a locator of a committed transaction";
    } catch (const CDatabase::Error& e) {
        EXPECT_EQ(e.m_code, 22990) << Utf8(e.m_message);
    }
}

TEST_F(LargeObjects, LocatorsGoWithTheirRowAndTheirStatement) {
    REQUIRE_EMULATOR_CONTROL();
    const EmulatorControl* emulator = EmulatorControl::get();
    InsertLobs(1, "x", "y");
    const int locatorsBefore = emulator->LiveCount(OCI_DTYPE_LOB);
    const int allBefore = emulator->LiveCount(0);
    {
        CStatementRef query = NewStatement();
        query->ExecuteDirect(Wide("SELECT B, C FROM " + table));
        query->DefineColumns();
        EXPECT_EQ(emulator->LiveCount(OCI_DTYPE_LOB), locatorsBefore + 2);
        query->ExecuteDirect(Wide("SELECT B, C, B FROM " + table));
        query->DefineColumns();
        EXPECT_EQ(emulator->LiveCount(OCI_DTYPE_LOB), locatorsBefore + 3)
            << "the first row's locators are freed";
        ASSERT_TRUE(query->FetchNext());
        SSimpleBuffer blob;
        EXPECT_TRUE(query->GetBlob(3, blob));

        db->SetAutoCommit(false);
        query->Prepare(Wide("INSERT INTO " + table +
                            " (ID, B, C) VALUES (2, EMPTY_BLOB(), EMPTY_CLOB()) RETURNING B, C INTO :1, :2"));
        query->PredefineRow(2);
        query->BindParameter(1, CT_Blob, 0);
        query->BindParameter(2, CT_Clob, 0);
        query->BindParameter(2, CT_Clob, 0); // binding again replaces the locator
        EXPECT_EQ(emulator->LiveCount(OCI_DTYPE_LOB), locatorsBefore + 2);
        query->Execute();
        query->SetBlob(1, Bytes("z"));
        db->Commit();
    }
    EXPECT_EQ(emulator->LiveCount(OCI_DTYPE_LOB), locatorsBefore);
    EXPECT_EQ(emulator->LiveCount(0), allBefore);
}

} // namespace
