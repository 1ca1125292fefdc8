// GenCommand: the \gen commands, which print the SQL that the generator builds for a table
// description, without running it:
//
//   \gen create TABLE [(COLUMN TYPE[(SIZE)] [NOT NULL], ...)]
//   \gen temp   TABLE [(...)]                        global temporary table
//   \gen index  TABLE INDEX (COLUMN, ...) [UNIQUE]
//   \gen insert TABLE [(...)]                        parameterised INSERT
//   \gen update TABLE (...) WHERE (...)              parameterised UPDATE: columns set, key columns
//   \gen delete TABLE (...)                          parameterised DELETE by key columns
//   \gen select TABLE [(COLUMN, ...)] [LIMIT N] [WHERE CONDITION] [ORDER BY ORDER] [FOR UPDATE]
//
// A column given without a type, or a list left out, is described from the catalogue of the
// connection (the table's columns in name order). "\gen" alone prints the forms.
#pragma once

#include "ErrorReport.h"

#include "dbwrapper/CDatabase.h"
#include "dbwrapper/CSQLGenerator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dbsh {

struct GenColumn {
    std::string name; // as written; a quoted name keeps its quotes
    std::optional<ColumnType> type;
    std::uint32_t size = 0;
    bool notNull = false;
};

struct GenRequest {
    enum What { Create, Temporary, Index, Insert, Update, Delete, Select };
    What what = Create;
    std::string table;
    bool columnsGiven = false;
    std::vector<GenColumn> columns; // the table's, the index's, the ones set or selected
    std::vector<GenColumn> keys;    // update and delete
    std::string indexName;
    bool unique = false;
    std::uint32_t limit = 0;
    std::string where;
    std::string orderBy;
    bool forUpdate = false;
};

// Parses the words after "\gen"; throws UsageError.
GenRequest ParseGenRequest(const std::string& arguments);
// The generator's text for the request. catalogue answers for columns without a type (null:
// none available). Throws CommandError, and what the catalogue throws.
std::string GenerateSql(const GenRequest& request, CSQLGenerator& generator, CDatabase* catalogue);

std::string GenUsage();

} // namespace dbsh
