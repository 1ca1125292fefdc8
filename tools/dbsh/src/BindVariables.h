// BindVariables: the session's variables (\set NAME VALUE) and their use as bind values. A
// statement's placeholders (:NAME) are numbered in the order they first appear (the module binds
// each position under its number), and each is bound to its variable, typed by its value: a
// whole number as an integer, another number as a double, YYYY-MM-DD[ HH:MM:SS] as a date-time,
// anything else (and any value given in quotes) as text.
#pragma once

#include "dbwrapper/CStatement.h"

#include <map>
#include <string>
#include <vector>

namespace dbsh {

struct Variable {
    std::string value;
    bool quoted = false; // given in quotes: always text
};
using Variables = std::map<std::string, Variable>; // by upper-case name

// The kind a variable is bound as: "number", "text" or "date-time".
std::string VariableKind(const Variable& variable);

struct NumberedStatement {
    std::string sql;                // placeholders replaced by :1, :2, ...
    std::vector<std::string> names; // the variable of each position (upper case)
};

// Leaves the text as it is when it has no placeholders, and for stored-code definitions, whose
// :NEW and :OLD are not binds.
NumberedStatement NumberPlaceholders(const std::string& sql);

// Binds every position of a prepared statement; throws CommandError naming a variable that is
// not set (before anything is bound).
void BindVariables(CStatement& statement, const NumberedStatement& numbered, const Variables& variables);

} // namespace dbsh
