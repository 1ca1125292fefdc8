#include "Text.h"

#include "Quillon400/MBCSCodesetConverter.h"

#include <cctype>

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

std::size_t DisplayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++width;
    return width;
}

} // namespace dbsh
