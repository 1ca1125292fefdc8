// Commands: the backslash commands of the shell (\tables, \d, \columns, \indexes, \set, \i,
// \o, \format, \connect, \blob, \clob, \gen, \quit and the rest that \help lists). Each reads
// its words from the line and reports failures through the session.
#pragma once

#include <string>
#include <vector>

namespace dbsh {

class Session;

// line: the whole command line, starting with "\".
void RunCommand(Session& session, const std::string& line);

std::string HelpText();
// The commands' names with their backslash, sorted.
std::vector<std::string> CommandNames();

} // namespace dbsh
