// The two output forms: the aligned table and CSV, with NULL told apart from empty text.
#include "ResultPrinter.h"
#include "RowCounter.h"
#include "ValueReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using dbsh::Cell;

std::string print(dbsh::OutputFormat format, const std::vector<std::string>& headers,
                  const std::vector<std::vector<Cell>>& rows) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    {
        auto printer = dbsh::ResultPrinter::make(format, out);
        printer->begin(headers);
        for (const auto& row : rows)
            printer->row(row);
        printer->end();
    }
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

const std::vector<std::vector<Cell>> kRows = {
    {Cell{"1", false, true}, Cell{"Widget"}, Cell{"", true}},
    {Cell{"100", false, true}, Cell{""}, Cell{"a\nb"}},
};

TEST(Output, TableAlignsAndCounts) {
    std::string expected = "ID  | NAME   | NOTE\n"
                           "----+--------+-----\n"
                           "  1 | Widget | NULL\n"
                           "100 |        | a\\nb\n"
                           "(2 rows)\n";
    EXPECT_EQ(print(dbsh::OutputFormat::Table, {"ID", "NAME", "NOTE"}, kRows), expected);
}

TEST(Output, TableOfNoRowsStillHasItsHeader) {
    EXPECT_EQ(print(dbsh::OutputFormat::Table, {"A", "B"}, {}), "A | B\n--+--\n(0 rows)\n");
    EXPECT_EQ(print(dbsh::OutputFormat::Table, {"A"}, {{Cell{"x"}}}), "A\n-\nx\n(1 row)\n");
}

TEST(Output, TableMeasuresCharactersNotBytes) {
    std::string table = print(dbsh::OutputFormat::Table, {"N", "X"},
                              {{Cell{u8"G\u00e4dget"}, Cell{"1"}}, {Cell{"abc"}, Cell{"2"}}});
    EXPECT_NE(table.find(u8"G\u00e4dget | 1\n"), std::string::npos) << table;
    EXPECT_NE(table.find("abc    | 2\n"), std::string::npos) << table;
}

TEST(Output, CsvQuotesWhatWouldBeAmbiguous) {
    std::string expected = "ID,NAME,NOTE\n"
                           "1,Widget,NULL\n"
                           "100,\"\",\"a\nb\"\n";
    EXPECT_EQ(print(dbsh::OutputFormat::Csv, {"ID", "NAME", "NOTE"}, kRows), expected);

    struct Case {
        Cell cell;
        const char* field;
    };
    const Case cases[] = {
        {Cell{"plain"}, "plain"},   {Cell{"", true}, "NULL"},
        {Cell{""}, "\"\""},         {Cell{"NULL"}, "\"NULL\""},
        {Cell{"a,b"}, "\"a,b\""},   {Cell{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {Cell{" pad"}, "\" pad\""}, {Cell{"line\r\n"}, "\"line\r\n\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dbsh::CsvField(c.cell), c.field) << "text [" << c.cell.text << "] null " << c.cell.isNull;
}

TEST(Output, FormatsValuesOfEveryKind) {
    dbsh::Value v;
    v.kind = dbsh::ColumnKind::Integer;
    v.integer = -42;
    EXPECT_EQ(dbsh::FormatValue(v), "-42");
    v.kind = dbsh::ColumnKind::Double;
    v.real = 12.5;
    EXPECT_EQ(dbsh::FormatValue(v), "12.5");
    v.real = 0.1;
    EXPECT_EQ(dbsh::FormatValue(v), "0.1");
    v.kind = dbsh::ColumnKind::DateTime;
    v.dateTime = SDateTime(2024, 2, 29, 7, 5, 9, 0, STimeZone::TZ_UTC());
    EXPECT_EQ(dbsh::FormatValue(v), "2024-02-29 07:05:09");
    v.dateTime = SDateTime(987, 1, 2, 3, 4, 5, 6, STimeZone::TZ_UTC());
    EXPECT_EQ(dbsh::FormatValue(v), "0987-01-02 03:04:05.006");
    v.kind = dbsh::ColumnKind::Blob;
    v.bytes.setData("abc", 3);
    EXPECT_EQ(dbsh::FormatValue(v), "<3 bytes>");
    v.bytes.setData("a", 1);
    EXPECT_EQ(dbsh::FormatValue(v), "<1 byte>");
    v.kind = dbsh::ColumnKind::Clob;
    v.text = u"\u00e4";
    EXPECT_EQ(dbsh::FormatValue(v), u8"\u00e4");
    v.kind = dbsh::ColumnKind::Unreadable;
    EXPECT_EQ(dbsh::FormatValue(v), "?");
}

} // namespace

namespace {

std::string countRows(bool enabled, std::size_t rows) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    {
        dbsh::RowCounter counter(enabled, out, std::chrono::milliseconds(0), std::chrono::milliseconds(0));
        for (std::size_t n = 1; n <= rows; ++n)
            counter.tick(n);
    }
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST(RowCounter, RewritesOneLineAndWipesItAtTheEnd) {
    std::string shown = countRows(true, 130);
    EXPECT_EQ(shown, "\r64 rows fetched...\r128 rows fetched...\r\033[K");
    EXPECT_EQ(countRows(true, 63), "") << "nothing before the first count";
    EXPECT_EQ(countRows(false, 1000), "") << "silent when standard error is no terminal";
}

} // namespace
