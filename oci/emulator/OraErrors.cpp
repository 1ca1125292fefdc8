// Oracle's message texts (19c wording), kept in one table.
#include "OraErrors.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace ociemu {
namespace {

const std::unordered_map<int, const char*>& Messages() {
    static const std::unordered_map<int, const char*> table = {
        {1, "unique constraint (%s.%s) violated"},
        {28, "your session has been killed"},
        {31, "session marked for kill"},
        {54, "resource busy and acquire with NOWAIT specified or timeout expired"},
        {60, "deadlock detected while waiting for resource"},
        {600, "internal error code, arguments: [%s], [%s], [], [], [], [], [], [], [], [], [], []"},
        {900, "invalid SQL statement"},
        {904, "%s: invalid identifier"},
        {909, "invalid number of arguments"},
        {911, "invalid character"},
        {918, "column ambiguously defined"},
        {921, "unexpected end of SQL command"},
        {932, "inconsistent datatypes: expected %s got %s"},
        {933, "SQL command not properly ended"},
        {936, "missing expression"},
        {942, "table or view does not exist"},
        {955, "name is already used by an existing object"},
        {1002, "fetch out of sequence"},
        {1005, "null password given; logon denied"},
        {1007, "variable not in select list"},
        {1008, "not all variables bound"},
        {1012, "not logged on"},
        {1013, "user requested cancel of current operation"},
        {1017, "invalid username/password; logon denied"},
        {1034, "ORACLE not available"},
        {1036, "illegal variable name/number"},
        {1400, "cannot insert NULL into (%s)"},
        {1405, "fetched column value is NULL"},
        {1406, "fetched column value was truncated"},
        {1407, "cannot update (%s) to NULL"},
        {1418, "specified index does not exist"},
        {1430, "column being added already exists in table"},
        {1422, "exact fetch returns more than requested number of rows"},
        {1455, "converting column overflows integer datatype"},
        {1480, "trailing null missing from STR bind value"},
        {1722, "invalid number"},
        {1758, "table must be empty to add mandatory (NOT NULL) column"},
        {1789, "query block has incorrect number of result columns"},
        {1841, "(full) year must be between -4713 and +9999, and not be 0"},
        {1843, "not a valid month"},
        {1847, "day of month must be between 1 and last day of month"},
        {1850, "hour must be between 0 and 23"},
        {1851, "minutes must be between 0 and 59"},
        {1852, "seconds must be between 0 and 59"},
        {1861, "literal does not match format string"},
        {1918, "user '%s' does not exist"},
        {1920, "user name '%s' conflicts with another user or role name"},
        {1940, "cannot drop a user that is currently connected"},
        {2290, "check constraint (%s.%s) violated"},
        {2291, "integrity constraint (%s.%s) violated - parent key not found"},
        {2292, "integrity constraint (%s.%s) violated - child record found"},
        {2327, "cannot create index on expression with datatype %s"},
        {3113, "end-of-file on communication channel"},
        {3114, "not connected to ORACLE"},
        {12154, "TNS:could not resolve the connect identifier specified"},
        {12899, "value too large for column %s (actual: %s, maximum: %s)"},
        {16000, "database or pluggable database open for read-only access"},
        {22275, "invalid LOB locator specified"},
        {22920, "row containing the LOB value is not locked"},
        {22990, "LOB locators cannot span transactions"},
        {24315, "illegal attribute type"},
        {24333, "zero iteration count"},
        {24334, "no descriptor for this position"},
        {24337, "statement handle not prepared"},
        {24338, "statement handle not executed"},
        {24369, "required callbacks not registered for one or more bind handles"},
        {24374, "define not done before fetch or execute and fetch"},
        {24801, "illegal parameter value in OCI lob function"},
    };
    return table;
}

std::string Prefix(int code) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
    return prefix;
}

} // namespace

OraError OraWithMessage(int code, const std::string& message) {
    return OraError{code, Prefix(code) + message + "\n"};
}

OraError Ora(int code, std::initializer_list<std::string> args) {
    auto it = Messages().find(code);
    if (it == Messages().end()) {
        char text[96];
        std::snprintf(text, sizeof text, "Message %d not found;  product=RDBMS; facility=ORA", code);
        return OraWithMessage(code, text);
    }
    std::string message;
    const std::string* arg = args.begin();
    for (const char* p = it->second; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            if (arg != args.end())
                message += *arg++;
            ++p;
        } else {
            message += *p;
        }
    }
    return OraWithMessage(code, message);
}

bool ParseOraText(const std::string& text, OraError& out) {
    // "ORA-" five digits ": "
    if (text.size() < 11 || text.compare(0, 4, "ORA-") != 0 || text[9] != ':' || text[10] != ' ')
        return false;
    int code = 0;
    for (int i = 4; i < 9; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        code = code * 10 + (text[i] - '0');
    }
    std::string message = text.substr(11);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    out = OraWithMessage(code, message);
    return true;
}

std::string QuoteQualified(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '.')
            out += "\".\"";
        else
            out += c;
    }
    return out + "\"";
}

} // namespace ociemu
