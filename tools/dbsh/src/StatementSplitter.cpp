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

} // namespace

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
        out.push_back({InputUnit::Sql, text, m_pendingLine});
    m_pending.clear();
    m_pendingLine = 0;
}

void StatementSplitter::addLine(std::string_view line, std::vector<InputUnit>& out) {
    ++m_lineNumber;
    if (m_state == State::Normal) {
        std::string trimmed = Trim(line);
        if (trimmed == "/") {
            if (!Trim(m_pending).empty())
                endStatement(out);
            return;
        }
        if (!trimmed.empty() && trimmed[0] == '\\') {
            out.push_back({InputUnit::Command, trimmed, m_lineNumber});
            return;
        }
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
