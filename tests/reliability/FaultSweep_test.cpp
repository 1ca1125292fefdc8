// The fault sweep: the representative workload runs once to count its OCI calls, then once more
// for every call k with the emulator failing exactly call k, first with OCI_ERROR and ORA-03113
// (the server went away), then with OCI_INVALID_HANDLE. Each run must end in the error that the
// failed call's translation gives (or go on where the module does not examine that call), leave
// no handle or descriptor alive once the host has let go of its objects, and leave the database
// so that a fresh connection works and sees the row only when the commit went through.
#include "Workload.h"

#include "AssertCapture.h"
#include "ModuleFixtures.h"
#include "StatementTesting.h"

#include <oci.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace reliability;
using statement_testing::LoggedCall;
using statement_testing::ParseCallLog;

namespace {

// One pass of the sweep: the failure injected and what a translated failure must look like.
struct SweepPass {
    const char* name;
    int status;
    int oraCode;
    const char* errorType; // of an examined call's failure
    int code;
    const char* message; // empty: Oracle's text, which must name the number
};

const SweepPass kPasses[] = {
    {"OCI_ERROR with ORA-03113", OCI_ERROR, 3113, "BadDatabaseConnectionError", 3113, ""},
    {"OCI_INVALID_HANDLE", OCI_INVALID_HANDLE, 0, "Error", 0, "Programmer error. Check ASSERT log."},
};

// What the host must see when call k fails.
enum class Expected {
    Translated,       // the pass's error, out of the operation that made the call
    PlainOracleError, // a plain Error with Oracle's number (environment creation)
    ProgrammerError,  // plain Error "Programmer error. Check ASSERT log.", code 0
    UnreadableError,  // plain Error, code 0: the call keeps its error on the environment, not on the
                      // error handle that CheckError reads
    Completes,        // the module does not examine the result: the workload goes on
    TableExistsFalse, // the probe catches every error of the family and answers false
    Either,           // completes, or fails with an error of the family (see classify)
};

const char* ExpectedName(Expected e) {
    switch (e) {
    case Expected::Translated:
        return "the pass's translated error";
    case Expected::PlainOracleError:
        return "a plain Error with Oracle's number";
    case Expected::ProgrammerError:
        return "the programmer error";
    case Expected::UnreadableError:
        return "a plain Error with code 0";
    case Expected::Completes:
        return "completion";
    case Expected::TableExistsFalse:
        return "completion with TableExists false";
    case Expected::Either:
        return "completion or an error of the family";
    }
    return "?";
}

// The baseline run: its calls and the call index (1-based) at which each phase started.
struct Baseline {
    std::vector<LoggedCall> calls;
    std::map<Phase, std::size_t> phaseStart; // index of the phase's first call
    std::size_t createExecute = 0;           // the OCIStmtExecute of CREATE TABLE
    std::size_t commitCall = 0;              // the OCITransCommit

    Phase phaseOf(std::size_t k) const {
        Phase phase = Phase::Connect;
        for (const auto& [p, start] : phaseStart)
            if (start <= k)
                phase = p;
        return phase;
    }
};

Expected Classify(const Baseline& baseline, std::size_t k, const SweepPass& pass) {
    const LoggedCall& call = baseline.calls[k - 1];
    const std::string& name = call.name;
    if (name == "OCIHandleFree" || (name == "OCIDescriptorFree" && call["type"] == OCI_DTYPE_LOB))
        return Expected::Completes; // results not examined
    if (name == "OCIHandleAlloc" && call["type"] == OCI_HTYPE_ERROR)
        return Expected::ProgrammerError; // not examined: the log-on then meets a missing error handle
    const bool keepsErrorOnEnvironment =
        name == "OCIHandleAlloc" || name == "OCIDescriptorAlloc" || name == "OCIDescriptorFree";
    if (keepsErrorOnEnvironment && pass.status == OCI_ERROR)
        return baseline.phaseOf(k) == Phase::TableExists ? Expected::TableExistsFalse
                                                         : Expected::UnreadableError;
    if (name == "OCIEnvCreate")
        return pass.status == OCI_ERROR ? Expected::PlainOracleError : Expected::Completes;
    if (name == "OCIAttrGet" && call["attrtype"] == OCI_ATTR_PARAM_COUNT)
        return Expected::Either; // the column count only asserts; what follows depends on the server
    if (baseline.phaseOf(k) == Phase::TableExists)
        return Expected::TableExistsFalse;
    return Expected::Translated;
}

class FaultSweep : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_EMULATOR_CONTROL();
        emulator = EmulatorControl::get();
        emulator->ClearFailures();
        connect = TestTarget::current().connectIdentifier;
    }
    void TearDown() override {
        if (emulator)
            emulator->ClearFailures();
    }

    Baseline RunBaseline() {
        Baseline baseline;
        const std::string table = UniqueTableName("FS");
        std::size_t calls = 0;
        emulator->ClearCallLog();
        Outcome outcome = RunWorkload(connect, table, [&](Phase phase) {
            baseline.phaseStart[phase] = ParseCallLog(emulator->log()).size() + 1;
        });
        baseline.calls = ParseCallLog(emulator->log());
        calls = baseline.calls.size();
        EXPECT_FALSE(outcome.threw) << outcome.describe();
        EXPECT_TRUE(outcome.readBackMatched && outcome.catalogueMatched && outcome.tableExistsAnswer)
            << outcome.describe();
        for (std::size_t i = 0; i < calls; ++i) {
            const LoggedCall& call = baseline.calls[i];
            EXPECT_GE(call["rc"], 0) << "the baseline must not fail anywhere: " << call.line;
            if (call.name == "OCIStmtExecute" && baseline.createExecute == 0 &&
                i + 1 >= baseline.phaseStart[Phase::Ddl])
                baseline.createExecute = i + 1;
            if (call.name == "OCITransCommit")
                baseline.commitCall = i + 1;
        }
        EXPECT_GT(baseline.createExecute, 0u);
        EXPECT_GT(baseline.commitCall, 0u);
        Persisted persisted = InspectTable(connect, table);
        EXPECT_TRUE(persisted.tableExists && persisted.rows == 1 && persisted.rowMatches)
            << persisted.problem;
        DropWorkloadTable(connect, table);
        return baseline;
    }

    // Runs the workload with call k failing and checks the outcome, the handles and the data.
    void RunWithFailure(const Baseline& baseline, std::size_t k, const SweepPass& pass) {
        const LoggedCall& failing = baseline.calls[k - 1];
        SCOPED_TRACE(std::string(pass.name) + ", call " + std::to_string(k) + " of " +
                     std::to_string(baseline.calls.size()) + " in " + PhaseName(baseline.phaseOf(k)) + ": " +
                     failing.line);
        const Expected expected = Classify(baseline, k, pass);
        ++tally[expected];
        const int liveBefore = emulator->LiveCount(0);
        const int envsBefore = emulator->LiveCount(OCI_HTYPE_ENV);
        const std::string table = UniqueTableName("FS");

        AssertCapture asserts;
        emulator->ClearCallLog();
        ASSERT_EQ(emulator->InjectFailure("*", static_cast<unsigned>(k), pass.status, pass.oraCode), 0);
        Outcome outcome = RunWorkload(connect, table);
        emulator->ClearFailures();

        // The failure really hit the kth call, and that call was the one of the baseline.
        std::vector<LoggedCall> calls = ParseCallLog(emulator->log());
        ASSERT_GE(calls.size(), k);
        EXPECT_EQ(calls[k - 1].name, failing.name);
        EXPECT_EQ(calls[k - 1]["rc"], pass.status) << calls[k - 1].line;

        CheckOutcome(expected, pass, outcome, asserts);

        // Nothing stays alive but what the module could not free: an environment whose free failed.
        const bool envFreeFailed = failing.name == "OCIHandleFree" && failing["type"] == OCI_HTYPE_ENV;
        EXPECT_EQ(emulator->LiveCount(0), liveBefore + (envFreeFailed ? 1 : 0));
        EXPECT_EQ(emulator->LiveCount(OCI_HTYPE_ENV), envsBefore + (envFreeFailed ? 1 : 0));

        // A fresh connection works and sees exactly what was committed.
        Persisted persisted = InspectTable(connect, table);
        EXPECT_EQ(persisted.problem, "");
        // The table exists unless the workload stopped before its CREATE TABLE ran; the row exists
        // exactly when the host saw its commit succeed, and a failure before the commit stops it.
        const bool stoppedBeforeCreate = outcome.threw && k <= baseline.createExecute;
        EXPECT_EQ(persisted.tableExists, !stoppedBeforeCreate) << outcome.describe();
        if (outcome.threw && k <= baseline.commitCall) {
            EXPECT_FALSE(outcome.committed) << outcome.describe();
        }
        if (persisted.tableExists) {
            EXPECT_EQ(persisted.rows, outcome.committed ? 1 : 0) << outcome.describe();
            if (outcome.committed) {
                EXPECT_TRUE(persisted.rowMatches);
            }
        }
        DropWorkloadTable(connect, table);
        ++runs;
    }

    void CheckOutcome(Expected expected, const SweepPass& pass, const Outcome& outcome,
                      const AssertCapture& asserts) {
        SCOPED_TRACE(std::string("expected ") + ExpectedName(expected) + ", got " + outcome.describe());
        switch (expected) {
        case Expected::Translated:
            ASSERT_TRUE(outcome.threw);
            EXPECT_EQ(outcome.errorType, pass.errorType);
            EXPECT_EQ(outcome.code, pass.code);
            if (*pass.message) {
                EXPECT_EQ(outcome.message, pass.message);
            } else {
                EXPECT_NE(outcome.message.find("ORA-0" + std::to_string(pass.oraCode)), std::string::npos);
            }
            if (pass.status == OCI_INVALID_HANDLE) {
                EXPECT_TRUE(asserts.has("0", "Programmer error: OCI_INVALID_HANDLE")) << asserts.describe();
            }
            break;
        case Expected::PlainOracleError:
            ASSERT_TRUE(outcome.threw);
            EXPECT_EQ(outcome.errorType, "Error");
            EXPECT_EQ(outcome.code, pass.oraCode);
            EXPECT_EQ(outcome.failedIn, Phase::Connect);
            break;
        case Expected::UnreadableError:
            ASSERT_TRUE(outcome.threw);
            EXPECT_EQ(outcome.errorType, "Error");
            EXPECT_EQ(outcome.code, 0);
            break;
        case Expected::ProgrammerError:
            ASSERT_TRUE(outcome.threw);
            EXPECT_EQ(outcome.errorType, "Error");
            EXPECT_EQ(outcome.code, 0);
            EXPECT_EQ(outcome.message, "Programmer error. Check ASSERT log.");
            break;
        case Expected::Completes:
            EXPECT_FALSE(outcome.threw);
            EXPECT_TRUE(outcome.committed);
            EXPECT_TRUE(outcome.readBackMatched);
            break;
        case Expected::TableExistsFalse:
            EXPECT_FALSE(outcome.threw);
            EXPECT_FALSE(outcome.tableExistsAnswer);
            EXPECT_TRUE(outcome.committed);
            break;
        case Expected::Either:
            if (outcome.threw) {
                EXPECT_NE(outcome.errorType, "no database object");
            }
            EXPECT_FALSE(asserts.reports().empty()) << "a failed column count must be reported";
            break;
        }
    }

    const EmulatorControl* emulator = nullptr;
    SWCharString connect;
    int runs = 0;
    std::map<Expected, int> tally;
};

TEST_F(FaultSweep, EveryCallFailingEndsInItsErrorLeaksNothingAndLosesNothing) {
    const Baseline baseline = RunBaseline();
    ASSERT_FALSE(HasFailure()) << "the workload must pass cleanly before faults are injected";
    const std::size_t calls = baseline.calls.size();
    // Slow runners (valgrind) may sweep every nth call only: DBW_FAULT_SWEEP_STRIDE=n.
    const char* strideSetting = std::getenv("DBW_FAULT_SWEEP_STRIDE");
    const std::size_t stride = strideSetting && std::atoi(strideSetting) > 0 ? std::atoi(strideSetting) : 1;
    for (const SweepPass& pass : kPasses)
        for (std::size_t k = 1; k <= calls; k += stride) {
            RunWithFailure(baseline, k, pass);
            if (HasFatalFailure())
                return;
        }
    std::printf("fault sweep: %zu calls in the workload, %d faulty runs (%zu passes, every %zu. call)\n",
                calls, runs, sizeof kPasses / sizeof kPasses[0], stride);
    for (const auto& [expected, count] : tally)
        std::printf("  %4d runs expected %s\n", count, ExpectedName(expected));
    RecordProperty("calls", static_cast<int>(calls));
    RecordProperty("faultyRuns", runs);
}

} // namespace
