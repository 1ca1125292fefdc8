// How OCI return codes reach the host: every Oracle error number that has a type of its own,
// the numbers around them, OCI_INVALID_HANDLE and statuses the module does not expect (injected
// with the emulator's control interface into a commit), a session ended by the server, errors of
// real SQL, and the trace lines of the translation and of a failed log-off.
#include "AssertCapture.h"
#include "ModuleFixtures.h"
#include "StatementTesting.h"
#include "TraceCapture.h"

#include "Quillon400/Assert.h"

#include <gtest/gtest.h>

#include <oci.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using statement_testing::LoggedCall;
using statement_testing::LoggedCallsOf;

namespace {

enum class Kind { None, Plain, DuplicateIndexKey, Deadlock, DatabaseDriver, BadDatabaseConnection };

const char* Name(Kind kind) {
    switch (kind) {
    case Kind::None:
        return "no error";
    case Kind::Plain:
        return "CDatabase::Error";
    case Kind::DuplicateIndexKey:
        return "CDatabase::DuplicateIndexKeyError";
    case Kind::Deadlock:
        return "CDatabase::DeadlockError";
    case Kind::DatabaseDriver:
        return "CDatabase::DatabaseDriverError";
    case Kind::BadDatabaseConnection:
        return "CDatabase::BadDatabaseConnectionError";
    }
    return "?";
}

struct Caught {
    Kind kind = Kind::None;
    std::string message;
    int code = -1;
    bool caughtAsBase = false; // a handler for the base type caught it too
};

// Runs action and tells which member of the family it threw, by the most derived handler that
// catches it; then throws it again to check that a base handler catches it as well.
Caught Catch(const std::function<void()>& action) {
    Caught caught;
    auto note = [&](Kind kind, const CDatabase::Error& e) {
        caught.kind = kind;
        caught.message = Utf8(e.m_message);
        caught.code = e.m_code;
    };
    try {
        try {
            action();
            return caught;
        } catch (const CDatabase::DuplicateIndexKeyError& e) {
            note(Kind::DuplicateIndexKey, e);
            throw;
        } catch (const CDatabase::DeadlockError& e) {
            note(Kind::Deadlock, e);
            throw;
        } catch (const CDatabase::DatabaseDriverError& e) {
            note(Kind::DatabaseDriver, e);
            throw;
        } catch (const CDatabase::BadDatabaseConnectionError& e) {
            note(Kind::BadDatabaseConnection, e);
            throw;
        } catch (const CDatabase::Error& e) {
            note(Kind::Plain, e);
            throw;
        }
    } catch (const CDatabase::Error& e) {
        caught.caughtAsBase = Utf8(e.m_message) == caught.message && e.m_code == caught.code;
    }
    return caught;
}

class ErrorTranslation : public ::testing::Test {
protected:
    void SetUp() override {
        emulator = EmulatorControl::get();
        db = ConnectedDatabase();
        if (emulator)
            emulator->ClearFailures();
    }
    void TearDown() override {
        if (emulator)
            emulator->ClearFailures();
    }

    // Makes the next commit answer status (recording oraCode for OCI_ERROR) and commits with
    // auto-commit off, so that a failed commit shows in GetAutoCommit too.
    Caught CommitWith(int status, int oraCode) {
        EXPECT_EQ(emulator->InjectFailure("OCITransCommit", 1, status, oraCode), 0);
        db->SetAutoCommit(false);
        return Catch([&] { db->Commit(); });
    }

    const EmulatorControl* emulator = nullptr;
    DatabasePtr db;
};

TEST_F(ErrorTranslation, EveryOracleNumberBecomesItsType) {
    REQUIRE_EMULATOR_CONTROL();
    struct Case {
        int oraCode;
        Kind kind;
    };
    const Case cases[] = {
        {1, Kind::DuplicateIndexKey},
        {60, Kind::Deadlock},
        {600, Kind::DatabaseDriver},
        {28, Kind::BadDatabaseConnection},
        {31, Kind::BadDatabaseConnection},
        {1012, Kind::BadDatabaseConnection},
        {1034, Kind::BadDatabaseConnection},
        {3113, Kind::BadDatabaseConnection},
        {3114, Kind::BadDatabaseConnection},
        // Their neighbours and other numbers are plain errors.
        {2, Kind::Plain},
        {27, Kind::Plain},
        {29, Kind::Plain},
        {59, Kind::Plain},
        {61, Kind::Plain},
        {601, Kind::Plain},
        {942, Kind::Plain},
        {1013, Kind::Plain},
        {1017, Kind::Plain},
        {3112, Kind::Plain},
        {3115, Kind::Plain},
        {12154, Kind::Plain},
    };
    for (const Case& c : cases) {
        TraceCapture trace;
        const Caught caught = CommitWith(OCI_ERROR, c.oraCode);
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "ORA-%05d", c.oraCode);
        EXPECT_EQ(Name(caught.kind), std::string(Name(c.kind))) << "ORA-" << c.oraCode;
        EXPECT_EQ(caught.code, c.oraCode);
        EXPECT_EQ(caught.message.rfind(prefix, 0), 0u) << "Oracle's text as it comes: " << caught.message;
        EXPECT_TRUE(caught.caughtAsBase) << "a CDatabase::Error handler catches ORA-" << c.oraCode;
        EXPECT_FALSE(db->GetAutoCommit()) << "a failed commit leaves auto-commit off";
        EXPECT_TRUE(trace.has("Oracle error found:  ErrorMessage(" + caught.message + "), ErrorCode(" +
                              std::to_string(c.oraCode) + ")"))
            << trace.describe();
    }
}

TEST_F(ErrorTranslation, TheErrorRecordIsReadFromTheErrorHandle) {
    REQUIRE_EMULATOR_CONTROL();
    emulator->ClearCallLog();
    CommitWith(OCI_ERROR, 60);
    const std::vector<LoggedCall> reads = LoggedCallsOf("OCIErrorGet");
    ASSERT_EQ(reads.size(), 1u) << emulator->log();
    EXPECT_EQ(reads[0]["recordno"], 1) << reads[0].line;
    EXPECT_EQ(reads[0]["bufsiz"], 512) << reads[0].line;
    EXPECT_EQ(reads[0]["type"], OCI_HTYPE_ERROR) << reads[0].line;
}

TEST_F(ErrorTranslation, SuccessWithInfoNeitherThrowsNorTraces) {
    REQUIRE_EMULATOR_CONTROL();
    TraceCapture trace;
    const Caught caught = CommitWith(OCI_SUCCESS_WITH_INFO, 0);
    EXPECT_EQ(Name(caught.kind), std::string(Name(Kind::None))) << caught.message;
    EXPECT_TRUE(db->GetAutoCommit()) << "the commit went through";
    EXPECT_FALSE(trace.hasPart("Oracle error found")) << trace.describe();
}

TEST_F(ErrorTranslation, UnexpectedStatusesArePlainProgrammerErrors) {
    REQUIRE_EMULATOR_CONTROL();
    struct Case {
        int status;
        const char* assertMessage;
    };
    const Case cases[] = {
        {OCI_INVALID_HANDLE, "Programmer error: OCI_INVALID_HANDLE"},
        {OCI_NEED_DATA, "Programmer error: Unknown Oracle error code: 99"},
        {OCI_NO_DATA, "Programmer error: Unknown Oracle error code: 100"},
        {OCI_STILL_EXECUTING, "Programmer error: Unknown Oracle error code: -3123"},
        {OCI_CONTINUE, "Programmer error: Unknown Oracle error code: -24200"},
        {2, "Programmer error: Unknown Oracle error code: 2"},
        {-3, "Programmer error: Unknown Oracle error code: -3"},
    };
    for (const Case& c : cases) {
        AssertCapture asserts;
        const Caught caught = CommitWith(c.status, 0);
        EXPECT_EQ(Name(caught.kind), std::string(Name(Kind::Plain))) << "status " << c.status;
        EXPECT_EQ(caught.message, "Programmer error. Check ASSERT log.") << "status " << c.status;
        EXPECT_EQ(caught.code, 0) << "status " << c.status;
        ASSERT_EQ(asserts.reports().size(), 1u) << "status " << c.status << "\n" << asserts.describe();
        EXPECT_EQ(asserts.reports()[0].condition, "0");
        EXPECT_EQ(asserts.reports()[0].message, c.assertMessage);
        EXPECT_FALSE(db->GetAutoCommit());
    }
}

TEST_F(ErrorTranslation, WithAssertionsOffTheErrorIsStillThrown) {
    REQUIRE_EMULATOR_CONTROL();
    AssertCapture asserts;
    SetAssertEnabled(false);
    const Caught invalid = CommitWith(OCI_INVALID_HANDLE, 0);
    const Caught unknown = CommitWith(OCI_NO_DATA, 0);
    SetAssertEnabled(true);
    EXPECT_EQ(invalid.message, "Programmer error. Check ASSERT log.");
    EXPECT_EQ(unknown.message, "Programmer error. Check ASSERT log.");
    EXPECT_TRUE(asserts.reports().empty()) << asserts.describe();
}

TEST_F(ErrorTranslation, ASessionEndedByTheServerIsABadConnection) {
    REQUIRE_EMULATOR_CONTROL();
    emulator->EndAllSessions();
    const Caught first = Catch([&] { db->Commit(); });
    const Caught second = Catch([&] { db->Rollback(); });
    EXPECT_EQ(Name(first.kind), std::string(Name(Kind::BadDatabaseConnection))) << first.message;
    EXPECT_EQ(first.code, 3113);
    EXPECT_EQ(Name(second.kind), std::string(Name(Kind::BadDatabaseConnection))) << second.message;
    EXPECT_EQ(second.code, 3114);

    // The handles of the lost session are freed whatever the log-off answers.
    const Caught logoff = Catch([&] { db->Disconnect(); });
    if (logoff.kind != Kind::None) {
        EXPECT_EQ(Name(logoff.kind), std::string(Name(Kind::BadDatabaseConnection))) << logoff.message;
    }
    EXPECT_EQ(emulator->LiveCount(0), 0);

    // And the object logs on again.
    db->Connect(0, TestTarget::current().connectIdentifier, TestTarget::current().user,
                TestTarget::current().password, 0);
    EXPECT_NO_THROW(db->Commit());
}

TEST_F(ErrorTranslation, AFailedLogOffIsThrownAfterEveryHandleIsFreed) {
    REQUIRE_EMULATOR_CONTROL();
    ASSERT_EQ(emulator->InjectFailure("OCILogoff", 1, OCI_ERROR, 60), 0);
    const Caught caught = Catch([&] { db->Disconnect(); });
    EXPECT_EQ(Name(caught.kind), std::string(Name(Kind::Deadlock))) << "the type survives the clean-up";
    EXPECT_EQ(caught.code, 60);
    EXPECT_EQ(emulator->LiveCount(0), 0);
    EXPECT_NO_THROW(db->Disconnect()) << "nothing is left to free";
}

TEST_F(ErrorTranslation, AFailedLogOffInTheDestructorIsTraced) {
    REQUIRE_EMULATOR_CONTROL();
    ASSERT_EQ(emulator->InjectFailure("OCILogoff", 1, OCI_ERROR, 3113), 0);
    TraceCapture trace;
    EXPECT_NO_THROW(db.reset());
    EXPECT_EQ(emulator->LiveCount(0), 0);
    bool found = false;
    for (const std::string& line : trace.lines()) {
        const std::string start = "Error occurred while closing connection: ORA-03113";
        const std::string end = ", 3113";
        if (line.rfind(start, 0) == 0 && line.size() >= end.size() &&
            line.compare(line.size() - end.size(), end.size(), end) == 0)
            found = true;
    }
    EXPECT_TRUE(found) << trace.describe();
}

TEST_F(ErrorTranslation, ConnectGivesUpALostSessionAndLogsOnAgain) {
    REQUIRE_EMULATOR_CONTROL();
    emulator->EndAllSessions();
    ASSERT_EQ(emulator->InjectFailure("OCILogoff", 1, OCI_ERROR, 3114), 0);
    TraceCapture trace;
    EXPECT_NO_THROW(db->Connect(0, TestTarget::current().connectIdentifier, TestTarget::current().user,
                                TestTarget::current().password, 0));
    EXPECT_NO_THROW(db->Commit());
    EXPECT_TRUE(trace.hasPart("Error occurred while closing connection: ORA-03114")) << trace.describe();
    EXPECT_EQ(emulator->LiveCount(OCI_HTYPE_ENV), 1);
}

TEST_F(ErrorTranslation, AFailedEnvironmentIsAPlainErrorWithOraclesNumber) {
    REQUIRE_EMULATOR_CONTROL();
    DatabasePtr fresh = NewDatabase();
    // 1034 would be a lost connection through CheckError; the environment's error is not translated.
    ASSERT_EQ(emulator->InjectFailure("OCIEnvCreate", 1, OCI_ERROR, 1034), 0);
    emulator->ClearCallLog();
    const Caught caught = Catch([&] {
        fresh->Connect(0, TestTarget::current().connectIdentifier, TestTarget::current().user,
                       TestTarget::current().password, 0);
    });
    EXPECT_EQ(Name(caught.kind), std::string(Name(Kind::Plain))) << caught.message;
    EXPECT_EQ(caught.code, 1034);
    EXPECT_EQ(caught.message.rfind("ORA-01034", 0), 0u) << caught.message;
    const std::vector<LoggedCall> reads = LoggedCallsOf("OCIErrorGet");
    ASSERT_EQ(reads.size(), 1u) << emulator->log();
    EXPECT_EQ(reads[0]["type"], OCI_HTYPE_ENV) << reads[0].line;
    EXPECT_TRUE(LoggedCallsOf("OCILogon").empty()) << emulator->log();
}

// Errors of the server met by real SQL, also on a real Oracle.
class SqlErrors : public statement_testing::StatementTest {};

TEST_F(SqlErrors, AUniqueViolationIsADuplicateIndexKey) {
    const std::string table = CreateTable("DUP", "ID NUMBER(10) PRIMARY KEY");
    Run("INSERT INTO " + table + " (ID) VALUES (1)");
    const Caught caught = Catch([&] { Run("INSERT INTO " + table + " (ID) VALUES (1)"); });
    EXPECT_EQ(Name(caught.kind), std::string(Name(Kind::DuplicateIndexKey))) << caught.message;
    EXPECT_EQ(caught.code, 1);
    EXPECT_EQ(caught.message.rfind("ORA-00001", 0), 0u) << caught.message;
    EXPECT_TRUE(caught.caughtAsBase);
}

TEST_F(SqlErrors, AMissingTableIsAPlainError) {
    const Caught caught = Catch([&] { Run("SELECT * FROM " + UniqueTableName("MISSING")); });
    EXPECT_EQ(Name(caught.kind), std::string(Name(Kind::Plain))) << caught.message;
    EXPECT_EQ(caught.code, 942);
    EXPECT_EQ(caught.message.rfind("ORA-00942", 0), 0u) << caught.message;
}

} // namespace
