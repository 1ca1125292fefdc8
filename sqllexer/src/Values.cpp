// The values tokens stand for, from their raw text.
#include <sqllexer/Lexer.h>

#include "Characters.h"
#include "UpperCase.h"

namespace sqllexer {

using namespace detail;

namespace {

std::string UndoubleQuotes(std::string_view body, char quote) {
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
        out += body[i];
        if (body[i] == quote && i + 1 < body.size() && body[i + 1] == quote)
            ++i;
    }
    return out;
}

// The text between an opening quote at 0 and a closing one at the end, if the literal is closed.
std::string_view BetweenQuotes(std::string_view raw, char quote) {
    raw.remove_prefix(1);
    if (!raw.empty() && raw.back() == quote)
        raw.remove_suffix(1);
    return raw;
}

} // namespace

std::string WordName(std::string_view raw) {
    return UpperName(raw);
}

std::string QuotedName(std::string_view raw) {
    if (raw.empty() || raw.front() != '"')
        return std::string(raw);
    if (raw.size() == 1)
        return {};
    return UndoubleQuotes(BetweenQuotes(raw, '"'), '"');
}

bool IsNationalString(std::string_view raw) {
    return raw.size() >= 2 && UpperAscii(raw[0]) == 'N' && (raw[1] == '\'' || UpperAscii(raw[1]) == 'Q');
}

std::string StringValue(std::string_view raw) {
    if (IsNationalString(raw))
        raw.remove_prefix(1);
    if (raw.size() >= 2 && UpperAscii(raw[0]) == 'Q' && raw[1] == '\'') {
        std::string_view body = raw.substr(2);
        if (body.empty())
            return {};
        const std::string closing = QClosing(body);
        body.remove_prefix(closing.size() - 1);
        if (body.size() >= closing.size() && body.substr(body.size() - closing.size()) == closing)
            body.remove_suffix(closing.size());
        return std::string(body);
    }
    if (raw.empty() || raw.front() != '\'')
        return std::string(raw);
    // An unterminated literal runs to the end: its last quote, if any, is the first of a pair.
    std::string_view body = raw.substr(1);
    std::size_t quotes = 0;
    while (quotes < body.size() && body[body.size() - 1 - quotes] == '\'')
        ++quotes;
    if (quotes % 2 == 1)
        body.remove_suffix(1);
    return UndoubleQuotes(body, '\'');
}

std::string PlaceholderName(std::string_view raw) {
    if (!raw.empty() && raw.front() == ':')
        raw.remove_prefix(1);
    return UpperName(raw);
}

bool IsUnquotedIdentifier(std::string_view text) {
    if (text.empty() || !IsWordStartAt(text, 0))
        return false;
    Lexer lexer(text, Options{true, true});
    Token token;
    return lexer.Next(token) && token.kind == TokenKind::Word && token.length == text.size() &&
           !IsReservedWord(text);
}

bool IsQuotedIdentifier(std::string_view textWithQuotes) {
    if (textWithQuotes.size() < 3 || textWithQuotes.front() != '"' || textWithQuotes.back() != '"')
        return false;
    const std::string_view name = textWithQuotes.substr(1, textWithQuotes.size() - 2);
    return name.find('"') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

} // namespace sqllexer
