// Dictionary: what the shell asks Oracle's data dictionary through the module: a table's or
// view's columns in table order with their Oracle types (for DESCRIBE and for the headings of
// "*"), and the name of the user as the server stores it. Names are bound, never pasted into
// the SQL.
#pragma once

#include "dbwrapper/CDatabase.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dbsh {

struct DictionaryColumn {
    std::string name;
    std::string type; // as DESCRIBE shows it: NUMBER(9,2), VARCHAR2(20 CHAR), TIMESTAMP(6), ...
    bool notNull = false;
};

// Runs a query with text binds; each row's values as text (NULL as nothing). Throws what the
// module throws.
std::vector<std::vector<std::optional<std::string>>> QueryText(CDatabase& database, const std::string& sql,
                                                               const std::vector<std::string>& binds);

// The columns of [schema.]table, in table order (the user's own from USER_TAB_COLUMNS, another
// schema's from ALL_TAB_COLUMNS); empty when the dictionary has none.
std::vector<DictionaryColumn> DescribeColumns(CDatabase& database, const std::string& schema,
                                              const std::string& table);

// The type text DESCRIBE shows for one row of USER_TAB_COLUMNS.
std::string DescribeType(const std::string& dataType, std::optional<long> dataLength,
                         std::optional<long> charLength, std::optional<long> precision,
                         std::optional<long> scale);

// The user as the server stores the name (SELECT USER FROM DUAL).
std::string StoredUserName(CDatabase& database);

// A name as Oracle stores it: unquoted upper-cased, "quoted" as written.
std::string StoredName(const std::string& written);
// [schema.]table as Oracle stores the names (no schema: empty); text of another form is taken
// as the table's name as it stands.
std::pair<std::string, std::string> SchemaAndTable(const std::string& written);

} // namespace dbsh
