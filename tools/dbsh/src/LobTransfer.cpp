#include "LobTransfer.h"

#include "Dictionary.h"
#include "GenCommand.h"
#include "Session.h"
#include "Text.h"
#include "ValueReader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace dbsh {

namespace {

struct LobTarget {
    std::string file, table, column, condition;
};

LobTarget parseTarget(const std::vector<Argument>& words, std::size_t first, const std::string& arguments) {
    if (words.size() < first + 3)
        throw UsageError("give FILE TABLE COLUMN and the condition that selects the row");
    // The file name without its quotes; the table and column as written, for the SQL.
    LobTarget target{words[first].value, words[first + 1].written, words[first + 2].written, {}};
    // The condition is the rest of the line as typed, after the first four words.
    std::string condition = Trim(arguments.substr(words[first + 2].end));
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
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        throw CommandError("cannot read the file " + path + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        throw CommandError("cannot read the file " + path + ": not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw CommandError("cannot read the file " + path);
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw CommandError("cannot read the file " + path);
    return content.str();
}

// Removes the temporary file unless it was renamed into place.
struct TemporaryFile {
    std::string path;
    int descriptor = -1;
    bool kept = false;
    ~TemporaryFile() {
        if (descriptor >= 0)
            ::close(descriptor);
        if (!kept && !path.empty())
            ::unlink(path.c_str());
    }
};

// The file is written beside the target and renamed over it only when complete, so that a failure
// part-way leaves an existing file as it was. The file keeps the mode of the one it replaces.
void writeFile(const std::string& path, const void* data, std::size_t size) {
    namespace fs = std::filesystem;
    fs::path target(path);
    std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    TemporaryFile temporary;
    temporary.path = folder + "/." + target.filename().string() + ".dbsh-XXXXXX";
    temporary.descriptor = ::mkstemp(temporary.path.data());
    if (temporary.descriptor < 0) {
        temporary.path.clear();
        throw CommandError("cannot write the file " + path + ": " + std::strerror(errno));
    }
    struct stat existing {};
    mode_t mode = 0666;
    if (::stat(path.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode))
            throw CommandError("cannot write the file " + path + ": not a regular file");
        mode = existing.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size) {
        ssize_t n = ::write(temporary.descriptor, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw CommandError("cannot write the file " + path + ": " + std::strerror(errno));
        written += static_cast<std::size_t>(n);
    }
    if (::fchmod(temporary.descriptor, mode) != 0 || ::fsync(temporary.descriptor) != 0)
        throw CommandError("cannot write the file " + path + ": " + std::strerror(errno));
    int descriptor = temporary.descriptor;
    temporary.descriptor = -1;
    if (::close(descriptor) != 0)
        throw CommandError("cannot write the file " + path + ": " + std::strerror(errno));
    if (::rename(temporary.path.c_str(), path.c_str()) != 0)
        throw CommandError("cannot write the file " + path + ": " + std::strerror(errno));
    temporary.kept = true;
}

CStatementRef newStatement(CDatabase& database) {
    CStatementRef statement = database.CreateStatement();
    if (!statement)
        throw CDatabase::Error(u"Out of memory error!", 0);
    return statement;
}

// The column's value in the one row the condition selects.
Value readRow(CDatabase& database, const LobTarget& target) {
    CStatementRef statement = newStatement(database);
    statement->ExecuteDirect(Wide("SELECT " + target.column + " FROM " + target.table + whereClause(target)));
    statement->DefineColumns();
    if (!statement->FetchNext())
        throw CommandError("no row of " + target.table +
                           " fits the condition; a LOB is copied from exactly one");
    ValueReader reader(*statement, 1);
    Value value = reader.read(1);
    if (statement->FetchNext())
        throw CommandError("more than one row of " + target.table +
                           " fits the condition; a LOB is copied from exactly one");
    return value;
}

// put writes only into a column of the command's LOB kind: the value shows the kind, and for a
// NULL, which does not, the data dictionary answers.
void requireLobColumn(CDatabase& database, LobKind kind, const LobTarget& target, const Value& value) {
    ColumnKind wanted = kind == LobKind::Blob ? ColumnKind::Blob : ColumnKind::Clob;
    std::string what = target.table + "." + target.column + " is not a " + lobWord(kind) + " column";
    if (value.kind != ColumnKind::Unknown) {
        if (value.kind != wanted)
            throw CommandError(what + "; nothing was written");
        return;
    }
    auto [schema, table] = SchemaAndTable(target.table);
    std::string column = StoredName(target.column);
    std::optional<std::string> type;
    for (const DictionaryColumn& described : DescribeColumns(database, schema, table))
        if (described.name == column)
            type = described.type;
    if (!type)
        throw CommandError(
            "cannot tell whether " + target.table + "." + target.column + " is a " + lobWord(kind) +
            " column (it is NULL in that row, and the data dictionary does not list it); nothing "
            "was written");
    if (*type != lobWord(kind))
        throw CommandError(what + "; nothing was written");
}

void put(Session& session, LobKind kind, const LobTarget& target) {
    std::string content = readFile(target.file);
    SWCharString text;
    if (kind == LobKind::Clob && !WideStrict(content, text))
        throw CommandError(target.file + " is not UTF-8 text; a CLOB takes text");

    CDatabase& database = session.database();
    requireLobColumn(database, kind, target, readRow(database, target));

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
        else
            session.setTransactionOpen(true);
    } catch (...) {
        if (ownTransaction) {
            RunReportingErrors([&] { database.Rollback(); }); // the first failure is the one to report
            RunReportingErrors([&] { database.SetAutoCommit(true); });
        }
        throw;
    }
    std::string amount = kind == LobKind::Blob ? std::to_string(content.size()) + " bytes"
                                               : std::to_string(CodePoints(content).size()) + " characters";
    session.message("Wrote " + amount + " from " + target.file + " into " + target.table + "." +
                    target.column + (ownTransaction ? "." : " (not committed yet: auto-commit is off)."));
}

void get(Session& session, LobKind kind, const LobTarget& target) {
    Value value = readRow(session.database(), target);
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
        amount = std::to_string(CodePoints(content).size()) + " characters";
    }
    session.message("Wrote " + amount + " of " + target.table + "." + target.column + " to " + target.file +
                    ".");
}

} // namespace

void RunLobCommand(Session& session, LobKind kind, const std::string& arguments) {
    std::vector<Argument> words = SplitArguments(arguments);
    std::string usage = std::string("usage: \\") + (kind == LobKind::Blob ? "blob" : "clob") +
                        " put|get FILE TABLE COLUMN [WHERE] CONDITION";
    if (words.empty() || (!EqualsNoCase(words[0].value, "put") && !EqualsNoCase(words[0].value, "get"))) {
        session.fail(usage);
        return;
    }
    try {
        LobTarget target = parseTarget(words, 1, arguments);
        session.attempt([&] { // a CommandError passes through attempt to the handlers below
            if (EqualsNoCase(words[0].value, "put"))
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
