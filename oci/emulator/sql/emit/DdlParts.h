// What the emission of the definition statements shares: a column's SQLite definition with the
// constraints and triggers that give it Oracle's type (length, number and date checks, rounding
// to a NUMBER's scale, blank padding of a CHAR), the bookkeeping of global temporary tables, and
// the statements that raise Oracle's error when the database's state forbids a definition (a
// name in use, a column list indexed).
#pragma once

#include "../tree/Ddl.h"

#include <string>
#include <vector>

namespace ociemu::sql::emit {

// The SQLite name of a name as Oracle stores it (see SqliteName in SqlNames.h).
std::string SqliteNameOf(const tree::Name& name);
std::string QuotedNames(const std::vector<std::string>& sqliteNames);

// A column as the SQLite definition of a CREATE TABLE or ALTER TABLE .. ADD COLUMN writes it:
// name, declared type, DEFAULT, NOT NULL, the unnamed PRIMARY KEY / UNIQUE written with it, its
// CHECKs and the check of its type. `defaultSql` and `checkSqls` are the emitted expressions.
struct ColumnSql {
    std::string name; // SQLite name
    OracleColumnType type;
    std::string defaultSql; // empty: none
    bool notNull = false;
    bool primaryKey = false;
    bool unique = false;
    std::vector<std::string> checks; // "CHECK (..)" or "CONSTRAINT n CHECK (..)"
};
std::string ColumnDefinitionSql(const ColumnSql& column, const std::string& table);

// The triggers that give a column's values Oracle's form (NUMBER(p[,s]) rounded to the scale,
// CHAR padded with blanks), and the statements that remove them (SQLite refuses to drop a
// column a trigger names).
std::vector<std::string> ValueTriggers(const ColumnSql& column, const std::string& table);
std::vector<std::string> DropValueTriggers(const std::string& table, const std::string& column);

// "CREATE UNIQUE INDEX" of a named key, marked as its constraint's index.
std::string UniqueIndexSql(const std::string& index, const std::string& table,
                           const std::vector<std::string>& columns, bool primary);
// How the SQLite definition of a named key's index starts: the comment tells it from an index
// created by CREATE UNIQUE INDEX, and a primary key from a unique one.
std::string ConstraintIndexPrefix(const std::string& index, bool primary);
// What both kinds of ConstraintIndexPrefix start with.
std::string ConstraintIndexStart(const std::string& index);
// ORA-02429 when the index enforces a primary or unique key (named or not).
std::string RaiseIfConstraintIndex(const std::string& index);

// Global temporary tables: their definitions live in the bookkeeping table of the main schema.
std::string RaiseIfTemporaryName(const std::string& name); // ORA-00955 for a temporary object's name
std::string RaiseIfPermanentName(const std::string& name); // ORA-00955 for a name of the main schema
std::string RegisterTemporaryObjects(const std::string& table);
std::string RefreshTemporaryDefinition(const std::string& table);
std::string ForgetTemporaryTable(const std::string& table);
std::string ForgetTemporaryIndex(const std::string& index);

// `code` (ORA-01452, or naming `constraint`) when rows of the table have the same values of these
// keys (SQLite text), not all NULL.
std::string RaiseIfDuplicateKeys(const std::string& table, const std::vector<std::string>& keys, int code,
                                 const std::string& constraint);
// For a primary key added to a table: ORA-02260 when the table has one, ORA-02437 naming
// `constraint` when rows hold NULL in its columns or the same values twice.
std::vector<std::string> RaiseIfPrimaryKeyInvalid(const std::string& table,
                                                  const std::vector<std::string>& columns,
                                                  const std::string& constraint);
// `code` when another table's foreign key refers to the table.
std::string RaiseIfReferenced(const std::string& table, int code);
// ORA-02270 when no primary or unique key of the parent has exactly these columns in this order.
std::string RaiseIfNoParentKey(const std::string& parent, const std::vector<std::string>& columns);
// ORA-01408 when an index of the table has exactly these columns in this order.
std::string RaiseIfColumnListIndexed(const std::string& table, const std::vector<std::string>& columns);

} // namespace ociemu::sql::emit
