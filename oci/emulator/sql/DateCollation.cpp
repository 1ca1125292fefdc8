#include "DateCollation.h"

#include <sqlite3.h>

#include <string>

namespace ociemu::sql {
namespace {

constexpr std::size_t kYearDigits = 4;

bool BeforeOneAd(std::string_view text) {
    return text.size() > kYearDigits && text[0] == '-';
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

int CompareText(std::string_view a, std::string_view b) {
    return Sign(a.compare(b));
}

int Collate(void*, int aBytes, const void* a, int bBytes, const void* b) {
    return CompareStoredDates(
        std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(aBytes)),
        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(bBytes)));
}

} // namespace

int CompareStoredDates(std::string_view a, std::string_view b) {
    const bool aEarly = BeforeOneAd(a), bEarly = BeforeOneAd(b);
    if (aEarly != bEarly)
        return aEarly ? -1 : 1;
    if (!aEarly)
        return CompareText(a, b);
    // Both before 1 AD: the year counts backwards, the rest of the date forwards.
    if (int years = CompareText(b.substr(1, kYearDigits), a.substr(1, kYearDigits)))
        return years;
    return CompareText(a.substr(1 + kYearDigits), b.substr(1 + kYearDigits));
}

bool InstallDateCollation(sqlite3* db) {
    const std::string name(kDateCollation);
    return sqlite3_create_collation_v2(db, name.c_str(), SQLITE_UTF8, nullptr, Collate, nullptr) == SQLITE_OK;
}

} // namespace ociemu::sql
