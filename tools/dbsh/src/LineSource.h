// LineSource: where the shell's input lines come from: the terminal, with line editing and a
// history kept in the data folder (libedit); a script on a stream (standard input, -f FILE,
// @FILE); or the text of a -c option.
#pragma once

#include <cstdio>
#include <deque>
#include <memory>
#include <string>

namespace dbsh {

enum class LineResult { Line, End, Interrupted };

class LineSource {
public:
    virtual ~LineSource() = default;
    // The next line without its line end. continuation tells an interactive source to show the
    // prompt of a statement that goes on. Interrupted: Ctrl-C at the terminal (the line typed so
    // far is dropped).
    virtual LineResult next(std::string& line, bool continuation) = 0;
    // How an error is located for the user: "" for the terminal, else "<name> line <n>".
    virtual std::string where(int line) const = 0;
    virtual std::string name() const = 0;
    virtual bool interactive() const { return false; }
    // One finished unit of input as it was typed (a statement of several lines is one entry),
    // for the history of an interactive source.
    virtual void remember(const std::string&) {}
};

// historyFile may be empty (no history kept).
std::unique_ptr<LineSource> TerminalSource(const std::string& historyFile);
// The stream is read, not closed; name is how error messages call it ("stdin", a file name).
std::unique_ptr<LineSource> StreamSource(std::FILE* stream, const std::string& name);
std::unique_ptr<LineSource> TextSource(const std::string& text, const std::string& name);

// Statements that may carry a password (IDENTIFIED BY, PASSWORD) are kept out of the history.
// The whole statement is looked at, so that a password on a continuation line is found too.
bool MayHoldSecret(const std::string& statement);

} // namespace dbsh
