// Commands: the backslash commands of the shell (\tables, \columns, \indexes, \exists,
// \version, \user, \autocommit, \commit, \rollback, \timing, \trace, \blob, \clob, \gen,
// \help, \quit). Each reads its words from the line and reports failures through the session.
#pragma once

#include <string>

namespace dbsh {

class Session;

// line: the whole command line, starting with "\".
void RunCommand(Session& session, const std::string& line);

std::string HelpText();

} // namespace dbsh
