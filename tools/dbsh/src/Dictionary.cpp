#include "Dictionary.h"

#include "SqlTokens.h"
#include "Text.h"
#include "ValueReader.h"

#include "sqllexer/Lexer.h"

#include <cstdlib>

namespace dbsh {

std::vector<std::vector<std::optional<std::string>>> QueryText(CDatabase& database, const std::string& sql,
                                                               const std::vector<std::string>& binds) {
    CStatementRef statement = database.CreateStatement();
    if (!statement)
        throw CDatabase::Error(u"Out of memory error!", 0);
    statement->Prepare(Wide(sql));
    if (!binds.empty()) {
        statement->PredefineRow(static_cast<std::uint16_t>(binds.size()));
        for (std::size_t i = 0; i < binds.size(); ++i) {
            auto position = static_cast<std::uint16_t>(i + 1);
            statement->BindParameter(position, CT_String, static_cast<std::uint32_t>(binds[i].size() + 1));
            statement->SetString(position, Wide(binds[i]), false);
        }
    }
    statement->Execute();
    std::uint32_t columns = statement->DefineColumns();
    ValueReader reader(*statement, columns);
    std::vector<std::vector<std::optional<std::string>>> rows;
    while (statement->FetchNext()) {
        std::vector<std::optional<std::string>> row;
        for (std::uint32_t c = 1; c <= columns; ++c) {
            Value value = reader.read(static_cast<std::uint16_t>(c));
            row.push_back(value.isNull ? std::nullopt : std::optional<std::string>(FormatValue(value)));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

std::optional<long> number(const std::optional<std::string>& text) {
    if (!text || text->empty())
        return std::nullopt;
    return std::strtol(text->c_str(), nullptr, 10);
}

} // namespace

std::string DescribeType(const std::string& dataType, std::optional<long> dataLength,
                         std::optional<long> charLength, std::optional<long> precision,
                         std::optional<long> scale) {
    auto text = [](long n) { return std::to_string(n); };
    if (dataType == "NUMBER") {
        if (precision && scale && *scale != 0)
            return "NUMBER(" + text(*precision) + "," + text(*scale) + ")";
        if (precision)
            return "NUMBER(" + text(*precision) + ")";
        if (scale && *scale == 0)
            return "NUMBER(38)"; // INTEGER
        return "NUMBER";
    }
    if (dataType == "FLOAT" && precision)
        return "FLOAT(" + text(*precision) + ")";
    if (dataType == "VARCHAR2" || dataType == "CHAR") {
        // Character length semantics show in the byte length: it is a multiple of the characters.
        bool characters = charLength && dataLength && *charLength > 0 && *dataLength != *charLength;
        long length = characters ? *charLength : dataLength.value_or(0);
        return dataType + "(" + text(length) + (characters ? " CHAR)" : ")");
    }
    if (dataType == "NVARCHAR2" || dataType == "NCHAR")
        return dataType + "(" + text(charLength.value_or(dataLength.value_or(0))) + ")";
    if (dataType == "RAW")
        return "RAW(" + text(dataLength.value_or(0)) + ")";
    return dataType;
}

std::string StoredName(const std::string& written) {
    if (!written.empty() && written.front() == '"')
        return sqllexer::QuotedName(written);
    return sqllexer::WordName(written);
}

std::pair<std::string, std::string> SchemaAndTable(const std::string& written) {
    std::vector<SqlToken> tokens = TokenizeSql(written);
    auto name = [](const SqlToken& token) {
        return token.kind == SqlToken::QuotedIdentifier ? token.text : Upper(token.text);
    };
    auto isName = [](const SqlToken& token) {
        return token.kind == SqlToken::Word || token.kind == SqlToken::QuotedIdentifier;
    };
    if (tokens.size() == 3 && tokens[1].isSymbol('.') && isName(tokens[0]) && isName(tokens[2]))
        return {name(tokens[0]), name(tokens[2])};
    if (tokens.size() == 1 && isName(tokens[0]))
        return {"", name(tokens[0])};
    return {"", written};
}

std::vector<DictionaryColumn> DescribeColumns(CDatabase& database, const std::string& schema,
                                              const std::string& table) {
    const std::string columns =
        "COLUMN_NAME, DATA_TYPE, DATA_LENGTH, CHAR_LENGTH, DATA_PRECISION, DATA_SCALE, "
        "NULLABLE";
    bool own = schema.empty() || schema == StoredUserName(database);
    auto rows =
        own ? QueryText(database,
                        "SELECT " + columns +
                            " FROM USER_TAB_COLUMNS WHERE TABLE_NAME = :1 ORDER BY COLUMN_ID",
                        {table})
            : QueryText(database,
                        "SELECT " + columns +
                            " FROM ALL_TAB_COLUMNS WHERE OWNER = :1 AND TABLE_NAME = :2 ORDER BY COLUMN_ID",
                        {schema, table});
    std::vector<DictionaryColumn> described;
    for (const auto& row : rows) {
        if (row.size() < 7 || !row[0] || !row[1])
            continue;
        described.push_back(
            {*row[0], DescribeType(*row[1], number(row[2]), number(row[3]), number(row[4]), number(row[5])),
             row[6].value_or("Y") == "N"});
    }
    return described;
}

std::string StoredUserName(CDatabase& database) {
    auto rows = QueryText(database, "SELECT USER FROM DUAL", {});
    if (rows.empty() || rows[0].empty() || !rows[0][0])
        return Utf8(database.GetUserName());
    return *rows[0][0];
}

} // namespace dbsh
