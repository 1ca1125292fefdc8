// dbsh: an SQL shell on the Oracle back-end module, and the module's first host.
#include "AssertionGate.h"
#include "LineSource.h"
#include "Options.h"
#include "Paths.h"
#include "Session.h"
#include "Startup.h"
#include "StatementSplitter.h"

#include "Quillon400/Trace.h"

#include <cstdio>
#include <exception>

#include <unistd.h>

namespace {

using namespace dbsh;

// Runs every unit of one input; answers the number that failed. Stops early on \quit, and on a
// failure when stopOnError.
int runInput(Session& session, LineSource& source, bool stopOnError, bool& stopped) {
    StatementSplitter splitter;
    std::vector<InputUnit> units;
    int failures = 0;
    auto runUnits = [&] {
        for (const InputUnit& unit : units) {
            if (!session.run(unit, source.where(unit.line))) {
                ++failures;
                if (stopOnError)
                    stopped = true;
            }
            if (session.quitRequested())
                stopped = true;
            if (stopped)
                break;
        }
        units.clear();
    };
    std::string line;
    while (!stopped && source.next(line, splitter.inStatement())) {
        splitter.addLine(line, units);
        runUnits();
    }
    if (!stopped) {
        splitter.finish(units);
        runUnits();
    }
    return failures;
}

int runShell(const Options& options) {
    AssertionGate::install();
    if (options.trace) { // from the start: loading, the demo database and the log-on are traced too
        SetTraceEnabled(true);
        AssertionGate::instance().setShowProbes(true);
    }
    Connection connection;
    try {
        connection = Start(options, stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dbsh: %s\n", e.what());
        return 2;
    }

    bool interactive = options.scripts.empty() && isatty(STDIN_FILENO);
    SessionSettings settings;
    settings.format = options.csv ? OutputFormat::Csv : OutputFormat::Table;
    settings.trace = options.trace;
    settings.liveRowCounter = isatty(STDERR_FILENO);
    Session session(*connection.database, *connection.generator, settings, stdout, stderr);

    int failures = 0;
    bool stopped = false;
    if (interactive) {
        std::string history;
        try {
            history = DataDirectory() + "/history";
        } catch (const StartupError&) {
            // no data folder: no history, the shell works all the same
        }
        std::fprintf(stderr, "Type \\help for the commands, \\quit to leave.\n");
        auto terminal = TerminalSource(history);
        runInput(session, *terminal, false, stopped);
    } else if (options.scripts.empty()) {
        auto input = StreamSource(stdin, "stdin");
        failures += runInput(session, *input, options.stopOnError, stopped);
    } else {
        int textNumber = 0;
        for (const ScriptInput& script : options.scripts) {
            if (stopped)
                break;
            if (script.kind == ScriptInput::Text) {
                auto input = TextSource(script.value, "-c #" + std::to_string(++textNumber));
                failures += runInput(session, *input, options.stopOnError, stopped);
                continue;
            }
            std::FILE* file = std::fopen(script.value.c_str(), "rb");
            if (!file) {
                std::fprintf(stderr, "ERROR: cannot read the script %s\n", script.value.c_str());
                ++failures;
                stopped = options.stopOnError;
                continue;
            }
            auto input = StreamSource(file, script.value);
            failures += runInput(session, *input, options.stopOnError, stopped);
            std::fclose(file);
        }
    }

    session.attempt([&] { connection.database->Disconnect(); });
    connection.database.reset();
    connection.generator.reset();
    std::fflush(stdout);
    return failures > 0 && !interactive ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    dbsh::Options options;
    try {
        options = dbsh::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const dbsh::OptionError& e) {
        std::fprintf(stderr, "dbsh: %s\n\n%s", e.what(), dbsh::UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(dbsh::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(dbsh::VersionText().c_str(), stdout);
        return 0;
    }
    return runShell(options);
}
