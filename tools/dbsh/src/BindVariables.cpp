#include "BindVariables.h"

#include "ErrorReport.h"
#include "SqlTokens.h"
#include "Text.h"

#include "sqllexer/Lexer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>

namespace dbsh {

namespace {

std::optional<std::int32_t> asInteger(const std::string& text) {
    if (!std::regex_match(text, std::regex("[+-]?[0-9]+")))
        return std::nullopt;
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<double> asDouble(const std::string& text) {
    if (!std::regex_match(text, std::regex("[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?")))
        return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

std::optional<SDateTime> asDateTime(const std::string& text) {
    std::smatch m;
    if (!std::regex_match(text, m,
                          std::regex("([0-9]{4})-([0-9]{2})-([0-9]{2})( ([0-9]{2}):([0-9]{2}):([0-9]{2}))?")))
        return std::nullopt;
    auto number = [&](int i) { return m[i].matched ? std::atoi(m[i].str().c_str()) : 0; };
    int month = number(2), day = number(3), hour = number(5), minute = number(6), second = number(7);
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    SDateTime value;
    value.Date() = SDate(number(1), month, day);
    value.Time() = STime(hour, minute, second, 0);
    return value;
}

} // namespace

std::string VariableKind(const Variable& variable) {
    if (variable.quoted)
        return "text";
    if (asInteger(variable.value) || asDouble(variable.value))
        return "number";
    if (asDateTime(variable.value))
        return "date-time";
    return "text";
}

NumberedStatement NumberPlaceholders(const std::string& sql) {
    NumberedStatement numbered{sql, {}};
    std::vector<std::string> words = LeadingWords(sql, 1);
    if (!words.empty() && words[0] == "CREATE" && IsPlSqlBlock(sql))
        return numbered;
    std::vector<SqlToken> tokens = TokenizeSql(sql);
    std::string text;
    std::size_t copied = 0;
    for (const SqlToken& token : tokens) {
        if (token.kind != SqlToken::Placeholder)
            continue;
        std::string name = sqllexer::PlaceholderName(token.text);
        auto known = std::find(numbered.names.begin(), numbered.names.end(), name);
        std::size_t position = static_cast<std::size_t>(known - numbered.names.begin()) + 1;
        if (known == numbered.names.end())
            numbered.names.push_back(name);
        text += sql.substr(copied, token.offset - copied) + ":" + std::to_string(position);
        copied = token.offset + token.text.size();
    }
    if (numbered.names.empty())
        return numbered;
    numbered.sql = text + sql.substr(copied);
    return numbered;
}

void BindVariables(CStatement& statement, const NumberedStatement& numbered, const Variables& variables) {
    if (numbered.names.empty())
        return;
    for (const std::string& name : numbered.names)
        if (variables.find(name) == variables.end())
            throw CommandError("no value for :" + name + " (set one with \\set " + name + " VALUE)");
    statement.PredefineRow(static_cast<std::uint16_t>(numbered.names.size()));
    for (std::size_t i = 0; i < numbered.names.size(); ++i) {
        const Variable& variable = variables.at(numbered.names[i]);
        auto position = static_cast<std::uint16_t>(i + 1);
        std::string kind = VariableKind(variable);
        if (kind == "number") {
            if (std::optional<std::int32_t> integer = asInteger(variable.value)) {
                statement.BindParameter(position, CT_Integer, 0);
                statement.SetNumber(position, *integer, false);
            } else {
                statement.BindParameter(position, CT_Double, 0);
                statement.SetNumber(position, *asDouble(variable.value), false);
            }
        } else if (kind == "date-time") {
            statement.BindParameter(position, CT_DateTime, 0);
            statement.SetDateTime(position, *asDateTime(variable.value), false);
        } else {
            auto size = static_cast<std::uint32_t>(std::max<std::size_t>(variable.value.size(), 1));
            statement.BindParameter(position, CT_String, size);
            statement.SetString(position, Wide(variable.value), false);
        }
    }
}

} // namespace dbsh
