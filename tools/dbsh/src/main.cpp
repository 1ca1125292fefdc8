// dbsh: an SQL shell on the Oracle back-end module, and the module's first host.
#include "AssertionGate.h"
#include "Completion.h"
#include "InputRunner.h"
#include "Interrupt.h"
#include "LineSource.h"
#include "Options.h"
#include "Paths.h"
#include "Session.h"
#include "Startup.h"
#include "Text.h"

#include "Quillon400/Trace.h"

#include <cstdio>
#include <exception>

#include <unistd.h>

namespace {

using namespace dbsh;

// The names Tab offers, asked once per session (and again after \connect).
void offerCatalogueNames(Session& session) {
    CompletionCatalogue catalogue;
    catalogue.tables = [&session] {
        std::vector<std::string> names;
        RunReportingErrors([&] {
            SIArray<SWCharString> tables;
            session.database().GetTables(Wide("%"), tables);
            for (std::size_t i = 0; i < tables.GetSize(); ++i)
                names.push_back(Utf8(tables[i]));
        });
        return names;
    };
    catalogue.columns = [&session] {
        std::vector<std::string> names;
        RunReportingErrors([&] {
            SIArray<SWCharString> tables;
            session.database().GetTables(Wide("%"), tables);
            for (std::size_t i = 0; i < tables.GetSize(); ++i) {
                CDatabase::ColumnMap columns;
                session.database().GetColumns(tables[i], SWCharString(), columns);
                for (const auto& column : columns)
                    names.push_back(Utf8(column.first.str()));
            }
        });
        return names;
    };
    SetCompletionCatalogue(std::move(catalogue));
}

// Runs the -f and -c inputs in order; answers the number of failures.
int runScripts(const Options& options, InputRunner& runner, Session& session) {
    int failures = 0;
    int textNumber = 0;
    for (const ScriptInput& script : options.scripts) {
        if (session.quitRequested() || runner.stopped())
            break;
        if (script.kind == ScriptInput::Text) {
            auto input = TextSource(script.value, "-c #" + std::to_string(++textNumber));
            failures += runner.run(*input, InputRunner::OpenEnd::Run);
            continue;
        }
        if (!runner.runFile(script.value, false)) { // reported there; @@ in it looks beside it
            ++failures;
            if (options.stopOnError)
                break;
        }
    }
    return failures;
}

int runShell(const Options& options) {
    UseUtf8Locale();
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
    settings.format = options.csv    ? OutputFormat::Csv
                      : options.json ? OutputFormat::Json
                                     : OutputFormat::Table;
    settings.trace = options.trace;
    settings.liveRowCounter = isatty(STDERR_FILENO);
    settings.onErrorStop = options.stopOnError;
    int failures = 0;
    std::optional<int> status;
    {
        Session session(connection, settings, stdout, stderr);
        InputRunner runner(session);
        if (interactive) {
            std::string history;
            try {
                history = DataDirectory() + "/history";
            } catch (const StartupError&) {
                // no data folder: no history, the shell works all the same
            }
            CatchInterrupts();
            offerCatalogueNames(session);
            std::fprintf(stderr, "Type \\help for the commands, \\quit to leave.\n");
            auto terminal = TerminalSource(history);
            runner.run(*terminal);
        } else if (options.scripts.empty()) {
            auto input = StreamSource(stdin, "stdin");
            failures += runner.run(*input);
        } else {
            failures += runScripts(options, runner, session);
        }
        if (!session.closeTransaction())
            ++failures;
        status = session.exitStatus();
        session.attempt([&] { connection.database->Disconnect(); });
    }
    connection.database.reset();
    connection.generator.reset();
    std::fflush(stdout);
    if (status)
        return *status;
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
