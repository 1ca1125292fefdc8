// Tables of SQL generator cases: each case builds one text on a generator and names the whole
// text it must give and the assertion reports (condition, and message when there is one) that
// the builder must make on the way, in order. Shared by the generator's text tests.
#pragma once

#include "AssertCapture.h"
#include "ModuleFixtures.h"

#include "dbwrapper/CSQLGenerator.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace generator_cases {

using Columns = CSQLGenerator::Columns;
using Values = CSQLGenerator::Values;
using Texts = CSQLGenerator::Texts;

inline CSQLGenerator::SQLColumnInfo Column(const char* name, ColumnType type, std::uint32_t size = 0,
                                           bool notNull = false) {
    CSQLGenerator::SQLColumnInfo column;
    column.m_name = Wide(name);
    column.m_type = type;
    column.m_size = size;
    column.m_notNull = notNull;
    return column;
}

inline Columns ColumnList(std::initializer_list<CSQLGenerator::SQLColumnInfo> columns) {
    return Columns(columns);
}

inline CSQLGenerator::SQLValueInfo Value(const char* text, ColumnType type) {
    CSQLGenerator::SQLValueInfo value;
    value.m_value = Wide(text);
    value.m_type = type;
    return value;
}

// A NULL whose text and type must not be read: both are set to what would show if they were.
inline CSQLGenerator::SQLValueInfo NullValue() {
    CSQLGenerator::SQLValueInfo value = Value("IGNORED", CT_String);
    value.m_isNull = true;
    return value;
}

inline Values ValueList(std::initializer_list<CSQLGenerator::SQLValueInfo> values) {
    return Values(values);
}

inline Texts TextList(std::initializer_list<const char*> texts) {
    Texts list;
    for (const char* text : texts)
        list.Append(Wide(text));
    return list;
}

// One expected assertion report, written as "condition" or "condition | message".
inline std::string Report(const std::string& condition) {
    return condition;
}
inline std::string Report(const std::string& condition, const std::string& message) {
    return condition + " | " + message;
}

inline std::vector<std::string> ReportsOf(const AssertCapture& capture) {
    std::vector<std::string> reports;
    for (const AssertReport& r : capture.reports())
        reports.push_back(r.hasMessage ? Report(r.condition, r.message) : Report(r.condition));
    return reports;
}

struct TextCase {
    std::string name; // a valid test name: letters, digits and underscores
    std::function<SWCharString(CSQLGenerator&)> build;
    std::string expected;
    std::vector<std::string> reports; // expected assertion reports, in order
};

inline std::ostream& operator<<(std::ostream& out, const TextCase& c) {
    return out << c.name;
}

inline std::string CaseName(const testing::TestParamInfo<TextCase>& info) {
    return info.param.name;
}

// Runs one case on a generator; brackets make leading and trailing blanks visible.
inline void CheckTextCase(CSQLGenerator& generator, const TextCase& c) {
    AssertCapture capture;
    const std::string text = Utf8(c.build(generator));
    EXPECT_EQ("[" + c.expected + "]", "[" + text + "]");
    EXPECT_EQ(c.reports, ReportsOf(capture));
}

// Runs one case on a new generator of the module.
inline void CheckTextCase(const TextCase& c) {
    GeneratorPtr generator = NewGenerator();
    ASSERT_TRUE(generator) << "the module hands out no generator";
    CheckTextCase(*generator, c);
}

} // namespace generator_cases
