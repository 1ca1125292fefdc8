// Entry points of the SQL front-end (provisional: filled in as the translator grows).
#include "Translator.h"

namespace ociemu::sql {

bool Translate(std::string_view, Translation& out, SqlError& error)
{
    out = Translation{};
    error.oraCode = 900;
    error.message = "invalid SQL statement";
    return false;
}

void InstallDialect(sqlite3*, const std::string&) {}

void RefreshSession(sqlite3*) {}


}  // namespace ociemu::sql
