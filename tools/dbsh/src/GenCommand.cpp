#include "GenCommand.h"

#include "ColumnTypes.h"
#include "SqlTokens.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace dbsh {

namespace {

// Reads the command's words and parenthesised lists from left to right.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool atEnd() {
        skipBlanks();
        return m_i >= m_text.size();
    }
    bool peek(char c) {
        skipBlanks();
        return m_i < m_text.size() && m_text[m_i] == c;
    }
    // A run of characters up to a blank or a parenthesis ("" at the end).
    std::string word() {
        skipBlanks();
        std::size_t start = m_i;
        if (m_i < m_text.size() && m_text[m_i] == '"') {
            std::size_t close = m_text.find('"', m_i + 1);
            m_i = close == std::string_view::npos ? m_text.size() : close + 1;
            return std::string(m_text.substr(start, m_i - start));
        }
        while (m_i < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_i])) &&
               m_text[m_i] != '(' && m_text[m_i] != ')')
            ++m_i;
        return std::string(m_text.substr(start, m_i - start));
    }
    // The word if it is keyword (any case); otherwise nothing is consumed.
    bool keyword(std::string_view keyword) {
        std::size_t saved = m_i;
        if (EqualsNoCase(word(), keyword))
            return true;
        m_i = saved;
        return false;
    }
    // The text between a "(" here and its matching ")".
    std::string parenthesised() {
        skipBlanks();
        if (m_i >= m_text.size() || m_text[m_i] != '(')
            throw UsageError("expected a list in parentheses");
        int depth = 0;
        std::size_t start = m_i + 1;
        for (; m_i < m_text.size(); ++m_i) {
            if (m_text[m_i] == '(')
                ++depth;
            else if (m_text[m_i] == ')' && --depth == 0)
                return std::string(m_text.substr(start, m_i++ - start));
        }
        throw UsageError("a list in parentheses is not closed");
    }
    std::string rest() {
        skipBlanks();
        std::string text(m_text.substr(m_i));
        m_i = m_text.size();
        return Trim(text);
    }

private:
    void skipBlanks() {
        while (m_i < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_i])))
            ++m_i;
    }
    std::string_view m_text;
    std::size_t m_i = 0;
};

std::vector<std::string> splitTopLevel(const std::string& list) {
    std::vector<std::string> items;
    int depth = 0;
    std::string current;
    for (char c : list) {
        if (c == '(')
            ++depth;
        if (c == ')')
            --depth;
        if (c == ',' && depth == 0) {
            items.push_back(Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (!Trim(current).empty() || !items.empty())
        items.push_back(Trim(current));
    return items;
}

std::string tokenText(const SqlToken& token) {
    return token.kind == SqlToken::QuotedIdentifier ? "\"" + token.text + "\"" : token.text;
}

// NAME [TYPE[(SIZE)]] [NOT NULL]
GenColumn parseColumn(const std::string& item) {
    std::vector<SqlToken> tokens = TokenizeSql(item);
    if (tokens.empty() || (tokens[0].kind != SqlToken::Word && tokens[0].kind != SqlToken::QuotedIdentifier))
        throw UsageError("a column description must start with the column's name: \"" + item + "\"");
    GenColumn column;
    column.name = tokenText(tokens[0]);
    std::size_t i = 1;
    if (i < tokens.size() && tokens[i].kind == SqlToken::Word && !tokens[i].isWord("NOT")) {
        column.type = ParseColumnType(tokens[i].text);
        if (!column.type)
            throw UsageError("unknown column type " + tokens[i].text + " (the types are " +
                             ColumnTypeWords() + ")");
        ++i;
        if (i < tokens.size() && tokens[i].isSymbol('(')) {
            if (i + 2 >= tokens.size() || tokens[i + 1].kind != SqlToken::Number ||
                !tokens[i + 2].isSymbol(')'))
                throw UsageError("a size is written (N) after the type: \"" + item + "\"");
            try {
                unsigned long size = std::stoul(tokens[i + 1].text);
                if (size > 0xFFFFFFFFul)
                    throw std::out_of_range("size");
                column.size = static_cast<std::uint32_t>(size);
            } catch (const std::exception&) {
                throw UsageError("not a size: " + tokens[i + 1].text);
            }
            i += 3;
        }
    }
    if (i + 1 < tokens.size() && tokens[i].isWord("NOT") && tokens[i + 1].isWord("NULL")) {
        column.notNull = true;
        i += 2;
    }
    if (i != tokens.size())
        throw UsageError("cannot read the column description \"" + item + "\"");
    return column;
}

std::vector<GenColumn> parseColumns(const std::string& list) {
    std::vector<GenColumn> columns;
    for (const std::string& item : splitTopLevel(list))
        columns.push_back(parseColumn(item));
    if (columns.empty())
        throw UsageError("the column list is empty");
    return columns;
}

std::string requireTable(Cursor& cursor) {
    std::string table = cursor.word();
    if (table.empty())
        throw UsageError("the table name is missing");
    return table;
}

void parseSelectTail(Cursor& cursor, GenRequest& request) {
    if (cursor.keyword("LIMIT")) {
        std::string n = cursor.word();
        try {
            std::size_t used = 0;
            unsigned long value = std::stoul(n, &used);
            if (used != n.size() || value == 0 || value > 0xFFFFFFFFul)
                throw std::out_of_range("limit");
            request.limit = static_cast<std::uint32_t>(value);
        } catch (const std::exception&) {
            throw UsageError("LIMIT needs a positive number, not \"" + n + "\"");
        }
    }
    std::string tail = cursor.rest();
    if (tail.empty())
        return;
    // The clauses are found as words of SQL, so that text in literals does not count.
    std::vector<SqlToken> tokens = TokenizeSql(tail);
    std::size_t orderToken = tokens.size(), forToken = tokens.size();
    int depth = 0;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].isSymbol('('))
            ++depth;
        if (tokens[i].isSymbol(')'))
            --depth;
        if (depth != 0)
            continue;
        if (tokens[i].isWord("ORDER") && tokens[i + 1].isWord("BY") && orderToken == tokens.size())
            orderToken = i;
        if (tokens[i].isWord("FOR") && tokens[i + 1].isWord("UPDATE") && i + 2 == tokens.size())
            forToken = i;
    }
    auto offsetOf = [&](std::size_t token) {
        return token < tokens.size() ? tokens[token].offset : tail.size();
    };
    request.forUpdate = forToken < tokens.size();
    if (orderToken < tokens.size()) {
        if (orderToken + 2 >= forToken)
            throw UsageError("ORDER BY needs an order");
        request.orderBy =
            Trim(tail.substr(offsetOf(orderToken + 2), offsetOf(forToken) - offsetOf(orderToken + 2)));
    }
    std::string wherePart = Trim(tail.substr(0, offsetOf(std::min(orderToken, forToken))));
    if (!wherePart.empty()) {
        if (tokens.empty() || !tokens[0].isWord("WHERE"))
            throw UsageError("expected LIMIT, WHERE, ORDER BY or FOR UPDATE, not \"" + wherePart + "\"");
        request.where = Trim(wherePart.substr(5));
        if (request.where.empty())
            throw UsageError("WHERE needs a condition");
    }
}

SWCharString W(const std::string& text) {
    return Wide(text);
}

// The catalogue reports a column the layer has no type for as CT_Invalid: the generator would
// write an empty type there, so the request is refused.
ColumnType expressible(ColumnType type, const std::string& table, const std::string& column) {
    if (ColumnTypeName(type) == "Invalid")
        throw CommandError("the column " + table + "." + column +
                           " is of a type the layer cannot express; \\gen cannot build it (\\d " + table +
                           " shows its Oracle type)");
    return type;
}

// Types for the columns that were given without one, from the catalogue.
std::vector<CSQLGenerator::SQLColumnInfo> describe(const std::vector<GenColumn>& columns,
                                                   const std::string& table, CDatabase* catalogue) {
    std::optional<CDatabase::ColumnMap> known;
    std::vector<CSQLGenerator::SQLColumnInfo> described;
    for (const GenColumn& c : columns) {
        CSQLGenerator::SQLColumnInfo info;
        info.m_name = W(c.name);
        info.m_size = c.size;
        info.m_notNull = c.notNull;
        if (c.type) {
            info.m_type = *c.type;
        } else {
            if (!catalogue)
                throw CommandError("give the type of column " + c.name);
            if (!known) {
                known.emplace();
                catalogue->GetColumns(W(table), SWCharString(), *known);
            }
            auto found = known->find(SWCharStringCI(W(c.name)));
            if (found == known->end())
                throw CommandError("give the type of column " + c.name + ": the table " + table +
                                   " has no such column");
            info.m_type = expressible(found->second.m_type, table, c.name);
            if (info.m_size == 0 && (info.m_type == CT_String || info.m_type == CT_WideString ||
                                     info.m_type == CT_NarrowString || info.m_type == CT_String32))
                info.m_size = static_cast<std::uint32_t>(found->second.m_size);
        }
        described.push_back(info);
    }
    return described;
}

std::vector<CSQLGenerator::SQLColumnInfo> tableColumns(const GenRequest& request, CDatabase* catalogue) {
    if (request.columnsGiven)
        return describe(request.columns, request.table, catalogue);
    if (!catalogue)
        throw CommandError("give the columns of " + request.table);
    CDatabase::ColumnMap known;
    catalogue->GetColumns(W(request.table), SWCharString(), known);
    if (known.empty())
        throw CommandError("there is no table " + request.table +
                           " to take the columns from; give them in parentheses");
    std::vector<CSQLGenerator::SQLColumnInfo> described;
    for (const auto& [name, info] : known) {
        CSQLGenerator::SQLColumnInfo column;
        column.m_name = name.str();
        column.m_type = expressible(info.m_type, request.table, Utf8(name.str()));
        bool sized = info.m_type == CT_String || info.m_type == CT_WideString ||
                     info.m_type == CT_NarrowString || info.m_type == CT_String32;
        column.m_size = sized ? static_cast<std::uint32_t>(info.m_size) : 0;
        described.push_back(column);
    }
    return described;
}

CSQLGenerator::Columns asArray(const std::vector<CSQLGenerator::SQLColumnInfo>& columns) {
    CSQLGenerator::Columns array;
    for (const auto& c : columns)
        array.Append(c);
    return array;
}

} // namespace

std::string GenUsage() {
    return "\\gen create TABLE [(COLUMN TYPE[(SIZE)] [NOT NULL], ...)]\n"
           "\\gen temp TABLE [(...)]\n"
           "\\gen index TABLE INDEX (COLUMN, ...) [UNIQUE]\n"
           "\\gen insert TABLE [(...)]\n"
           "\\gen update TABLE (COLUMN [TYPE], ...) WHERE (KEY [TYPE], ...)\n"
           "\\gen delete TABLE (KEY [TYPE], ...)\n"
           "\\gen select TABLE [(COLUMN, ...)] [LIMIT N] [WHERE CONDITION] [ORDER BY ORDER] [FOR UPDATE]\n"
           "types: " +
           ColumnTypeWords();
}

GenRequest ParseGenRequest(const std::string& arguments) {
    Cursor cursor(arguments);
    std::string what = Upper(cursor.word());
    GenRequest request;
    static const std::map<std::string, GenRequest::What> kinds = {
        {"CREATE", GenRequest::Create}, {"TEMP", GenRequest::Temporary}, {"TEMPORARY", GenRequest::Temporary},
        {"INDEX", GenRequest::Index},   {"INSERT", GenRequest::Insert},  {"UPDATE", GenRequest::Update},
        {"DELETE", GenRequest::Delete}, {"SELECT", GenRequest::Select},
    };
    auto kind = kinds.find(what);
    if (kind == kinds.end())
        throw UsageError(what.empty() ? "what should \\gen build?" : "\\gen cannot build \"" + what + "\"");
    request.what = kind->second;
    request.table = requireTable(cursor);

    switch (request.what) {
    case GenRequest::Create:
    case GenRequest::Temporary:
    case GenRequest::Insert:
        if (cursor.peek('(')) {
            request.columns = parseColumns(cursor.parenthesised());
            request.columnsGiven = true;
        }
        break;
    case GenRequest::Index:
        request.indexName = cursor.word();
        if (request.indexName.empty())
            throw UsageError("the index name is missing");
        request.columns = parseColumns(cursor.parenthesised());
        request.columnsGiven = true;
        request.unique = cursor.keyword("UNIQUE");
        break;
    case GenRequest::Update:
        request.columns = parseColumns(cursor.parenthesised());
        request.columnsGiven = true;
        if (!cursor.keyword("WHERE"))
            throw UsageError("\\gen update needs WHERE (KEY, ...) after the columns to set");
        request.keys = parseColumns(cursor.parenthesised());
        break;
    case GenRequest::Delete:
        request.keys = parseColumns(cursor.parenthesised());
        break;
    case GenRequest::Select:
        if (cursor.peek('(')) {
            for (const std::string& item : splitTopLevel(cursor.parenthesised())) {
                if (item.empty())
                    throw UsageError("an empty item in the select list");
                request.columns.push_back(GenColumn{item, std::nullopt, 0, false});
            }
            request.columnsGiven = true;
        }
        parseSelectTail(cursor, request);
        break;
    }
    if (!cursor.atEnd())
        throw UsageError("unexpected \"" + cursor.rest() + "\"");
    return request;
}

std::string GenerateSql(const GenRequest& request, CSQLGenerator& generator, CDatabase* catalogue) {
    SWCharString table = W(request.table);
    switch (request.what) {
    case GenRequest::Create:
        return Utf8(generator.GetCreateTable(table, asArray(tableColumns(request, catalogue))));
    case GenRequest::Temporary:
        return Utf8(generator.GetCreateTemporaryTable(table, asArray(tableColumns(request, catalogue))));
    case GenRequest::Insert:
        return Utf8(generator.GetParameterizedInsert(asArray(tableColumns(request, catalogue)), table));
    case GenRequest::Index: {
        CSQLGenerator::Texts names;
        for (const GenColumn& c : request.columns)
            names.Append(W(c.name));
        return Utf8(generator.GetCreateIndex(table, names, W(request.indexName), request.unique));
    }
    case GenRequest::Update:
        return Utf8(generator.GetParameterizedUpdate(
            asArray(describe(request.columns, request.table, catalogue)), table,
            asArray(describe(request.keys, request.table, catalogue))));
    case GenRequest::Delete:
        return Utf8(generator.GetParameterizedDelete(
            table, asArray(describe(request.keys, request.table, catalogue))));
    case GenRequest::Select: {
        std::string list;
        for (const GenColumn& c : request.columns)
            list += (list.empty() ? "" : ", ") + c.name;
        if (list.empty())
            list = "*";
        return Utf8(generator.GetSelect(W(list), table, W(request.where), request.forUpdate ? 2 : 0,
                                        W(request.orderBy), SWCharString(), SWCharString(), false,
                                        request.limit));
    }
    }
    return {};
}

} // namespace dbsh
