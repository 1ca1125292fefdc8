// SqlTokens: the shell's view of the tokens of Oracle SQL text, cut by the tree's one SQL lexer
// (sqllexer), which knows what the shell must not look inside: string literals ('it''s', q'[...]',
// N'...'), "quoted identifiers" and comments (-- and /* */). The shell uses them to classify
// statements, to read the names of a select list and to find placeholders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dbsh {

struct SqlToken {
    enum Kind { Word, QuotedIdentifier, String, Number, Placeholder, Symbol };
    Kind kind = Symbol;
    std::string text; // as written (a quoted identifier without its quotes, doubled quotes undone)
    std::size_t offset = 0;

    bool isWord(std::string_view upperCaseWord) const;
    bool isSymbol(char c) const { return kind == Symbol && text.size() == 1 && text[0] == c; }
};

// Comments and blanks are dropped. An unterminated literal or comment runs to the end. Operators
// are Symbols (";" too); a placeholder is one token (":NAME", ":1").
std::vector<SqlToken> TokenizeSql(std::string_view sql);

// The first n words of the statement, upper-cased (fewer when it has fewer leading words).
std::vector<std::string> LeadingWords(std::string_view sql, std::size_t n);

// True for text that a SELECT starts (SELECT, WITH, or a parenthesised query).
bool IsQueryText(std::string_view sql);
// True for INSERT, UPDATE, DELETE and MERGE.
bool IsDataModification(std::string_view sql);
// True for an anonymous PL/SQL block or a stored-code definition, whose inner ';' do not end it.
bool IsPlSqlBlock(std::string_view sql);

} // namespace dbsh
