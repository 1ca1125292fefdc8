#include "Commands.h"

#include "ColumnTypes.h"
#include "Completion.h"
#include "Dictionary.h"
#include "GenCommand.h"
#include "InputRunner.h"
#include "LobTransfer.h"
#include "Paths.h"
#include "Session.h"
#include "SqlTokens.h"
#include "Text.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

namespace dbsh {

namespace {

struct CommandLine {
    std::string name;      // without the backslash, lower-case
    std::string arguments; // the rest of the line, trimmed
    std::vector<std::string> words;
    std::vector<Argument> quoted; // the arguments, with quoted ones taken whole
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
    command.quoted = SplitArguments(command.arguments);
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

// \timing, \trace, \autocommit, \headers, \x: no word shows the setting, on/off changes it.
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

void noSuchTable(Session& session, const std::string& table) {
    session.fail("no table " + table + " (or it has no columns)");
}

void columns(Session& session, const CommandLine& command) {
    if (!needsOneArgument(session, command, "TABLE"))
        return;
    CDatabase::ColumnMap found;
    if (!session.attempt(
            [&] { session.database().GetColumns(Wide(command.words[0]), SWCharString(), found); }))
        return;
    if (found.empty()) {
        noSuchTable(session, command.words[0]);
        return;
    }
    std::vector<std::vector<Cell>> rows;
    for (const auto& [name, info] : found)
        rows.push_back({Cell{Utf8(name.str())}, Cell{ColumnTypeName(info.m_type)},
                        Cell{std::to_string(info.m_size), false, true}});
    session.printResult({"COLUMN_NAME", "TYPE", "SIZE"}, rows);
}

void describe(Session& session, const CommandLine& command) {
    if (command.arguments.empty()) {
        session.fail("usage: \\" + command.name + " TABLE");
        return;
    }
    // The name as written: a quoted one may hold blanks.
    auto [schema, table] = SchemaAndTable(command.arguments);
    std::vector<DictionaryColumn> found;
    if (!session.attempt([&] { found = DescribeColumns(session.database(), schema, table); }))
        return;
    if (found.empty()) {
        session.fail("no table or view " + command.arguments);
        return;
    }
    std::vector<std::vector<Cell>> rows;
    for (const DictionaryColumn& column : found)
        rows.push_back({Cell{column.name}, Cell{column.notNull ? "NOT NULL" : ""}, Cell{column.type}});
    session.printResult({"Name", "Null?", "Type"}, rows);
}

void indexes(Session& session, const CommandLine& command) {
    if (!needsOneArgument(session, command, "TABLE"))
        return;
    const std::string& table = command.words[0];
    bool known = false;
    CDatabase::IndexMap found;
    if (!session.attempt([&] {
            known = session.database().TableExists(Wide(table), SWCharString());
            if (known)
                session.database().GetIndexes(Wide(table), SWCharString(), found);
        }))
        return;
    if (!known) {
        noSuchTable(session, table);
        return;
    }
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
    std::string name;
    SWCharString schema;
    if (session.attempt([&] {
            name = StoredUserName(session.database());
            schema = session.database().GetSchemaName(0);
        }))
        session.message("User: " + name + " (schema " + Upper(Utf8(schema)) + ")");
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
    session.setTransactionOpen(false);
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

// One argument that may be quoted (a file name with blanks).
std::optional<std::string> oneArgument(Session& session, const CommandLine& command, const char* usage) {
    if (command.quoted.size() != 1) {
        session.fail(std::string("usage: \\") + command.name + " " + usage);
        return std::nullopt;
    }
    return command.quoted[0].value;
}

void include(Session& session, const CommandLine& command, bool relative) {
    std::optional<std::string> file = oneArgument(session, command, "FILE");
    if (!file)
        return;
    InputRunner* runner = session.runner();
    if (!runner) {
        session.fail("scripts cannot be run from here");
        return;
    }
    if (!runner->runFile(*file, relative))
        session.fail("the script " + *file + " did not run cleanly");
}

void output(Session& session, const CommandLine& command, bool copy) {
    if (command.quoted.size() > 1) {
        session.fail(copy ? "usage: SPOOL FILE | SPOOL OFF" : "usage: \\o [FILE]");
        return;
    }
    std::string file = command.quoted.empty() ? "" : command.quoted[0].value;
    if (copy && file.empty()) {
        session.message(session.outputFile().empty() ? "Not spooling."
                                                     : "Spooling to " + session.outputFile() + ".");
        return;
    }
    if (copy && !command.quoted[0].quoted && EqualsNoCase(file, "OFF"))
        file.clear();
    try {
        session.redirectOutput(file, copy);
    } catch (const CommandError& e) {
        session.fail(e.what());
    }
}

void format(Session& session, const CommandLine& command) {
    static const std::map<std::string, OutputFormat> kFormats = {
        {"table", OutputFormat::Table}, {"csv", OutputFormat::Csv}, {"json", OutputFormat::Json}};
    std::string word = command.words.size() == 1 ? command.words[0] : "";
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!kFormats.count(word)) {
        session.fail("usage: \\format table|csv|json");
        return;
    }
    session.settings().format = kFormats.at(word);
    session.message("Output format is " + word + ".");
}

void nullText(Session& session, const std::string& arguments) {
    std::vector<Argument> words = SplitArguments(arguments);
    if (words.size() > 1) {
        session.fail("usage: \\null [TEXT]");
        return;
    }
    session.settings().print.nullText = words.empty() ? "" : words[0].value;
    session.message("NULL is shown as \"" + session.settings().print.nullText + "\".");
}

void pset(Session& session, const CommandLine& command) {
    if (!command.words.empty() && EqualsNoCase(command.words[0], "null")) {
        nullText(session, command.arguments.substr(command.words[0].size()));
        return;
    }
    session.fail("usage: \\pset null [TEXT]");
}

std::optional<std::size_t> count(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(text));
}

// \set NAME VALUE: a few names are settings, every other one a bind variable.
bool setSetting(Session& session, const std::string& name, const std::string& value) {
    SessionSettings& settings = session.settings();
    if (name == "ON_ERROR_STOP") {
        std::optional<bool> on = onOff(value);
        if (!on)
            session.fail("usage: \\set ON_ERROR_STOP on|off");
        else
            settings.onErrorStop = *on;
        return true;
    }
    if (name == "LONG" || name == "MAXWIDTH") {
        std::optional<std::size_t> n = count(value);
        if (!n)
            session.fail("usage: \\set " + name + " N (a whole number; 0 for no limit)");
        else if (name == "LONG")
            settings.longLimit = *n;
        else
            settings.print.maxWidth = *n == 1 ? 2 : *n; // room for one character and the mark
        return true;
    }
    return false;
}

void listVariables(Session& session) {
    std::vector<std::vector<Cell>> rows;
    const SessionSettings& s = session.settings();
    rows.push_back({Cell{"ON_ERROR_STOP"}, Cell{onOffWord(s.onErrorStop)}, Cell{"setting"}});
    rows.push_back({Cell{"LONG"}, Cell{std::to_string(s.longLimit)}, Cell{"setting"}});
    rows.push_back({Cell{"MAXWIDTH"}, Cell{std::to_string(s.print.maxWidth)}, Cell{"setting"}});
    for (const auto& [name, variable] : session.variables())
        rows.push_back({Cell{name}, Cell{variable.value}, Cell{VariableKind(variable)}});
    session.printResult({"NAME", "VALUE", "KIND"}, rows);
}

void set(Session& session, const CommandLine& command) {
    if (command.quoted.empty()) {
        listVariables(session);
        return;
    }
    std::string name = Upper(command.quoted[0].value);
    if (command.quoted[0].quoted || name.empty() || name.find_first_of(" :;'\"") != std::string::npos) {
        session.fail("usage: \\set NAME VALUE (a name of letters, digits and _)");
        return;
    }
    std::string rest = Trim(command.arguments.substr(command.quoted[0].end));
    Variable variable;
    std::vector<Argument> value = SplitArguments(rest);
    if (value.size() == 1 && value[0].quoted) {
        variable.value = value[0].value;
        variable.quoted = true;
    } else {
        variable.value = rest; // the rest of the line: a date and a time may stand apart
    }
    if (setSetting(session, name, variable.value))
        return;
    if (rest.empty()) {
        session.fail("usage: \\set NAME VALUE");
        return;
    }
    session.message(":" + name + " is " + VariableKind(variable) + " " + variable.value + ".");
    session.variables()[name] = std::move(variable);
}

void unset(Session& session, const CommandLine& command) {
    if (command.words.size() != 1 || !session.variables().erase(Upper(command.words[0]))) {
        session.fail(command.words.size() == 1 ? "no variable " + Upper(command.words[0])
                                               : "usage: \\unset NAME");
        return;
    }
    session.message(":" + Upper(command.words[0]) + " is no longer set.");
}

// EXIT [SUCCESS|FAILURE|n] [COMMIT|ROLLBACK], as SQL*Plus reads it (also for WHENEVER).
bool readExit(const std::vector<std::string>& words, std::size_t from, ErrorAction& action) {
    action.exit = true;
    action.status = 0;
    action.end = ErrorAction::Commit;
    for (std::size_t i = from; i < words.size(); ++i) {
        std::string word = Upper(words[i]);
        if (word == "SUCCESS")
            action.status = 0;
        else if (word == "FAILURE")
            action.status = 1;
        else if (word == "WARNING")
            action.status = 2;
        else if (word == "COMMIT")
            action.end = ErrorAction::Commit;
        else if (word == "ROLLBACK")
            action.end = ErrorAction::Rollback;
        else if (std::optional<std::size_t> n = count(word); n && *n <= 255)
            action.status = static_cast<int>(*n);
        else
            return false;
    }
    return true;
}

void quit(Session& session, const CommandLine& command) {
    ErrorAction action;
    if (!readExit(command.words, 0, action)) {
        session.fail("usage: \\quit [SUCCESS|FAILURE|N] [COMMIT|ROLLBACK]");
        return;
    }
    if (action.end == ErrorAction::Rollback && session.transactionOpen() &&
        session.attempt([&] { session.database().Rollback(); })) {
        session.setTransactionOpen(false);
        session.message("Rolled back the open transaction.");
    }
    session.requestQuit(command.words.empty() ? std::nullopt : std::optional<int>(action.status));
}

void whenever(Session& session, const CommandLine& command) {
    // "SQLERROR" comes first; the rest is EXIT ... or CONTINUE [COMMIT|ROLLBACK|NONE].
    const std::vector<std::string>& w = command.words;
    ErrorAction action;
    bool ok = w.size() >= 2 && EqualsNoCase(w[0], "SQLERROR");
    if (ok && EqualsNoCase(w[1], "EXIT")) {
        ok = readExit(w, 2, action);
    } else if (ok && EqualsNoCase(w[1], "CONTINUE") && w.size() <= 3) {
        std::string end = w.size() == 3 ? Upper(w[2]) : "NONE";
        ok = end == "NONE" || end == "COMMIT" || end == "ROLLBACK";
        action.end = end == "COMMIT"     ? ErrorAction::Commit
                     : end == "ROLLBACK" ? ErrorAction::Rollback
                                         : ErrorAction::None;
    } else {
        ok = false;
    }
    if (!ok) {
        session.fail(
            "usage: WHENEVER SQLERROR EXIT [SUCCESS|FAILURE|N] [COMMIT|ROLLBACK] | WHENEVER SQLERROR "
            "CONTINUE [COMMIT|ROLLBACK|NONE]");
        return;
    }
    session.errorAction() = action;
}

void connect(Session& session, const CommandLine& command) {
    std::vector<std::string> rest;
    std::string passwordFile;
    const std::vector<Argument>& a = command.quoted;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].value == "--password-file" && i + 1 < a.size())
            passwordFile = a[++i].value;
        else if (a[i].value == "--client" && i + 1 < a.size()) {
            if (a[++i].value != session.connection().client.path) {
                session.fail("the Oracle client is loaded once for the shell (" +
                             session.connection().client.path + "); start another shell for another client");
                return;
            }
        } else
            rest.push_back(a[i].value);
    }
    if (rest.size() != 2) {
        session.fail("usage: \\connect [--password-file FILE] CONNECT USER");
        return;
    }
    if (!session.closeTransaction())
        return;
    try {
        Reconnect(session.connection(), rest[0], rest[1], passwordFile);
    } catch (const StartupError& e) {
        session.fail(std::string(e.what()) + "; still connected to " + session.connection().target);
        return;
    }
    session.settings().autoCommit = true;
    session.setTransactionOpen(false);
    ForgetCompletionNames();
    session.message("Connected to " + rest[0] + " as " + rest[1] + ".");
}

using Handler = std::function<void(Session&, const CommandLine&)>;

const std::map<std::string, Handler>& handlers() {
    static const std::map<std::string, Handler> table = {
        {"tables", tables},
        {"columns", columns},
        {"d", describe},
        {"describe", describe},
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
        {"headers",
         [](Session& s, const CommandLine& c) {
             toggle(s, c, "Headers", s.settings().print.headers,
                    [&](bool on) { s.settings().print.headers = on; });
         }},
        {"x",
         [](Session& s, const CommandLine& c) {
             if (c.words.empty()) { // psql: \x alone switches
                 s.settings().print.expanded = !s.settings().print.expanded;
                 s.message(std::string("Expanded display is ") + onOffWord(s.settings().print.expanded) +
                           ".");
                 return;
             }
             toggle(s, c, "Expanded display", s.settings().print.expanded,
                    [&](bool on) { s.settings().print.expanded = on; });
         }},
        {"format", format},
        {"null", [](Session& s, const CommandLine& c) { nullText(s, c.arguments); }},
        {"pset", pset},
        {"set", set},
        {"unset", unset},
        {"i", [](Session& s, const CommandLine& c) { include(s, c, false); }},
        {"include", [](Session& s, const CommandLine& c) { include(s, c, false); }},
        {"ir", [](Session& s, const CommandLine& c) { include(s, c, true); }},
        {"o", [](Session& s, const CommandLine& c) { output(s, c, false); }},
        {"spool", [](Session& s, const CommandLine& c) { output(s, c, true); }},
        {"whenever", whenever},
        {"connect", connect},
        {"c", connect},
        {"blob", [](Session& s, const CommandLine& c) { RunLobCommand(s, LobKind::Blob, c.arguments); }},
        {"clob", [](Session& s, const CommandLine& c) { RunLobCommand(s, LobKind::Clob, c.arguments); }},
        {"gen", gen},
        {"help", [](Session& s, const CommandLine&) { s.message(HelpText()); }},
        {"?", [](Session& s, const CommandLine&) { s.message(HelpText()); }},
        {"quit", quit},
        {"q", quit},
        {"exit", quit},
    };
    return table;
}

} // namespace

std::string HelpText() {
    return "SQL statements end with ; or with / alone on a line (PL/SQL blocks: / only); / alone runs the\n"
           "last statement again. :NAME in a statement is bound to the variable NAME (\\set).\n"
           "Commands:\n"
           "  \\tables [PATTERN]              the user's tables (LIKE pattern, default %)\n"
           "  \\d TABLE, DESCRIBE TABLE       columns in table order with Oracle's types\n"
           "  \\columns TABLE                 columns with the layer's types and sizes\n"
           "  \\indexes TABLE                 indexes with their columns\n"
           "  \\exists TABLE [COLUMN, ...]    can the table (and columns) be selected?\n"
           "  \\version                       the server's banner\n"
           "  \\user                          the user logged on\n"
           "  \\connect [--password-file FILE] CONNECT USER\n"
           "                                 log on to another database\n"
           "  \\autocommit on|off             commit after every statement (default on)\n"
           "  \\commit, \\rollback             end the open transaction\n"
           "  \\set [NAME [VALUE]], \\unset NAME\n"
           "                                 bind variables; ON_ERROR_STOP, LONG, MAXWIDTH settings\n"
           "  \\i FILE, @FILE, \\ir FILE, @@FILE\n"
           "                                 run a script (@@, \\ir: beside the running script)\n"
           "  \\o [FILE], SPOOL FILE|OFF      results to a file (SPOOL: also to the terminal)\n"
           "  \\format table|csv|json         the output format\n"
           "  \\headers on|off, \\x [on|off]   header lines; one field per line\n"
           "  \\null [TEXT]                   how NULL is shown (default: empty)\n"
           "  WHENEVER SQLERROR EXIT [N] [COMMIT|ROLLBACK] | CONTINUE\n"
           "                                 what an SQL error does\n"
           "  \\timing on|off                 show each statement's elapsed time\n"
           "  \\trace on|off                  the module's tracing, and every assertion report\n"
           "  \\blob put|get FILE TABLE COLUMN [WHERE] CONDITION\n"
           "                                 copy between a file and one row's BLOB\n"
           "  \\clob put|get FILE TABLE COLUMN [WHERE] CONDITION\n"
           "                                 the same for a CLOB (UTF-8 files)\n"
           "  \\gen create|temp|index|insert|update|delete|select ...\n"
           "                                 print the generator's SQL (\\gen alone for the forms)\n"
           "  \\g, \\r                         inside a statement: run it, or drop it\n"
           "  \\help                          this text\n"
           "  \\quit [N], EXIT, QUIT          leave (also \\q, or the end of input)";
}

std::vector<std::string> CommandNames() {
    std::vector<std::string> names;
    for (const auto& handler : handlers())
        names.push_back("\\" + handler.first);
    return names; // the map keeps them sorted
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
