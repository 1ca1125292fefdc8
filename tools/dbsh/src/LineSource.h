// LineSource: where the shell's input lines come from: the terminal, with line editing and a
// history kept in the data folder (libedit); a script on a stream (standard input or -f FILE);
// or the text of a -c option.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace dbsh {

class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line without its line end; false at the end of the input. continuation tells
    // an interactive source to show the prompt of a statement that goes on.
    virtual bool next(std::string& line, bool continuation) = 0;
    // How an error is located for the user: "" for the terminal, else "<name> line <n>".
    virtual std::string where(int line) const = 0;
};

// historyFile may be empty (no history kept).
std::unique_ptr<LineSource> TerminalSource(const std::string& historyFile);
// The stream is read, not closed; name is how error messages call it ("stdin", a file name).
std::unique_ptr<LineSource> StreamSource(std::FILE* stream, const std::string& name);
std::unique_ptr<LineSource> TextSource(const std::string& text, const std::string& name);

// Lines that look as if they carry a password are kept out of the history.
bool MayHoldSecret(const std::string& line);

} // namespace dbsh
