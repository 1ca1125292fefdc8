#include "Text.h"

#include "Quillon400/MBCSCodesetConverter.h"

#include <cctype>
#include <clocale>
#include <cstring>
#include <cwchar>

#include <langinfo.h>

namespace dbsh {

SWCharString Wide(std::string_view utf8) {
    std::u16string text;
    Utf8ToUtf16Replacing(utf8.data(), utf8.size(), text);
    return SWCharString(std::move(text));
}

std::string Utf8(const SWCharString& text) {
    return text.toUtf8();
}

bool WideStrict(std::string_view utf8, SWCharString& out) {
    std::u16string text;
    if (!Utf8ToUtf16Strict(utf8.data(), utf8.size(), text))
        return false;
    out = SWCharString(std::move(text));
    return true;
}

static bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string Trim(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string Upper(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::vector<std::string> SplitWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        std::size_t start = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::vector<Argument> SplitArguments(std::string_view text) {
    std::vector<Argument> arguments;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i >= text.size())
            return arguments;
        Argument argument;
        std::size_t begin = i;
        char quote = text[i];
        if (quote == '"' || quote == '\'') {
            argument.quoted = true;
            ++i;
            while (i < text.size()) {
                if (text[i] == quote) {
                    if (i + 1 < text.size() && text[i + 1] == quote) {
                        argument.value.push_back(quote);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                argument.value.push_back(text[i++]);
            }
        } else {
            while (i < text.size() && !isBlank(text[i]))
                argument.value.push_back(text[i++]);
        }
        argument.end = i;
        argument.written = std::string(text.substr(begin, i - begin));
        arguments.push_back(std::move(argument));
    }
}

void UseUtf8Locale() {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
        return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "C.utf8");
}

std::u32string CodePoints(std::string_view utf8) {
    std::u32string points;
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        char32_t point = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        bool valid = length > 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!valid) {
            points.push_back(0xFFFD);
            ++i;
            continue;
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

std::string Utf8Of(char32_t point) {
    std::string text;
    if (point < 0x80) {
        text.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (point >> 6)));
        text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (point >> 12)));
        text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (point >> 18)));
        text.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
    return text;
}

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (char32_t point : CodePoints(utf8)) {
        int cells =
            point < 0x80 ? (point >= 0x20 && point != 0x7F ? 1 : 0) : ::wcwidth(static_cast<wchar_t>(point));
        width += cells < 0 ? 1 : static_cast<std::size_t>(cells);
    }
    return width;
}

} // namespace dbsh
