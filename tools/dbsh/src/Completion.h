// Completion: what the Tab key offers at the terminal: the backslash commands, SQL keywords, the
// user's table names and the column names of the tables (asked from the catalogue once per
// session, then kept), and file names after @, \i, \ir, \o, SPOOL, \blob and \clob.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace dbsh {

struct CompletionCatalogue {
    std::function<std::vector<std::string>()> tables;  // the user's tables
    std::function<std::vector<std::string>()> columns; // the columns of those tables
};

// Hooks the completion into the line editor.
void InstallCompletion();
// Where table and column names come from (none before a session sets it).
void SetCompletionCatalogue(CompletionCatalogue catalogue);
// Forgets the names kept (another database, or a table made or dropped).
void ForgetCompletionNames();

// What a word being typed may become, given the line before it. Sorted, without duplicates.
std::vector<std::string> CompletionCandidates(const std::string& lineBefore, const std::string& word);

} // namespace dbsh
