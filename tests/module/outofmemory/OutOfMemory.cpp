// Getters, setters and the initialisation when memory runs out: a getter that converts or
// allocates answers false and leaves the caller's value as it was; a setter, and the LOB
// getters and setters, throw the module's "Out of memory error!" (code 0), never std::bad_alloc;
// a failed initialisation whose error cannot be allocated still answers an error.
#include "FailingAllocator.h"
#include "StatementTesting.h"

#include <memory>
#include <new>
#include <string>

using namespace statement_testing;
using failing_allocator::NoMemory;

namespace {

// Whether allocations go through the replacement at all: a memory checker (valgrind) puts its
// own operator new in its place.
bool AllocatorReplaced() {
    NoMemory noMemory;
    try {
        // A call of the function itself, which the compiler may not leave out as it may a
        // new-expression.
        ::operator delete(::operator new(sizeof(int)));
        return false;
    } catch (const std::bad_alloc&) {
        return true;
    }
}

#define REQUIRE_FAILING_ALLOCATOR()                                                                          \
    do {                                                                                                     \
        if (!AllocatorReplaced())                                                                            \
            GTEST_SKIP() << "operator new is not this executable's (a memory checker replaced it)";          \
    } while (0)

class OutOfMemory : public StatementTest {
protected:
    void SetUp() override {
        REQUIRE_FAILING_ALLOCATOR();
        StatementTest::SetUp();
    }
};

// Runs operation with every allocation failing; answers what it threw, if anything.
template <class Operation> std::string ThrownWithoutMemory(Operation operation) {
    try {
        NoMemory noMemory;
        operation();
    } catch (const CDatabase::Error& e) {
        return "CDatabase::Error " + std::to_string(e.m_code) + " " + Utf8(e.m_message);
    } catch (const std::bad_alloc&) {
        return "std::bad_alloc";
    }
    return "nothing";
}

const std::string OutOfMemoryError = "CDatabase::Error 0 Out of memory error!";

TEST_F(OutOfMemory, GettersThatConvertAnswerFalseAndKeepTheValue) {
    const std::string text(100, 'x');
    const std::string table = CreateTable("OOMGET", "S VARCHAR2(200), T VARCHAR2(40)");
    Run("INSERT INTO " + table + " (S, T) VALUES ('" + text + "', '2007 03 04 05 06 07 008')");
    CStatementRef query = Query("SELECT S, T FROM " + table);
    ASSERT_TRUE(query->FetchNext());

    SWCharString wide(u"kept");
    SAsciiString narrow("kept");
    const SDateTime sentinel(1999, 9, 9, 9, 9, 9, 9, STimeZone::TZ_UTC());
    SDateTime date = sentinel;
    bool wideAnswer = true, narrowAnswer = true, dateAnswer = true;
    EXPECT_EQ(ThrownWithoutMemory([&] { wideAnswer = query->GetString(1, wide); }), "nothing");
    EXPECT_EQ(ThrownWithoutMemory([&] { narrowAnswer = query->GetString(1, narrow); }), "nothing");
    EXPECT_EQ(ThrownWithoutMemory([&] { dateAnswer = query->GetDateTime(2, date); }), "nothing");
    EXPECT_FALSE(wideAnswer);
    EXPECT_FALSE(narrowAnswer);
    EXPECT_FALSE(dateAnswer);
    EXPECT_EQ(Utf8(wide), "kept");
    EXPECT_EQ(narrow.str(), "kept");
    EXPECT_TRUE(date == sentinel);

    // With memory back, the same getters read the row.
    EXPECT_TRUE(query->GetString(1, wide));
    EXPECT_EQ(Utf8(wide), text);
    EXPECT_TRUE(query->GetDateTime(2, date));
}

TEST_F(OutOfMemory, TheConversionOfAClobIsTheModulesError) {
    const std::string text(300, 'c');
    const std::string table = CreateTable("OOMCLOB", "C CLOB");
    Run("INSERT INTO " + table + " (C) VALUES ('" + text + "')");
    CStatementRef query = Query("SELECT C FROM " + table);
    ASSERT_TRUE(query->FetchNext());
    SWCharString value(u"kept");
    // The last allocation of a read is the conversion to wide text.
    failing_allocator::ResetCount();
    ASSERT_TRUE(query->GetClob(1, value));
    const std::size_t allocations = failing_allocator::Count();
    ASSERT_GT(allocations, 0u);
    value = u"kept";
    std::string thrown;
    try {
        failing_allocator::FailAt(allocations, false);
        query->GetClob(1, value);
        thrown = "nothing";
    } catch (const CDatabase::Error& e) {
        thrown = "CDatabase::Error " + std::to_string(e.m_code) + " " + Utf8(e.m_message);
    } catch (const std::bad_alloc&) {
        thrown = "std::bad_alloc";
    }
    failing_allocator::Stop();
    EXPECT_EQ(thrown, OutOfMemoryError);
    EXPECT_EQ(Utf8(value), "kept");
    EXPECT_TRUE(query->GetClob(1, value));
    EXPECT_EQ(Utf8(value), text);
}

TEST_F(OutOfMemory, SettersThatConvertThrowTheModulesErrorAndStoreNothing) {
    const std::string table = CreateTable("OOMSET", "ID NUMBER(5), S VARCHAR2(100), T VARCHAR2(40), C CLOB");
    CStatementRef insert = NewStatement();
    insert->Prepare(Wide("INSERT INTO " + table +
                         " (ID, S, T, C) VALUES (:1, :2, :3, EMPTY_CLOB()) "
                         "RETURNING C INTO :4"));
    insert->PredefineRow(4);
    insert->BindParameter(1, CT_Integer, 0);
    insert->BindParameter(2, CT_String, 100);
    insert->BindParameter(3, CT_String, 40);
    insert->BindParameter(4, CT_Clob, 0);
    insert->SetNumber(1, 1, false);
    insert->SetString(2, Wide("before"), false);
    insert->SetString(3, Wide("before"), false);

    // Each call runs out of memory at its first allocation; between them memory is back, and
    // the setters set again what they had.
    const SWCharString longText(std::u16string(80, u'w'));
    EXPECT_EQ(ThrownWithoutMemory([&] { insert->SetString(2, longText, false); }), OutOfMemoryError);
    insert->SetString(2, Wide("before"), false);
    const SDateTime when(2007, 3, 4, 5, 6, 7, 8, STimeZone::TZ_UTC());
    EXPECT_EQ(ThrownWithoutMemory([&] { insert->SetDateTime(3, when, false); }), OutOfMemoryError);
    insert->SetString(3, Wide("before"), false);
    insert->Execute();
    EXPECT_EQ(ThrownWithoutMemory([&] { insert->SetClob(4, longText); }), OutOfMemoryError);
    db->Commit();

    CStatementRef query = Query("SELECT S, T, C FROM " + table);
    ASSERT_TRUE(query->FetchNext());
    SWCharString s, t, c(u"none");
    EXPECT_TRUE(query->GetString(1, s));
    EXPECT_TRUE(query->GetString(2, t));
    EXPECT_FALSE(query->GetClob(3, c)) << "nothing was written into the CLOB";
    EXPECT_EQ(Utf8(s), "before");
    EXPECT_EQ(Utf8(t), "before");
}

TEST(OutOfMemoryInitialisation, AFailedInitialisationWithoutMemoryStillAnswersAnError) {
    REQUIRE_FAILING_ALLOCATOR();
    const ModuleExports& module = ModuleHost::instance().exports();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        CDatabase::Error* raw = nullptr;
        {
            NoMemory noMemory;
            raw = module.InitializeDBEnvironment(false);
        }
        std::unique_ptr<CDatabase::Error> error(raw);
        ASSERT_TRUE(error) << "running out of memory was answered as success";
        EXPECT_EQ(Utf8(error->m_message), "Out of memory error!");
        EXPECT_EQ(error->m_code, 0);
        // With memory back, initialising succeeds and a connection works.
        std::unique_ptr<CDatabase::Error> again(module.InitializeDBEnvironment(false));
        EXPECT_FALSE(again) << Utf8(again->m_message);
        DatabasePtr db = ConnectedDatabase();
        EXPECT_NO_THROW(db->Commit());
    }
}

} // namespace
