#include "Quillon400/SStringHelper.h"

#include "Quillon400/Assert.h"

namespace {

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string trimmed(const std::u16string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

std::size_t SStringHelper::replaceSubString(SWCharString& text, const SWCharString& from,
                                            const SWCharString& to) {
    if (from.isEmpty()) {
        Q_ASSERT(!from.isEmpty());
        return 0;
    }
    const std::u16string& in = text.str();
    const std::u16string& pattern = from.str();
    std::u16string out;
    std::size_t count = 0, copiedUpTo = 0;
    for (std::size_t at = in.find(pattern); at != std::u16string::npos;
         at = in.find(pattern, at + pattern.size())) {
        out.append(in, copiedUpTo, at - copiedUpTo);
        out += to.str();
        copiedUpTo = at + pattern.size();
        ++count;
    }
    if (count == 0)
        return 0;
    out.append(in, copiedUpTo, std::u16string::npos);
    text = SWCharString(std::move(out));
    return count;
}

void SStringHelper::makeWords(const SWCharString& text, SIArray<SWCharString>& words,
                              const SWCharString& separators, bool keepEmptyWords, bool trimWords) {
    const std::u16string& in = text.str();
    if (in.empty())
        return;
    const std::u16string& separatorSet = separators.str();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = in.find_first_of(separatorSet, start);
        std::u16string word =
            in.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        if (trimWords)
            word = trimmed(word);
        if (keepEmptyWords || !word.empty())
            words.Append(SWCharString(std::move(word)));
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
}
