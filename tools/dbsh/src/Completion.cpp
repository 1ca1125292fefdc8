#include "Completion.h"

#include "Commands.h"
#include "Text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include <editline/readline.h>

namespace dbsh {

namespace {

const char* const kKeywords[] = {
    "ALTER",  "AND",    "AS",        "ASC",      "BEGIN",  "BETWEEN",  "BY",       "CASE",     "COMMIT",
    "COUNT",  "CREATE", "DATE",      "DECLARE",  "DELETE", "DESC",     "DESCRIBE", "DISTINCT", "DROP",
    "DUAL",   "ELSE",   "END",       "EXISTS",   "FROM",   "GRANT",    "GROUP",    "HAVING",   "IN",
    "INDEX",  "INSERT", "INTO",      "IS",       "JOIN",   "LIKE",     "MERGE",    "NOT",      "NULL",
    "NUMBER", "ON",     "OR",        "ORDER",    "REVOKE", "ROLLBACK", "SELECT",   "SET",      "SYSDATE",
    "TABLE",  "THEN",   "TIMESTAMP", "TRUNCATE", "UNION",  "UNIQUE",   "UPDATE",   "VALUES",   "VARCHAR2",
    "VIEW",   "WHEN",   "WHERE",     "WITH",
};

struct State {
    CompletionCatalogue catalogue;
    std::optional<std::vector<std::string>> tables, columns;
    std::vector<std::string> matches; // of the word being completed
    std::size_t next = 0;
};

State& state() {
    static State s;
    return s;
}

const std::vector<std::string>& cached(std::optional<std::vector<std::string>>& names,
                                       const std::function<std::vector<std::string>()>& ask) {
    if (!names)
        names = ask ? ask() : std::vector<std::string>();
    return *names;
}

// The command word the line starts with, when it takes a file name as the word being typed.
bool wantsFileName(const std::string& lineBefore) {
    std::vector<std::string> words = SplitWords(lineBefore);
    if (words.empty())
        return false;
    const std::string& command = words[0];
    if (command == "\\i" || command == "\\ir" || command == "\\o" || EqualsNoCase(command, "SPOOL") ||
        command == "\\include")
        return words.size() == 1;
    if (command == "\\blob" || command == "\\clob")
        return words.size() == 2; // \blob put FILE
    return false;
}

std::vector<std::string> fileNames(const std::string& word) {
    namespace fs = std::filesystem;
    std::string folder = word.substr(0, word.rfind('/') == std::string::npos ? 0 : word.rfind('/') + 1);
    std::string stem = word.substr(folder.size());
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.compare(0, stem.size(), stem) != 0 || (stem.empty() && name[0] == '.'))
            continue;
        names.push_back(folder + name + (entry.is_directory(error) ? "/" : ""));
    }
    return names;
}

void addMatching(std::vector<std::string>& out, const std::vector<std::string>& names,
                 const std::string& word) {
    bool lower = !word.empty() && std::islower(static_cast<unsigned char>(word[0]));
    for (const std::string& name : names) {
        if (!StartsWithNoCase(name, word))
            continue;
        std::string shown = name;
        if (lower) // typed in lower case: offered in lower case
            for (char& c : shown)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.push_back(word + shown.substr(word.size()));
    }
}

char* generate(const char* text, int index) {
    State& s = state();
    if (index == 0) {
        std::string before(rl_line_buffer, static_cast<std::size_t>(rl_point));
        before.resize(before.size() - std::min(before.size(), std::strlen(text)));
        s.matches = CompletionCandidates(before, text);
        s.next = 0;
    }
    if (s.next >= s.matches.size())
        return nullptr;
    return strdup(s.matches[s.next++].c_str());
}

char** complete(const char* text, int, int) {
    rl_attempted_completion_over = 1; // no file names where they do not belong
    return rl_completion_matches(text, generate);
}

} // namespace

std::vector<std::string> CompletionCandidates(const std::string& lineBefore, const std::string& word) {
    State& s = state();
    std::vector<std::string> out;
    bool lineStart = Trim(lineBefore).empty();
    if (lineStart && !word.empty() && word[0] == '@') {
        for (const std::string& name : fileNames(word.substr(1)))
            out.push_back("@" + name);
    } else if (wantsFileName(lineBefore)) {
        out = fileNames(word);
    } else if (lineStart && !word.empty() && word[0] == '\\') {
        addMatching(out, CommandNames(), word);
    } else {
        std::vector<std::string> keywords(std::begin(kKeywords), std::end(kKeywords));
        addMatching(out, keywords, word);
        if (!word.empty()) {
            addMatching(out, cached(s.tables, s.catalogue.tables), word);
            addMatching(out, cached(s.columns, s.catalogue.columns), word);
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void InstallCompletion() {
    rl_attempted_completion_function = complete;
    rl_basic_word_break_characters = " \t\n\"'(),;=<>+-*/|";
}

void SetCompletionCatalogue(CompletionCatalogue catalogue) {
    state().catalogue = std::move(catalogue);
    ForgetCompletionNames();
}

void ForgetCompletionNames() {
    state().tables.reset();
    state().columns.reset();
}

} // namespace dbsh
