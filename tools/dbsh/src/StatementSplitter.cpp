#include "StatementSplitter.h"

#include "SqlTokens.h"
#include "Text.h"

#include <cctype>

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
    auto rest = [&] {
        std::string text;
        for (std::size_t w = 1; w < words.size(); ++w)
            text += " " + words[w];
        return text;
    };
    if (first == "EXIT" || first == "QUIT")
        return "\\quit" + rest();
    if ((first == "DESCRIBE" || first == "DESC") && words.size() == 2)
        return "\\d" + rest();
    if (first == "SPOOL" && words.size() == 2)
        return "\\spool" + rest();
    if (first == "WHENEVER" && words.size() >= 2 && EqualsNoCase(words[1], "SQLERROR"))
        return "\\whenever" + rest();
    return {};
}

int StatementSplitter::pendingLine() const {
    return firstTokenLine(m_pending, m_pendingLine);
}

void StatementSplitter::discard() {
    m_pending.clear();
    m_pendingLine = 0;
    m_state = State::Normal;
}

bool StatementSplitter::takeCommandLine(const std::string& trimmed, std::vector<InputUnit>& out) {
    bool open = inStatement();
    if (!open) {
        if (trimmed == "/") {
            out.push_back({InputUnit::Rerun, trimmed, m_lineNumber});
            return true;
        }
        if (trimmed[0] == '\\') {
            out.push_back({InputUnit::Command, trimmed, m_lineNumber});
            return true;
        }
        std::string command = SqlPlusCommand(trimmed);
        if (command.empty())
            return false;
        m_pending.clear();
        out.push_back({InputUnit::Command, command, m_lineNumber});
        return true;
    }
    if (m_state != State::Normal || trimmed.empty() || trimmed[0] != '\\')
        return false;
    std::string name = SplitWords(trimmed)[0];
    if (name == "\\g" || name == "\\go") {
        endStatement(out);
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

bool StatementSplitter::inStatement() const {
    return m_state != State::Normal || !isEmptyStatement(m_pending);
}

void StatementSplitter::appendText(std::string_view text) {
    if (Trim(m_pending).empty()) { // nothing of a statement yet: blank lines between statements are dropped
        m_pending.clear();
        if (Trim(text).empty())
            return;
        m_pendingLine = m_lineNumber;
    }
    m_pending.append(text);
}

void StatementSplitter::endStatement(std::vector<InputUnit>& out) {
    std::string text = Trim(m_pending);
    if (!isEmptyStatement(text))
        out.push_back({InputUnit::Sql, text, pendingLine()});
    m_pending.clear();
    m_pendingLine = 0;
}

void StatementSplitter::addLine(std::string_view line, std::vector<InputUnit>& out) {
    ++m_lineNumber;
    if (m_state == State::Normal) {
        std::string trimmed = Trim(line);
        if (trimmed == "/" && inStatement()) {
            endStatement(out);
            return;
        }
        if (trimmed == "/" && !Trim(m_pending).empty()) { // only comments pending: they go
            m_pending.clear();
        }
        if (!trimmed.empty() && takeCommandLine(trimmed, out))
            return;
    }
    if (!m_pending.empty())
        m_pending.push_back('\n');

    std::size_t segmentStart = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        switch (m_state) {
        case State::InString:
            if (c == m_stringClose && (!m_alternativeQuote || (i + 1 < line.size() && line[i + 1] == '\''))) {
                if (m_alternativeQuote) {
                    i += 2;
                    m_state = State::Normal;
                    continue;
                }
                if (i + 1 < line.size() && line[i + 1] == '\'') { // a doubled quote stays inside
                    i += 2;
                    continue;
                }
                m_state = State::Normal;
            }
            ++i;
            continue;
        case State::InQuotedIdentifier:
            if (c == '"')
                m_state = State::Normal;
            ++i;
            continue;
        case State::InBlockComment:
            if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
                m_state = State::Normal;
                i += 2;
                continue;
            }
            ++i;
            continue;
        case State::Normal:
            break;
        }
        if (c == '-' && i + 1 < line.size() && line[i + 1] == '-') {
            i = line.size(); // the rest of the line is a comment
            continue;
        }
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            m_state = State::InBlockComment;
            i += 2;
            continue;
        }
        if (c == '"') {
            m_state = State::InQuotedIdentifier;
            ++i;
            continue;
        }
        if (c == '\'') {
            // q'X...X' (also nq'...'): the character after the quote chooses the closing one.
            bool previousIsQ = i > 0 && (line[i - 1] == 'q' || line[i - 1] == 'Q');
            bool qStartsWord =
                previousIsQ && (i < 2 || !IsSqlWordPart(static_cast<unsigned char>(line[i - 2])) ||
                                ((line[i - 2] == 'n' || line[i - 2] == 'N') &&
                                 (i < 3 || !IsSqlWordPart(static_cast<unsigned char>(line[i - 3])))));
            m_state = State::InString;
            if (qStartsWord && i + 1 < line.size()) {
                m_alternativeQuote = true;
                m_stringClose = ClosingQuoteOf(line[i + 1]);
                i += 2;
            } else {
                m_alternativeQuote = false;
                m_stringClose = '\'';
                ++i;
            }
            continue;
        }
        if (c == ';') {
            appendText(line.substr(segmentStart, i - segmentStart));
            if (IsPlSqlBlock(m_pending)) {
                m_pending.push_back(';'); // part of the block; only "/" ends it
            } else {
                endStatement(out);
            }
            segmentStart = i + 1;
        }
        ++i;
    }
    appendText(line.substr(segmentStart));
}

void StatementSplitter::finish(std::vector<InputUnit>& out) {
    if (!Trim(m_pending).empty())
        endStatement(out);
    m_pending.clear();
    m_state = State::Normal;
}

} // namespace dbsh
