#include "LobTransfer.h"

#include "GenCommand.h"
#include "Session.h"
#include "Text.h"
#include "ValueReader.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace dbsh {

namespace {

struct LobTarget {
    std::string file, table, column, condition;
};

LobTarget parseTarget(const std::vector<std::string>& words, std::size_t first,
                      const std::string& arguments) {
    if (words.size() < first + 3)
        throw UsageError("give FILE TABLE COLUMN and the condition that selects the row");
    LobTarget target{words[first], words[first + 1], words[first + 2], {}};
    // The condition is the rest of the line as typed, after the first four words.
    std::size_t at = 0;
    for (std::size_t w = 0; w < first + 3; ++w)
        at = arguments.find(words[w], at) + words[w].size();
    std::string condition = Trim(arguments.substr(at));
    if (StartsWithNoCase(condition, "WHERE ") || EqualsNoCase(condition, "WHERE"))
        condition = Trim(condition.substr(5));
    target.condition = condition;
    return target;
}

std::string whereClause(const LobTarget& target) {
    return target.condition.empty() ? std::string() : " WHERE " + target.condition;
}

const char* lobWord(LobKind kind) {
    return kind == LobKind::Blob ? "BLOB" : "CLOB";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CommandError("cannot read the file " + path);
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw CommandError("cannot read the file " + path);
    return content.str();
}

void writeFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw CommandError("cannot write the file " + path);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out)
        throw CommandError("cannot write the file " + path);
}

CStatementRef newStatement(CDatabase& database) {
    CStatementRef statement = database.CreateStatement();
    if (!statement)
        throw CDatabase::Error(u"Out of memory error!", 0);
    return statement;
}

std::int32_t countRows(CDatabase& database, const LobTarget& target) {
    CStatementRef statement = newStatement(database);
    statement->ExecuteDirect(Wide("SELECT COUNT(*) FROM " + target.table + whereClause(target)));
    statement->DefineColumns();
    std::int32_t count = 0;
    if (statement->FetchNext())
        statement->GetNumber(1, count);
    return count;
}

void put(Session& session, LobKind kind, const LobTarget& target) {
    std::string content = readFile(target.file);
    SWCharString text;
    if (kind == LobKind::Clob && !WideStrict(content, text))
        throw CommandError(target.file + " is not UTF-8 text; a CLOB takes text");

    CDatabase& database = session.database();
    std::int32_t rows = countRows(database, target);
    if (rows != 1)
        throw CommandError("the condition selects " + std::to_string(rows) + " rows of " + target.table +
                           "; a LOB is written into exactly one");

    // A returned locator can only be written inside the transaction that locked its row.
    bool ownTransaction = session.settings().autoCommit;
    if (ownTransaction)
        database.SetAutoCommit(false);
    try {
        CStatementRef statement = newStatement(database);
        statement->Prepare(Wide("UPDATE " + target.table + " SET " + target.column + " = " +
                                (kind == LobKind::Blob ? "EMPTY_BLOB()" : "EMPTY_CLOB()") +
                                whereClause(target) + " RETURNING " + target.column + " INTO :1"));
        statement->PredefineRow(1);
        statement->BindParameter(1, kind == LobKind::Blob ? CT_Blob : CT_Clob, 0);
        statement->Execute();
        if (kind == LobKind::Blob)
            statement->SetBlob(1, SSimpleBuffer(content.data(), content.size()));
        else
            statement->SetClob(1, text);
        statement.reset();
        if (ownTransaction)
            database.Commit();
    } catch (...) {
        if (ownTransaction) {
            RunReportingErrors([&] { database.Rollback(); }); // the first failure is the one to report
            RunReportingErrors([&] { database.SetAutoCommit(true); });
        }
        throw;
    }
    std::string amount = kind == LobKind::Blob ? std::to_string(content.size()) + " bytes"
                                               : std::to_string(DisplayWidth(content)) + " characters";
    session.message("Wrote " + amount + " from " + target.file + " into " + target.table + "." +
                    target.column + (ownTransaction ? "." : " (not committed yet: auto-commit is off)."));
}

void get(Session& session, LobKind kind, const LobTarget& target) {
    CStatementRef statement = newStatement(session.database());
    statement->ExecuteDirect(Wide("SELECT " + target.column + " FROM " + target.table + whereClause(target)));
    statement->DefineColumns();
    if (!statement->FetchNext())
        throw CommandError("no row of " + target.table + " fits the condition");
    ValueReader reader(*statement, 1);
    Value value = reader.read(1);
    if (statement->FetchNext())
        throw CommandError("more than one row of " + target.table + " fits the condition");
    ColumnKind wanted = kind == LobKind::Blob ? ColumnKind::Blob : ColumnKind::Clob;
    if (value.isNull && (value.kind == wanted || value.kind == ColumnKind::Unknown))
        throw CommandError(target.table + "." + target.column + " is NULL in that row; " + target.file +
                           " was not written");
    if (value.kind != wanted)
        throw CommandError(target.table + "." + target.column + " is not a " + lobWord(kind) + " column");
    std::string amount;
    if (kind == LobKind::Blob) {
        writeFile(target.file, value.bytes.getData(), value.bytes.getNBytes());
        amount = std::to_string(value.bytes.getNBytes()) + " bytes";
    } else {
        std::string content = Utf8(value.text);
        writeFile(target.file, content.data(), content.size());
        amount = std::to_string(DisplayWidth(content)) + " characters";
    }
    session.message("Wrote " + amount + " of " + target.table + "." + target.column + " to " + target.file +
                    ".");
}

} // namespace

void RunLobCommand(Session& session, LobKind kind, const std::string& arguments) {
    std::vector<std::string> words = SplitWords(arguments);
    std::string usage = std::string("usage: \\") + (kind == LobKind::Blob ? "blob" : "clob") +
                        " put|get FILE TABLE COLUMN [WHERE] CONDITION";
    if (words.empty() || (!EqualsNoCase(words[0], "put") && !EqualsNoCase(words[0], "get"))) {
        session.fail(usage);
        return;
    }
    try {
        LobTarget target = parseTarget(words, 1, arguments);
        session.attempt([&] { // a CommandError passes through attempt to the handlers below
            if (EqualsNoCase(words[0], "put"))
                put(session, kind, target);
            else
                get(session, kind, target);
        });
    } catch (const UsageError& e) {
        session.fail(std::string(e.what()) + " (" + usage + ")");
    } catch (const CommandError& e) {
        session.fail(e.what());
    }
}

} // namespace dbsh
