#include "ColumnTypes.h"

#include "Text.h"

namespace dbsh {

namespace {

struct TypeWord {
    ColumnType type;
    const char* name;
};

const TypeWord kTypes[] = {
    {CT_String, "String"},
    {CT_WideString, "WideString"},
    {CT_NarrowString, "NarrowString"},
    {CT_Integer, "Integer"},
    {CT_String32, "String32"},
    {CT_DateTime, "DateTime"},
    {CT_Double, "Double"},
    {CT_Blob, "Blob"},
    {CT_Clob, "Clob"},
};

} // namespace

std::optional<ColumnType> ParseColumnType(std::string_view word) {
    for (const TypeWord& t : kTypes)
        if (EqualsNoCase(word, t.name))
            return t.type;
    return std::nullopt;
}

std::string ColumnTypeName(ColumnType type) {
    for (const TypeWord& t : kTypes)
        if (t.type == type)
            return t.name;
    return "Invalid";
}

std::string ColumnTypeWords() {
    std::string words;
    for (const TypeWord& t : kTypes) {
        if (!words.empty())
            words += ", ";
        words += Upper(t.name);
    }
    return words;
}

} // namespace dbsh
