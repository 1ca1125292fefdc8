// StatementSplitter: turns the lines a user types (or a script holds) into the units the shell
// runs: SQL statements and backslash commands. A statement ends with ";" or with "/" alone on a
// line; an anonymous PL/SQL block or stored-code definition ends only with "/". Terminators
// inside string literals, quoted identifiers and comments do not count. A line that starts with
// "\" outside any literal is a command. The terminator is not part of the statement's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dbsh {

struct InputUnit {
    enum Kind { Sql, Command };
    Kind kind = Sql;
    std::string text;
    int line = 0; // line of the input where the unit starts (1-based)
};

class StatementSplitter {
public:
    // Feeds one line (without its line end); appends the units it completes.
    void addLine(std::string_view line, std::vector<InputUnit>& out);
    // End of input: a statement still open is handed out as it is.
    void finish(std::vector<InputUnit>& out);
    // True while a statement has been started and not ended (the continuation prompt).
    bool inStatement() const;

private:
    enum class State { Normal, InString, InQuotedIdentifier, InBlockComment };

    void endStatement(std::vector<InputUnit>& out);
    void appendText(std::string_view text);

    std::string m_pending;
    int m_pendingLine = 0;
    int m_lineNumber = 0;
    State m_state = State::Normal;
    char m_stringClose = '\''; // closing character of the literal being read (q'[...]' closes with ])
    bool m_alternativeQuote = false;
};

} // namespace dbsh
