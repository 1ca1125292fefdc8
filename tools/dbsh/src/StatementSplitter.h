// StatementSplitter: turns the lines a user types (or a script holds) into the units the shell
// runs: SQL statements and backslash commands. A statement ends with ";" or with "/" alone on a
// line; an anonymous PL/SQL block or stored-code definition ends only with "/". Terminators
// inside string literals, quoted identifiers and comments do not count: the tree's SQL lexer
// says where those begin and end. A line that starts with
// "\" outside any literal is a command. The terminator is not part of the statement's text.
//
// Between statements, the lines SQL*Plus reads as its own commands are commands too: EXIT and
// QUIT, @FILE and @@FILE, DESCRIBE (DESC), SPOOL and WHENEVER SQLERROR; "/" alone with nothing
// pending runs the last statement again. Inside an open statement a command line is refused,
// except \g (run the statement), \r (discard it) and \q.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dbsh {

struct InputUnit {
    enum Kind {
        Sql,
        Command,
        Rerun,     // "/" with nothing pending
        Misplaced, // a command typed inside an open statement
        Discarded, // \r: the open statement was dropped
    };
    Kind kind = Sql;
    std::string text;
    int line = 0; // line of the input where the unit starts (1-based)
};

// The backslash form of a line SQL*Plus reads as its own command ("" when it is none).
std::string SqlPlusCommand(const std::string& trimmedLine);

class StatementSplitter {
public:
    // Feeds one line (without its line end); appends the units it completes.
    void addLine(std::string_view line, std::vector<InputUnit>& out);
    // End of input: a statement still open is handed out as it is (for -c, whose final ";"
    // may be left out).
    void finish(std::vector<InputUnit>& out);
    // True while a statement has been started and not ended (the continuation prompt).
    bool inStatement() const;
    // The line where the open statement starts (its first token).
    int pendingLine() const;
    // Drops the open statement (Ctrl-C in a continuation line, or the end of input).
    void discard();

private:
    void endStatementAt(std::size_t end, std::size_t resume, std::vector<InputUnit>& out);
    void splitPending(std::vector<InputUnit>& out);
    bool takeCommandLine(const std::string& trimmed, std::vector<InputUnit>& out);
    // True while the pending text ends inside a literal, a quoted identifier or a comment.
    bool insideLiteralOrComment() const;

    std::string m_pending;     // the text since the last statement ended
    int m_pendingLine = 0;     // the line where m_pending starts
    std::size_t m_scanned = 0; // the part of m_pending already looked at for terminators
    int m_lineNumber = 0;
};

} // namespace dbsh
