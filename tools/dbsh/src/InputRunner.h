// InputRunner: runs inputs on a session: the lines of a source are split into units and run one
// by one. It decides what the end of an input means for a statement left open (the terminal
// drops it with a message; a script reports it as an error and does not run it; the text of -c
// runs it, its final ";" being optional), stops a script at its first failure when asked, and
// runs the scripts that @FILE, @@FILE and \i name, nested, each located by its own name.
#pragma once

#include "LineSource.h"
#include "Session.h"

#include <string>
#include <vector>

namespace dbsh {

class InputRunner {
public:
    explicit InputRunner(Session& session);
    ~InputRunner();
    InputRunner(const InputRunner&) = delete;
    InputRunner& operator=(const InputRunner&) = delete;

    enum class OpenEnd { Drop, Fail, Run };

    // Runs the source to its end (or until the session is to quit, or a failure stops it);
    // answers the number of units that failed.
    int run(LineSource& source, OpenEnd openEnd);
    int run(LineSource& source) { return run(source, source.interactive() ? OpenEnd::Drop : OpenEnd::Fail); }
    // A script file: relative to the folder of the script being run when relative (@@, \ir),
    // else to the working folder. False when it could not be read or something in it failed.
    bool runFile(const std::string& path, bool relative);

    // True when a failure stopped the input (ON_ERROR_STOP), so that its callers stop too.
    bool stopped() const { return m_stopped; }

private:
    int runUnits(std::vector<InputUnit>& units, LineSource& source);
    bool stopAfterFailure(const LineSource& source) const;

    Session& m_session;
    std::vector<std::string> m_folders; // of the scripts being run, innermost last
    bool m_stopped = false;
};

} // namespace dbsh
