// The parsed form of one statement that every translation step shares: the tokens with
// their bracket partners, the numbering of placeholders, the text being written, and the
// error that ends a translation. Translation steps throw TranslationError; Translate catches
// it and hands the error to its caller.
#pragma once

#include "SqlErrors.h"
#include "SqlNames.h"
#include "Tokenizer.h"

#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ociemu::sql {

class TranslationError : public std::exception {
public:
    explicit TranslationError(SqlError error) : error_(std::move(error)) {}
    const SqlError& error() const { return error_; }
    const char* what() const noexcept override { return error_.message.c_str(); }

private:
    SqlError error_;
};

[[noreturn]] void Throw(int code);
[[noreturn]] void Throw(int code, std::string message);
[[noreturn]] void ThrowIdentifier(std::string_view name);


// Oracle's reserved words (they cannot be unquoted identifiers).
bool IsOracleReservedWord(std::string_view upperWord);
// Words that end an operand, or a table reference, wherever they stand.
bool IsClauseKeyword(std::string_view upperWord);

class Statement {
public:
    explicit Statement(std::vector<Token> tokens);

    int size() const { return static_cast<int>(tokens_.size()); }
    const Token& at(int i) const { return tokens_[static_cast<size_t>(i)]; }
    bool IsWordAt(int i, std::string_view word) const { return i >= 0 && i < size() && IsWord(at(i), word); }
    bool IsOperatorAt(int i, std::string_view op) const {
        return i >= 0 && i < size() && IsOperator(at(i), op);
    }
    // For '(' the index of its ')', for CASE the index of its END; -1 otherwise.
    int Partner(int i) const { return partner_[static_cast<size_t>(i)]; }
    // Index after the unit starting at i: a whole bracket group or CASE..END, else one token.
    int NextUnit(int i) const;
    // The 1-based number of a placeholder, numbered by first appearance in the statement.
    int PlaceholderNumber(const std::string& name) const { return placeholders_.at(name); }
    const std::vector<std::string>& parameters() const { return parameters_; }
    // Index of the first unit in [begin, end) that is the word, at bracket depth 0; -1 when none.
    int FindWord(int begin, int end, std::string_view word) const;

private:
    std::vector<Token> tokens_;
    std::vector<int> partner_;
    std::map<std::string, int> placeholders_;
    std::vector<std::string> parameters_;
};

// Text being written. Tokens keep the spacing they had (runs of white space and comments
// become one blank); written pieces say whether a blank goes before them.
class SqlText {
public:
    void Append(std::string_view piece, bool spaceBefore = true) {
        if (spaceBefore && !text_.empty())
            text_ += ' ';
        text_ += piece;
    }
    bool empty() const { return text_.empty(); }
    const std::string& str() const { return text_; }
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The name an identifier token stands for: unquoted names upper-cased, quoted ones as written
// (in SQLite with the case suffix of SqliteName).
bool IsIdentifierToken(const Token& t);
std::string StoredName(const Token& t);

} // namespace ociemu::sql
