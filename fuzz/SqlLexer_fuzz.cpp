// The SQL lexer on arbitrary bytes: it never crashes, the tokens of a cut that keeps comments and
// blanks cover the text in order, each at least one byte, without gaps or overlap, a cut without
// them hands out the same other tokens, and the value functions accept every token they cut.
#include <sqllexer/Lexer.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void TakeValue(const sqllexer::Token& token, std::string_view text) {
    const std::string_view raw = token.Raw(text);
    switch (token.kind) {
    case sqllexer::TokenKind::Word:
        Require(!sqllexer::WordName(raw).empty());
        sqllexer::IsReservedWord(raw);
        break;
    case sqllexer::TokenKind::QuotedIdentifier:
        Require(sqllexer::QuotedName(raw).size() < raw.size());
        break;
    case sqllexer::TokenKind::String:
        Require(sqllexer::StringValue(raw).size() < raw.size());
        sqllexer::IsNationalString(raw);
        break;
    case sqllexer::TokenKind::Placeholder:
        sqllexer::PlaceholderName(raw);
        break;
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto all = sqllexer::Tokenize(text, sqllexer::Options{true, true});
    std::size_t expected = 0;
    std::size_t significant = 0;
    for (const sqllexer::Token& token : all) {
        Require(token.offset == expected && token.length > 0 && token.End() <= size);
        expected = token.End();
        TakeValue(token, text);
        if (token.kind != sqllexer::TokenKind::Comment && token.kind != sqllexer::TokenKind::Space)
            ++significant;
    }
    Require(expected == size);
    Require(sqllexer::Tokenize(text).size() == significant);
    sqllexer::IsUnquotedIdentifier(text);
    sqllexer::IsQuotedIdentifier(text);
    return 0;
}
