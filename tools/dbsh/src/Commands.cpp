#include "Commands.h"

#include "ColumnTypes.h"
#include "GenCommand.h"
#include "LobTransfer.h"
#include "Session.h"
#include "Text.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace dbsh {

namespace {

struct CommandLine {
    std::string name;      // without the backslash, lower-case
    std::string arguments; // the rest of the line, trimmed
    std::vector<std::string> words;
};

CommandLine split(const std::string& line) {
    CommandLine command;
    std::string text = Trim(line).substr(1);
    std::size_t end = text.find_first_of(" \t");
    command.name = text.substr(0, end);
    for (char& c : command.name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    command.arguments = end == std::string::npos ? std::string() : Trim(text.substr(end));
    command.words = SplitWords(command.arguments);
    return command;
}

// "on" / "off"; nothing when the word is neither.
std::optional<bool> onOff(const std::string& word) {
    if (EqualsNoCase(word, "on"))
        return true;
    if (EqualsNoCase(word, "off"))
        return false;
    return std::nullopt;
}

const char* onOffWord(bool on) {
    return on ? "on" : "off";
}

// \timing, \trace, \autocommit: no word shows the setting, on/off changes it.
void toggle(Session& session, const CommandLine& command, const char* what, bool current,
            const std::function<void(bool)>& change) {
    if (command.words.empty()) {
        session.message(std::string(what) + " is " + onOffWord(current) + ".");
        return;
    }
    std::optional<bool> on = command.words.size() == 1 ? onOff(command.words[0]) : std::nullopt;
    if (!on) {
        session.fail("usage: \\" + command.name + " on|off");
        return;
    }
    change(*on);
    session.message(std::string(what) + " is " + onOffWord(*on) + ".");
}

bool needsOneArgument(Session& session, const CommandLine& command, const char* what) {
    if (command.words.size() == 1)
        return true;
    session.fail("usage: \\" + command.name + " " + what);
    return false;
}

void tables(Session& session, const CommandLine& command) {
    if (command.words.size() > 1) {
        session.fail("usage: \\tables [PATTERN]");
        return;
    }
    std::string pattern = command.words.empty() ? "%" : command.words[0];
    SIArray<SWCharString> names;
    if (!session.attempt([&] { session.database().GetTables(Wide(pattern), names); }))
        return;
    std::vector<std::string> sorted;
    for (std::size_t i = 0; i < names.GetSize(); ++i)
        sorted.push_back(Utf8(names[i]));
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::vector<Cell>> rows;
    for (const std::string& name : sorted)
        rows.push_back({Cell{name}});
    session.printResult({"TABLE_NAME"}, rows);
}

void columns(Session& session, const CommandLine& command) {
    if (!needsOneArgument(session, command, "TABLE"))
        return;
    CDatabase::ColumnMap found;
    if (!session.attempt(
            [&] { session.database().GetColumns(Wide(command.words[0]), SWCharString(), found); }))
        return;
    if (found.empty()) {
        session.fail("no table " + command.words[0] + " (or it has no columns)");
        return;
    }
    std::vector<std::vector<Cell>> rows;
    for (const auto& [name, info] : found)
        rows.push_back({Cell{Utf8(name.str())}, Cell{ColumnTypeName(info.m_type)},
                        Cell{std::to_string(info.m_size), false, true}});
    session.printResult({"COLUMN_NAME", "TYPE", "SIZE"}, rows);
}

void indexes(Session& session, const CommandLine& command) {
    if (!needsOneArgument(session, command, "TABLE"))
        return;
    CDatabase::IndexMap found;
    if (!session.attempt(
            [&] { session.database().GetIndexes(Wide(command.words[0]), SWCharString(), found); }))
        return;
    std::vector<std::vector<Cell>> rows;
    for (const auto& [name, info] : found) {
        std::string keys;
        for (const SWCharString& column : info.m_columns)
            keys += (keys.empty() ? "" : ", ") + Utf8(column);
        rows.push_back({Cell{Utf8(name.str())}, Cell{info.m_unique ? "yes" : "no"}, Cell{keys}});
    }
    session.printResult({"INDEX_NAME", "UNIQUE", "COLUMNS"}, rows);
}

void exists(Session& session, const CommandLine& command) {
    if (command.words.empty()) {
        session.fail("usage: \\exists TABLE [COLUMN, ...]");
        return;
    }
    std::string table = command.words[0];
    std::string columnList = Trim(command.arguments.substr(command.arguments.find(table) + table.size()));
    bool answer = false;
    if (!session.attempt([&] { answer = session.database().TableExists(Wide(table), Wide(columnList)); }))
        return;
    std::string what = columnList.empty() ? table : table + " (" + columnList + ")";
    session.message(answer ? "yes: " + what + " can be selected." : "no: " + what + " cannot be selected.");
}

void version(Session& session, const CommandLine&) {
    SWCharString banner;
    if (session.attempt([&] { banner = session.database().GetServerVersion(); }))
        session.message(Utf8(banner));
}

void user(Session& session, const CommandLine&) {
    SWCharString name, schema;
    if (session.attempt([&] {
            name = session.database().GetUserName();
            schema = session.database().GetSchemaName(0);
        }))
        session.message("User: " + Utf8(name) + " (schema " + Utf8(schema) + ")");
}

// Commit and Rollback put the connection back into auto-commit; the shell keeps the user's mode.
void endTransaction(Session& session, bool commit) {
    bool mode = session.settings().autoCommit;
    if (!session.attempt([&] {
            if (commit)
                session.database().Commit();
            else
                session.database().Rollback();
            session.database().SetAutoCommit(mode);
        }))
        return;
    session.message(commit ? "Committed." : "Rolled back.");
}

void gen(Session& session, const CommandLine& command) {
    if (command.arguments.empty()) {
        session.message("The forms of \\gen:\n" + GenUsage());
        return;
    }
    try {
        GenRequest request = ParseGenRequest(command.arguments);
        std::string sql;
        if (session.attempt([&] { sql = GenerateSql(request, session.generator(), &session.database()); })) {
            std::fflush(stderr);
            std::fprintf(session.out(), "%s\n", sql.c_str());
            std::fflush(session.out());
        }
    } catch (const UsageError& e) {
        session.fail(std::string(e.what()) + " (\\gen alone shows the forms)");
    } catch (const CommandError& e) {
        session.fail(e.what());
    }
}

using Handler = std::function<void(Session&, const CommandLine&)>;

const std::map<std::string, Handler>& handlers() {
    static const std::map<std::string, Handler> table = {
        {"tables", tables},
        {"columns", columns},
        {"indexes", indexes},
        {"exists", exists},
        {"version", version},
        {"user", user},
        {"autocommit",
         [](Session& s, const CommandLine& c) {
             toggle(s, c, "Auto-commit", s.settings().autoCommit, [&](bool on) {
                 if (s.attempt([&] { s.database().SetAutoCommit(on); }))
                     s.settings().autoCommit = on;
             });
         }},
        {"commit", [](Session& s, const CommandLine&) { endTransaction(s, true); }},
        {"rollback", [](Session& s, const CommandLine&) { endTransaction(s, false); }},
        {"timing",
         [](Session& s, const CommandLine& c) {
             toggle(s, c, "Timing", s.settings().timing, [&](bool on) { s.settings().timing = on; });
         }},
        {"trace",
         [](Session& s, const CommandLine& c) {
             toggle(s, c, "Tracing", s.settings().trace, [&](bool on) { s.setTrace(on); });
         }},
        {"blob", [](Session& s, const CommandLine& c) { RunLobCommand(s, LobKind::Blob, c.arguments); }},
        {"clob", [](Session& s, const CommandLine& c) { RunLobCommand(s, LobKind::Clob, c.arguments); }},
        {"gen", gen},
        {"help", [](Session& s, const CommandLine&) { s.message(HelpText()); }},
        {"?", [](Session& s, const CommandLine&) { s.message(HelpText()); }},
        {"quit", [](Session& s, const CommandLine&) { s.requestQuit(); }},
        {"q", [](Session& s, const CommandLine&) { s.requestQuit(); }},
        {"exit", [](Session& s, const CommandLine&) { s.requestQuit(); }},
    };
    return table;
}

} // namespace

std::string HelpText() {
    return "SQL statements end with ; or with / alone on a line (PL/SQL blocks: / only).\n"
           "Commands:\n"
           "  \\tables [PATTERN]              the user's tables (LIKE pattern, default %)\n"
           "  \\columns TABLE                 columns with their types and sizes\n"
           "  \\indexes TABLE                 indexes with their columns\n"
           "  \\exists TABLE [COLUMN, ...]    can the table (and columns) be selected?\n"
           "  \\version                       the server's banner\n"
           "  \\user                          the user logged on\n"
           "  \\autocommit on|off             commit after every statement (default on)\n"
           "  \\commit, \\rollback             end the open transaction\n"
           "  \\timing on|off                 show each statement's elapsed time\n"
           "  \\trace on|off                  the module's tracing, and every assertion report\n"
           "  \\blob put|get FILE TABLE COLUMN [WHERE] CONDITION\n"
           "                                 copy between a file and one row's BLOB\n"
           "  \\clob put|get FILE TABLE COLUMN [WHERE] CONDITION\n"
           "                                 the same for a CLOB (UTF-8 files)\n"
           "  \\gen create|temp|index|insert|update|delete|select ...\n"
           "                                 print the generator's SQL (\\gen alone for the forms)\n"
           "  \\help                          this text\n"
           "  \\quit                          leave (also \\q, or the end of input)";
}

void RunCommand(Session& session, const std::string& line) {
    CommandLine command = split(line);
    auto handler = handlers().find(command.name);
    if (handler == handlers().end()) {
        session.fail("unknown command \\" + command.name + "; \\help lists the commands");
        return;
    }
    handler->second(session, command);
}

} // namespace dbsh
