#include "InputRunner.h"

#include "Interrupt.h"
#include "Text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace dbsh {

namespace {

constexpr std::size_t kMostNestedScripts = 20;

// Closes the script file on every path out of runFile.
struct ScriptFile {
    std::FILE* file;
    ~ScriptFile() {
        if (file)
            std::fclose(file);
    }
};

} // namespace

InputRunner::InputRunner(Session& session) : m_session(session) {
    m_session.setRunner(this);
}

InputRunner::~InputRunner() {
    m_session.setRunner(nullptr);
}

bool InputRunner::stopAfterFailure(const LineSource& source) const {
    return m_session.settings().onErrorStop && !source.interactive();
}

int InputRunner::runUnits(std::vector<InputUnit>& units, LineSource& source) {
    int failures = 0;
    for (const InputUnit& unit : units) {
        if (!m_session.run(unit, source.where(unit.line))) {
            ++failures;
            if (stopAfterFailure(source) || m_stopped)
                m_stopped = true;
        }
        if (m_session.quitRequested() || m_stopped)
            break;
    }
    units.clear();
    return failures;
}

int InputRunner::run(LineSource& source, OpenEnd openEnd) {
    StatementSplitter splitter;
    std::vector<InputUnit> units;
    std::string typed; // the lines of the unit being typed, for the history
    int failures = 0;
    while (!m_session.quitRequested() && !m_stopped) {
        if (!source.interactive() && InterruptPending()) { // Ctrl-C stops a script run from the terminal
            TakeInterrupt();
            m_session.message("Interrupted: the rest of " + source.name() + " was not run.");
            m_stopped = true;
            ++failures;
            break;
        }
        std::string line;
        LineResult result = source.next(line, splitter.inStatement());
        if (result == LineResult::End)
            break;
        if (result == LineResult::Interrupted) {
            if (splitter.inStatement()) {
                source.remember(typed);
                splitter.discard();
            }
            typed.clear();
            continue;
        }
        typed += (typed.empty() ? "" : "\n") + line;
        splitter.addLine(line, units);
        if (!splitter.inStatement()) {
            source.remember(typed);
            typed.clear();
        }
        failures += runUnits(units, source);
        if (source.interactive()) {
            TakeInterrupt();   // a Ctrl-C that came while a statement ran has been answered by now
            m_stopped = false; // a script stopped by a failure returns to the prompt
        }
    }
    if (m_session.quitRequested() || m_stopped || !splitter.inStatement())
        return failures;
    switch (openEnd) {
    case OpenEnd::Run:
        splitter.finish(units);
        failures += runUnits(units, source);
        break;
    case OpenEnd::Drop:
        source.remember(typed);
        m_session.message("The unfinished statement was dropped (it was not run).");
        break;
    case OpenEnd::Fail:
        m_session.failIncomplete(source.name(), splitter.pendingLine());
        ++failures;
        if (stopAfterFailure(source))
            m_stopped = true;
        break;
    }
    return failures;
}

bool InputRunner::runFile(const std::string& written, bool relative) {
    namespace fs = std::filesystem;
    fs::path path(written);
    if (relative && path.is_relative() && !m_folders.empty())
        path = fs::path(m_folders.back()) / path;
    if (m_folders.size() >= kMostNestedScripts) {
        m_session.fail("scripts nested more than " + std::to_string(kMostNestedScripts) +
                       " deep: " + written + " was not run");
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        m_session.fail("cannot read the script " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        m_session.fail("cannot read the script " + path.string() + ": not a regular file");
        return false;
    }
    ScriptFile script{std::fopen(path.c_str(), "rb")};
    if (!script.file) {
        m_session.fail("cannot read the script " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    m_folders.push_back(path.parent_path().string());
    auto source = StreamSource(script.file, path.string());
    int failures = run(*source, OpenEnd::Fail);
    m_folders.pop_back();
    return failures == 0;
}

} // namespace dbsh
