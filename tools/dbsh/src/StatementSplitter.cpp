#include "StatementSplitter.h"

#include "SqlTokens.h"
#include "Text.h"

#include <optional>

#include "sqllexer/Lexer.h"

namespace dbsh {

namespace {

// Only comments and blanks: nothing to run.
bool isEmptyStatement(std::string_view text) {
    return TokenizeSql(text).empty();
}

// The line of the text's first token, counted from the line where the text starts.
int firstTokenLine(const std::string& text, int startLine) {
    std::vector<SqlToken> tokens = TokenizeSql(text);
    if (tokens.empty())
        return startLine;
    int line = startLine;
    for (std::size_t i = 0; i < tokens[0].offset; ++i)
        if (text[i] == '\n')
            ++line;
    return line;
}

// The words of a line without a final ";" (SQL*Plus commands may end with one).
std::vector<std::string> commandWords(std::string line) {
    if (!line.empty() && line.back() == ';')
        line.pop_back();
    return SplitWords(line);
}

} // namespace

std::string SqlPlusCommand(const std::string& trimmed) {
    if (trimmed.empty())
        return {};
    if (trimmed[0] == '@') {
        bool relative = trimmed.size() > 1 && trimmed[1] == '@';
        std::string file = Trim(trimmed.substr(relative ? 2 : 1));
        if (!file.empty() && file.back() == ';')
            file.pop_back();
        return (relative ? "\\ir " : "\\i ") + file;
    }
    std::vector<std::string> words = commandWords(trimmed);
    if (words.empty())
        return {};
    std::string first = Upper(words[0]);
    // The rest of the line as written (quoted file and table names keep their blanks).
    std::string rest = trimmed.substr(words[0].size());
    if (!rest.empty() && rest.back() == ';')
        rest.pop_back();
    rest = Trim(rest);
    std::string arguments = rest.empty() ? "" : " " + rest;
    if (first == "EXIT" || first == "QUIT")
        return "\\quit" + arguments;
    if ((first == "DESCRIBE" || first == "DESC") && words.size() >= 2)
        return "\\d" + arguments;
    if (first == "SPOOL" && words.size() >= 2)
        return "\\spool" + arguments;
    if (first == "WHENEVER" && words.size() >= 2 && EqualsNoCase(words[1], "SQLERROR"))
        return "\\whenever" + arguments;
    return {};
}

int StatementSplitter::pendingLine() const {
    return firstTokenLine(m_pending, m_pendingLine);
}

void StatementSplitter::discard() {
    m_pending.clear();
    m_pendingLine = 0;
    m_scanned = 0;
}

bool StatementSplitter::insideLiteralOrComment() const {
    sqllexer::Options options;
    options.keepComments = true;
    std::vector<sqllexer::Token> tokens = sqllexer::Tokenize(m_pending, options);
    if (tokens.empty())
        return false;
    sqllexer::Problem problem = tokens.back().problem;
    return problem == sqllexer::Problem::UnterminatedString ||
           problem == sqllexer::Problem::UnterminatedQuotedIdentifier ||
           problem == sqllexer::Problem::UnterminatedComment;
}

bool StatementSplitter::inStatement() const {
    return insideLiteralOrComment() || !isEmptyStatement(m_pending);
}

bool StatementSplitter::takeCommandLine(const std::string& trimmed, std::vector<InputUnit>& out) {
    if (insideLiteralOrComment())
        return false;
    if (trimmed == "/") {
        if (inStatement())
            endStatementAt(m_pending.size(), m_pending.size(), out);
        else
            out.push_back({InputUnit::Rerun, trimmed, m_lineNumber});
        discard(); // comments before the "/" go with it
        return true;
    }
    if (!inStatement()) {
        if (trimmed[0] == '\\') {
            out.push_back({InputUnit::Command, trimmed, m_lineNumber});
            return true;
        }
        std::string command = SqlPlusCommand(trimmed);
        if (command.empty())
            return false;
        discard();
        out.push_back({InputUnit::Command, command, m_lineNumber});
        return true;
    }
    if (trimmed[0] != '\\')
        return false;
    std::string name = SplitWords(trimmed)[0];
    if (name == "\\g" || name == "\\go") {
        endStatementAt(m_pending.size(), m_pending.size(), out);
        discard();
    } else if (name == "\\r" || name == "\\reset") {
        discard();
        out.push_back({InputUnit::Discarded, trimmed, m_lineNumber});
    } else if (name == "\\q" || name == "\\quit") {
        out.push_back({InputUnit::Command, trimmed, m_lineNumber});
    } else {
        out.push_back({InputUnit::Misplaced, trimmed, m_lineNumber});
    }
    return true;
}

// Hands out m_pending up to end as a statement (when it holds one) and keeps what follows resume.
void StatementSplitter::endStatementAt(std::size_t end, std::size_t resume, std::vector<InputUnit>& out) {
    std::string text = Trim(std::string_view(m_pending).substr(0, end));
    if (!isEmptyStatement(text))
        out.push_back({InputUnit::Sql, text, pendingLine()});
    for (std::size_t i = 0; i < resume && i < m_pending.size(); ++i)
        if (m_pending[i] == '\n')
            ++m_pendingLine;
    m_pending.erase(0, resume);
    m_scanned = 0;
}

// Ends a statement at each ";" outside literals and comments, except inside a PL/SQL block,
// where only "/" ends it.
void StatementSplitter::splitPending(std::vector<InputUnit>& out) {
    while (true) {
        std::optional<sqllexer::Token> terminator;
        for (const sqllexer::Token& token : sqllexer::Tokenize(m_pending)) {
            if (token.kind == sqllexer::TokenKind::Semicolon && token.offset >= m_scanned) {
                terminator = token;
                break;
            }
        }
        if (!terminator) {
            m_scanned = m_pending.size();
            return;
        }
        if (IsPlSqlBlock(std::string_view(m_pending).substr(0, terminator->offset))) {
            m_scanned = terminator->End(); // part of the block
            continue;
        }
        endStatementAt(terminator->offset, terminator->End(), out);
    }
}

void StatementSplitter::addLine(std::string_view line, std::vector<InputUnit>& out) {
    ++m_lineNumber;
    std::string trimmed = Trim(line);
    if (!trimmed.empty() && takeCommandLine(trimmed, out))
        return;
    if (Trim(m_pending).empty() && !insideLiteralOrComment()) {
        // nothing of a statement yet: blank lines and what is left of the line before go
        m_pending.clear();
        m_scanned = 0;
        m_pendingLine = m_lineNumber;
    } else {
        m_pending.push_back('\n');
    }
    m_pending.append(line);
    splitPending(out);
}

void StatementSplitter::finish(std::vector<InputUnit>& out) {
    if (!Trim(m_pending).empty())
        endStatementAt(m_pending.size(), m_pending.size(), out);
    discard();
}

} // namespace dbsh
