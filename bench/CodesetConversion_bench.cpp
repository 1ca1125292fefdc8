// Throughput of the codeset converter (UTF-8 <-> UTF-16) against ICU and iconv, on texts of
// four mixes (ASCII, Latin, CJK, emoji-heavy) from 16 bytes to 1 MiB.
#include "RatioTable.h"

#include "Quillon400/MBCSCodesetConverter.h"

#include <unicode/ustring.h>

#include <iconv.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Mix {
    const char* name;
    std::vector<std::u16string> alphabet; // pieces the text is drawn from
};

const std::vector<Mix>& mixes() {
    static const std::vector<Mix> all = {
        {"ascii", {u"a", u"b", u"Z", u" ", u"0", u"9", u"-", u"q"}},
        {"latin", {u"a", u"e", u"\u00e9", u"\u00fc", u"\u00df", u" ", u"\u00e7", u"r"}},
        {"cjk", {u"\u4e2d", u"\u6587", u"\u65e5", u"\u672c", u"\ud55c", u"\uae00", u" ", u"a"}},
        {"emoji",
         {u"\U0001F600", u"\U0001F680", u"\U0001F4A9", u"a", u" ", u"\u00e9", u"\U0001F44D", u"\u4e2d"}},
    };
    return all;
}

// A text of about nBytes bytes in UTF-8, seeded so that every run measures the same text.
std::u16string makeText(const Mix& mix, std::size_t nBytes) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, mix.alphabet.size() - 1);
    std::u16string text;
    std::string piece8;
    std::size_t utf8Bytes = 0;
    while (utf8Bytes < nBytes) {
        const std::u16string& piece = mix.alphabet[pick(random)];
        text += piece;
        Utf16ToUtf8Replacing(piece.data(), piece.size(), piece8);
        utf8Bytes += piece8.size();
    }
    return text;
}

std::string toUtf8(const std::u16string& text) {
    std::string out;
    Utf16ToUtf8Replacing(text.data(), text.size(), out);
    return out;
}

void toUtf16Ours(benchmark::State& state, const std::string& utf8) {
    SWCharString out;
    for (auto _ : state) {
        MBCSCodesetConverter::ExplicitCodesetToT(reinterpret_cast<const unsigned char*>(utf8.data()),
                                                 utf8.size(), 1, out);
        benchmark::DoNotOptimize(out.c_str());
    }
    state.SetBytesProcessed(state.iterations() * utf8.size());
}

void toUtf16Icu(benchmark::State& state, const std::string& utf8) {
    std::vector<UChar> out(utf8.size() + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                             static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(state.iterations() * utf8.size());
}

void convertIconv(benchmark::State& state, const char* to, const char* from, const char* in,
                  std::size_t inBytes, std::size_t outBytes) {
    iconv_t cd = iconv_open(to, from);
    std::vector<char> out(outBytes);
    for (auto _ : state) {
        char* src = const_cast<char*>(in);
        std::size_t srcLeft = inBytes;
        char* dst = out.data();
        std::size_t dstLeft = out.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        benchmark::DoNotOptimize(dst);
    }
    iconv_close(cd);
    state.SetBytesProcessed(state.iterations() * inBytes);
}

void toUtf8Ours(benchmark::State& state, const std::u16string& text) {
    SSimpleBuffer out;
    for (auto _ : state) {
        MBCSCodesetConverter::TToExplicitCodeset(text.data(), text.size(), 1, out);
        benchmark::DoNotOptimize(out.getData());
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void toUtf8Icu(benchmark::State& state, const std::u16string& text) {
    std::vector<char> out(text.size() * 3 + 1);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                           reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                           0xFFFD, nullptr, &status);
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

std::string benchName(const char* direction, const char* who, const char* mix, std::size_t size) {
    return std::string("BM_") + direction + "/" + who + "/" + mix + "/" + std::to_string(size);
}

} // namespace

int main(int argc, char** argv) {
    static const std::size_t sizes[] = {16, 1024, 64 * 1024, 1024 * 1024};
    static std::vector<std::string> utf8Texts;
    static std::vector<std::u16string> utf16Texts;
    utf8Texts.reserve(64);
    utf16Texts.reserve(64);
    RatioTable table;
    for (const Mix& mix : mixes()) {
        for (std::size_t size : sizes) {
            utf16Texts.push_back(makeText(mix, size));
            utf8Texts.push_back(toUtf8(utf16Texts.back()));
            const std::string& u8 = utf8Texts.back();
            const std::u16string& u16 = utf16Texts.back();
            benchmark::RegisterBenchmark(benchName("ToUtf16", "ours", mix.name, size).c_str(), toUtf16Ours,
                                         u8);
            benchmark::RegisterBenchmark(benchName("ToUtf16", "icu", mix.name, size).c_str(), toUtf16Icu, u8);
            benchmark::RegisterBenchmark(
                benchName("ToUtf16", "iconv", mix.name, size).c_str(), [&u8](benchmark::State& s) {
                    convertIconv(s, "UTF-16LE", "UTF-8", u8.data(), u8.size(), u8.size() * 2 + 16);
                });
            benchmark::RegisterBenchmark(benchName("ToUtf8", "ours", mix.name, size).c_str(), toUtf8Ours,
                                         u16);
            benchmark::RegisterBenchmark(benchName("ToUtf8", "icu", mix.name, size).c_str(), toUtf8Icu, u16);
            benchmark::RegisterBenchmark(
                benchName("ToUtf8", "iconv", mix.name, size).c_str(), [&u16](benchmark::State& s) {
                    convertIconv(s, "UTF-8", "UTF-16LE", reinterpret_cast<const char*>(u16.data()),
                                 u16.size() * 2, u16.size() * 3 + 16);
                });
            double goal = std::string(mix.name) == "ascii" ? 2.0 : 1.0;
            for (const char* direction : {"ToUtf16", "ToUtf8"}) {
                table.add(
                    {std::string(direction) + " " + mix.name + " " + std::to_string(size) + "B: ours/ICU",
                     benchName(direction, "ours", mix.name, size),
                     benchName(direction, "icu", mix.name, size), goal, true});
            }
        }
    }
    return table.runAndReport(argc, argv, "codeset");
}
