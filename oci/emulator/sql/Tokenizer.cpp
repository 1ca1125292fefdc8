#include "Tokenizer.h"

#include "SqlErrors.h"

namespace ociemu::sql {
namespace {

constexpr size_t kMaxIdentifierBytes = 128;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Bytes of multi-byte UTF-8 characters count as letters, as the database character set
// allows them in identifiers.
bool IsWordStart(char c) {
    return IsAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80;
}
bool IsWordPart(char c) {
    return IsWordStart(c) || IsDigit(c) || c == '_' || c == '$' || c == '#';
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

char ClosingQuoteDelimiter(char open) {
    switch (open) {
    case '[':
        return ']';
    case '{':
        return '}';
    case '(':
        return ')';
    case '<':
        return '>';
    default:
        return open;
    }
}

class Lexer {
public:
    Lexer(std::string_view sql, std::vector<Token>& out, SqlError& error)
        : sql_(sql), out_(out), error_(error) {}

    bool Run() {
        while (pos_ < sql_.size()) {
            char c = sql_[pos_];
            if (IsSpace(c)) {
                ++pos_;
                space_ = true;
            } else if (c == '-' && Peek(1) == '-') {
                SkipLineComment();
            } else if (c == '/' && Peek(1) == '*') {
                if (!SkipBlockComment())
                    return false;
            } else if (!NextToken()) {
                return false;
            }
        }
        return true;
    }

private:
    char Peek(size_t ahead) const { return pos_ + ahead < sql_.size() ? sql_[pos_ + ahead] : '\0'; }

    void SkipLineComment() {
        while (pos_ < sql_.size() && sql_[pos_] != '\n')
            ++pos_;
        space_ = true;
    }

    bool SkipBlockComment() {
        size_t end = sql_.find("*/", pos_ + 2);
        if (end == std::string_view::npos)
            return Fail(error_, kOraCommentNotTerminated);
        pos_ = end + 2;
        space_ = true;
        return true;
    }

    void Push(TokenKind kind, std::string text, size_t start) {
        Token t;
        t.kind = kind;
        t.text = std::move(text);
        t.raw = std::string(sql_.substr(start, pos_ - start));
        t.spaceBefore = space_;
        t.offset = start;
        out_.push_back(std::move(t));
        space_ = false;
    }

    bool NextToken() {
        const size_t start = pos_;
        const char c = sql_[pos_];
        if ((c == 'n' || c == 'N') && Peek(1) == '\'') {
            ++pos_;
            return StringLiteral(start);
        }
        if ((c == 'q' || c == 'Q') && Peek(1) == '\'') {
            ++pos_;
            return AlternativeQuoteLiteral(start);
        }
        if ((c == 'n' || c == 'N') && (Peek(1) == 'q' || Peek(1) == 'Q') && Peek(2) == '\'') {
            pos_ += 2;
            return AlternativeQuoteLiteral(start);
        }
        if (IsWordStart(c))
            return Word(start);
        if (c == '\'')
            return StringLiteral(start);
        if (c == '"')
            return QuotedIdentifier(start);
        if (IsDigit(c) || (c == '.' && IsDigit(Peek(1))))
            return NumberLiteral(start);
        if (c == ':')
            return Placeholder(start);
        return OperatorToken(start);
    }

    bool Word(size_t start) {
        while (pos_ < sql_.size() && IsWordPart(sql_[pos_]))
            ++pos_;
        if (pos_ - start > kMaxIdentifierBytes)
            return Fail(error_, kOraIdentifierTooLong);
        Push(TokenKind::Word, UpperAscii(sql_.substr(start, pos_ - start)), start);
        return true;
    }

    bool StringLiteral(size_t start) {
        ++pos_; // opening quote
        std::string value;
        while (true) {
            if (pos_ >= sql_.size())
                return Fail(error_, kOraStringNotTerminated);
            char c = sql_[pos_++];
            if (c == '\'') {
                if (Peek(0) == '\'') {
                    value += '\'';
                    ++pos_;
                    continue;
                }
                break;
            }
            value += c;
        }
        Push(TokenKind::String, std::move(value), start);
        return true;
    }

    // q'<delimiter>...<delimiter>': the text stands as written, quotes included.
    bool AlternativeQuoteLiteral(size_t start) {
        ++pos_; // the quote after q
        if (pos_ >= sql_.size() || IsSpace(sql_[pos_]))
            return Fail(error_, kOraStringNotTerminated);
        const char close = ClosingQuoteDelimiter(sql_[pos_++]);
        for (size_t i = pos_; i + 1 < sql_.size(); ++i) {
            if (sql_[i] == close && sql_[i + 1] == '\'') {
                std::string value(sql_.substr(pos_, i - pos_));
                pos_ = i + 2;
                Push(TokenKind::String, std::move(value), start);
                return true;
            }
        }
        return Fail(error_, kOraStringNotTerminated);
    }

    bool QuotedIdentifier(size_t start) {
        size_t end = sql_.find('"', pos_ + 1);
        if (end == std::string_view::npos)
            return Fail(error_, kOraMissingDoubleQuote);
        std::string name(sql_.substr(pos_ + 1, end - pos_ - 1));
        pos_ = end + 1;
        if (name.empty())
            return Fail(error_, kOraZeroLengthIdentifier);
        if (name.size() > kMaxIdentifierBytes)
            return Fail(error_, kOraIdentifierTooLong);
        Push(TokenKind::QuotedIdentifier, std::move(name), start);
        return true;
    }

    bool NumberLiteral(size_t start) {
        while (IsDigit(Peek(0)))
            ++pos_;
        if (Peek(0) == '.' && Peek(1) != '.') {
            ++pos_;
            while (IsDigit(Peek(0)))
                ++pos_;
        }
        if ((Peek(0) == 'e' || Peek(0) == 'E') &&
            (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
            pos_ += 2;
            while (IsDigit(Peek(0)))
                ++pos_;
        }
        Push(TokenKind::Number, std::string(sql_.substr(start, pos_ - start)), start);
        return true;
    }

    bool Placeholder(size_t start) {
        ++pos_; // colon
        const size_t nameStart = pos_;
        if (IsDigit(Peek(0))) {
            while (IsDigit(Peek(0)))
                ++pos_;
        } else if (IsWordStart(Peek(0))) {
            while (pos_ < sql_.size() && IsWordPart(sql_[pos_]))
                ++pos_;
        } else {
            return Fail(error_, kOraBadBindName);
        }
        if (pos_ - nameStart > kMaxIdentifierBytes)
            return Fail(error_, kOraIdentifierTooLong);
        Push(TokenKind::Placeholder, UpperAscii(sql_.substr(nameStart, pos_ - nameStart)), start);
        return true;
    }

    bool OperatorToken(size_t start) {
        static const char* const twoCharOperators[] = {"<=", ">=", "<>", "!=", "^=", "~=", "||"};
        for (const char* op : twoCharOperators) {
            if (sql_.compare(pos_, 2, op) == 0) {
                pos_ += 2;
                Push(TokenKind::Operator, op, start);
                return true;
            }
        }
        const char c = sql_[pos_];
        static const std::string_view single = "(),.+-*/=<>@";
        if (single.find(c) == std::string_view::npos)
            return Fail(error_, kOraInvalidCharacter); // ';' among them, as in Oracle
        ++pos_;
        Push(TokenKind::Operator, std::string(1, c), start);
        return true;
    }

    std::string_view sql_;
    std::vector<Token>& out_;
    SqlError& error_;
    size_t pos_ = 0;
    bool space_ = false;
};

} // namespace

bool Tokenize(std::string_view sql, std::vector<Token>& out, SqlError& error) {
    out.clear();
    return Lexer(sql, out, error).Run();
}

} // namespace ociemu::sql
