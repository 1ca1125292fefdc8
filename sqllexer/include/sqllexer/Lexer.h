// The one lexer of Oracle SQL in this tree. It knows Oracle's lexical rules and nothing else:
// where a string literal ('it''s', N'..', q'[..]', nq'{..}'), a quoted identifier, a comment
// (-- and /* */), a placeholder (:name, :1), a number, a word and an operator begin and end.
// Every piece that reads SQL (the emulator's parser, the module's trace redaction and name
// checks, the wrapping library, the shell's statement splitter and history filter) uses it, so
// that they never disagree on where a literal or a comment ends.
//
// Tokens point into the text they were cut from (offset and length in bytes); they own nothing.
// The lexer never fails: a literal, quoted identifier or comment left open runs to the end of
// the text and carries a problem, a character Oracle does not accept is an Invalid token. The
// caller decides what such a token means (Oracle's error, an unfinished statement, ...).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sqllexer {

enum class TokenKind : unsigned char {
    Word,             // unquoted identifier or keyword: a letter (any non-ASCII character counts as
                      // one), then letters, digits, _, $ and #
    QuotedIdentifier, // "Name"
    String,           // '..', N'..', q'X..X', nq'X..X' (prefixes in either case)
    Number,           // 12  1.5  .5  1e10  1.5E-3  2f  2d (Oracle's BINARY_FLOAT/DOUBLE suffixes)
    Placeholder,      // :name or :1 (a colon and the name, no blank between)
    Operator,         // ( ) , . + - * / || = <> != ^= ~= < > <= >= @ => % and the like
    Semicolon,        // ;
    Comment,          // -- to the end of the line, or /* .. */ (only when asked for)
    Space,            // a run of blanks (only when asked for)
    Invalid,          // one character Oracle does not accept outside literals and comments
};

enum class Problem : unsigned char {
    None,
    UnterminatedString,           // ORA-01756
    UnterminatedQuotedIdentifier, // ORA-01740
    UnterminatedComment,          // ORA-01742
    EmptyQuotedIdentifier,        // "" : ORA-01741
    BadPlaceholder,               // a colon not followed by a name or number: ORA-01745
};

struct Token {
    TokenKind kind = TokenKind::Invalid;
    Problem problem = Problem::None;
    std::size_t offset = 0; // byte offset in the text
    std::size_t length = 0; // bytes, quotes, prefixes and comment markers included

    std::string_view Raw(std::string_view text) const { return text.substr(offset, length); }
    std::size_t End() const { return offset + length; }
};

struct Options {
    bool keepComments = false; // hand out Comment tokens
    bool keepSpace = false;    // hand out Space tokens
};

// Cuts the whole text into tokens.
std::vector<Token> Tokenize(std::string_view text, Options options = {});

// Cuts tokens one at a time (for a caller that stops early, such as the statement splitter).
class Lexer {
public:
    explicit Lexer(std::string_view text, Options options = {}) : text_(text), options_(options) {}
    // False at the end of the text.
    bool Next(Token& token);
    std::size_t Position() const { return pos_; }

private:
    std::string_view text_;
    Options options_;
    std::size_t pos_ = 0;
};

// Oracle's white space between tokens. Besides these single bytes, the scanner takes the no-break
// space U+00A0 (in UTF-8) as a blank, and never as part of a word.
bool IsBlank(char c);

// The values tokens stand for.
std::string WordName(std::string_view raw);       // an unquoted name as Oracle stores it: upper-cased
std::string QuotedName(std::string_view raw);     // the name between the quotes, doubled quotes undone
std::string StringValue(std::string_view raw);    // the literal's value: prefix, quotes and q-delimiters
                                                  // removed, doubled quotes undone
bool IsNationalString(std::string_view raw);      // N'..' or nq'..'
std::string PlaceholderName(std::string_view raw); // upper-cased, without the colon

// True when the word (any case) is on Oracle's list of reserved words, which cannot be unquoted
// identifiers. Every other keyword is an ordinary identifier wherever it stands.
bool IsReservedWord(std::string_view word);

// An unquoted identifier Oracle accepts: a letter, then letters, digits, _, $ and #, and not a
// reserved word. A quoted one: between its quotes no " and no zero character, not empty.
bool IsUnquotedIdentifier(std::string_view text);
bool IsQuotedIdentifier(std::string_view textWithQuotes);

} // namespace sqllexer
