// The one operation that CDatabase implements itself.
#include "dbwrapper/CDatabase.h"

#include "Quillon400/SStringHelper.h"

SWCharString CDatabase::EscapeQuotes(const SWCharString& text, std::int32_t) {
    SWCharString escaped(text);
    SStringHelper::replaceSubString(escaped, u"'", u"''");
    return escaped;
}
