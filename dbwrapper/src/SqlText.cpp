#include "SqlText.h"

#include <cstddef>
#include <string>

namespace {

using Text = std::u16string;

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool isWordCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'$' || c == u'#';
}

char16_t asciiUpper(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c;
}

// True when the word at text[at] is keyword (upper case), as a whole word.
bool keywordAt(const Text& text, std::size_t at, const char16_t* keyword) {
    std::size_t i = at;
    for (; *keyword; ++keyword, ++i)
        if (i >= text.size() || asciiUpper(text[i]) != *keyword)
            return false;
    return i == text.size() || !isWordCharacter(text[i]);
}

std::size_t skipBlanks(const Text& text, std::size_t i) {
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return i;
}

// Skips blanks, "--" and "/* */" comments and opening parentheses.
std::size_t skipToFirstKeyword(const Text& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (isBlank(text[i]) || text[i] == u'(') {
            ++i;
        } else if (text.compare(i, 2, u"--") == 0) {
            std::size_t end = text.find(u'\n', i);
            i = end == Text::npos ? text.size() : end + 1;
        } else if (text.compare(i, 2, u"/*") == 0) {
            std::size_t end = text.find(u"*/", i + 2);
            i = end == Text::npos ? text.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// The end of the secret that starts at text[i]: a quoted identifier, or a run up to a blank or ';'.
std::size_t secretEnd(const Text& text, std::size_t i) {
    if (i < text.size() && text[i] == u'"') {
        std::size_t close = text.find(u'"', i + 1);
        return close == Text::npos ? text.size() : close + 1;
    }
    while (i < text.size() && !isBlank(text[i]) && text[i] != u';')
        ++i;
    return i;
}

// After "keyword <blanks>" at i, the position of the word that follows; npos when there is none.
std::size_t wordAfterKeyword(const Text& text, std::size_t i, const char16_t* keyword,
                             std::size_t keywordLength) {
    if (!keywordAt(text, i, keyword))
        return Text::npos;
    std::size_t next = skipBlanks(text, i + keywordLength);
    if (next == i + keywordLength || next >= text.size())
        return Text::npos;
    return next;
}

const char16_t Mask[] = u"***";

} // namespace

SqlKind ClassifySql(const SWCharString& sql) {
    const Text& text = sql.str();
    std::size_t i = skipToFirstKeyword(text);
    for (const char16_t* dml : {u"INSERT", u"UPDATE", u"DELETE", u"MERGE"})
        if (keywordAt(text, i, dml))
            return SqlKind::Dml;
    if (keywordAt(text, i, u"SELECT") || keywordAt(text, i, u"WITH"))
        return SqlKind::Query;
    return SqlKind::Other;
}

SWCharString RedactSecrets(const SWCharString& sql) {
    const Text& text = sql.str();
    Text out;
    std::size_t i = 0;
    while (i < text.size()) {
        bool wordStart = i == 0 || !isWordCharacter(text[i - 1]);
        std::size_t by = wordStart ? wordAfterKeyword(text, i, u"IDENTIFIED", 10) : Text::npos;
        std::size_t secret = by == Text::npos ? Text::npos : wordAfterKeyword(text, by, u"BY", 2);
        if (secret == Text::npos) {
            out += text[i++];
            continue;
        }
        out.append(text, i, secret - i).append(Mask);
        i = secretEnd(text, secret);
        std::size_t blanksEnd = skipBlanks(text, i);
        std::size_t oldSecret = blanksEnd > i ? wordAfterKeyword(text, blanksEnd, u"REPLACE", 7) : Text::npos;
        if (oldSecret != Text::npos) {
            out.append(text, i, oldSecret - i).append(Mask);
            i = secretEnd(text, oldSecret);
        }
    }
    return SWCharString(std::move(out));
}
