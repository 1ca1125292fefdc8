// The output formats: the aligned table (printed in batches, measured in terminal cells, control
// characters escaped), the expanded form, CSV and JSON, with NULL told apart from empty text.
#include "ResultPrinter.h"
#include "RowCounter.h"
#include "Text.h"
#include "ValueReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using dbsh::Cell;

std::string print(dbsh::OutputFormat format, const std::vector<std::string>& headers,
                  const std::vector<std::vector<Cell>>& rows, const dbsh::PrintOptions& options = {},
                  bool cancelled = false) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    {
        auto printer = dbsh::ResultPrinter::make(format, out, options);
        printer->begin(headers);
        for (const auto& row : rows)
            printer->row(row);
        printer->end(cancelled);
    }
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// Widths are those of a terminal, which the C library knows in a UTF-8 locale.
class Output : public testing::Test {
protected:
    static void SetUpTestSuite() { dbsh::UseUtf8Locale(); }
};

const std::vector<std::vector<Cell>> kRows = {
    {Cell{"1", false, true}, Cell{"Widget"}, Cell{"", true}},
    {Cell{"100", false, true}, Cell{""}, Cell{"a\nb"}},
};

TEST_F(Output, TableAlignsAndCounts) {
    std::string expected = "ID  | NAME   | NOTE\n"
                           "----+--------+-----\n"
                           "  1 | Widget | \n"
                           "100 |        | a\\nb\n"
                           "(2 rows)\n";
    EXPECT_EQ(print(dbsh::OutputFormat::Table, {"ID", "NAME", "NOTE"}, kRows), expected);
}

TEST_F(Output, NullIsEmptyUnlessAskedOtherwise) {
    dbsh::PrintOptions options;
    options.nullText = "(null)";
    std::string expected = "ID  | NAME   | NOTE\n"
                           "----+--------+-------\n"
                           "  1 | Widget | (null)\n"
                           "100 |        | a\\nb\n"
                           "(2 rows)\n";
    EXPECT_EQ(print(dbsh::OutputFormat::Table, {"ID", "NAME", "NOTE"}, kRows, options), expected);
}

TEST_F(Output, TableOfNoRowsStillHasItsHeader) {
    EXPECT_EQ(print(dbsh::OutputFormat::Table, {"A", "B"}, {}), "A | B\n--+--\n(0 rows)\n");
    EXPECT_EQ(print(dbsh::OutputFormat::Table, {"A"}, {{Cell{"x"}}}), "A\n-\nx\n(1 row)\n");
}

TEST_F(Output, TableMeasuresTerminalCells) {
    struct Case {
        const char* text;
        std::size_t cells;
    };
    const Case cases[] = {
        {"abc", 3},
        {u8"G\u00e4dget", 6},        // a precomposed letter: one cell
        {u8"Ga\u0308dget", 6},       // a combining mark: none
        {u8"\u65e5\u672c\u8a9e", 6}, // CJK: two cells each
        {u8"\U0001F600", 2},         // emoji: two
        {u8"Zo\u00eb \u65e5\U0001F600", 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dbsh::DisplayWidth(c.text), c.cells) << c.text;
        std::string table = print(dbsh::OutputFormat::Table, {"N", "X"},
                                  {{Cell{c.text}, Cell{"1"}}, {Cell{"abcdefghij"}, Cell{"2"}}});
        std::string padded = std::string(c.text) + std::string(10 - c.cells, ' ') + " | 1\n";
        EXPECT_NE(table.find(padded), std::string::npos) << table;
    }
}

TEST_F(Output, ControlCharactersAreShownEscaped) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"a\tb\r\n", "a\\tb\\r\\n"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"bell\x07", "bell\\x07"},
        {"del\x7f", "del\\x7f"},
        {u8"c1\u009b", "c1\\u009b"},
        {u8"\u00e4 stays", u8"\u00e4 stays"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dbsh::TableText(Cell{c.text}), c.shown);
        std::string table = print(dbsh::OutputFormat::Table, {"T"}, {{Cell{c.text}}});
        EXPECT_EQ(table.find_first_of(std::string("\x1b\x07\x7f\0\r\t", 6)), std::string::npos) << table;
    }
}

TEST_F(Output, LongCellsAreCutAndMarked) {
    dbsh::PrintOptions options;
    options.maxWidth = 5;
    std::string table =
        print(dbsh::OutputFormat::Table, {"T", "U"},
              {{Cell{"abcdefgh"}, Cell{"ab"}}, {Cell{u8"\u65e5\u672c\u8a9e\u65e5"}, Cell{"x"}}}, options);
    EXPECT_EQ(table, u8"T     | U\n"
                     u8"------+---\n"
                     u8"abcd\u2026 | ab\n"
                     u8"\u65e5\u672c\u2026 | x\n"
                     u8"(2 rows)\n");
}

TEST_F(Output, TablePrintsInBatchesWhoseWidthsOnlyGrow) {
    dbsh::PrintOptions options;
    options.batchRows = 2;
    std::string table =
        print(dbsh::OutputFormat::Table, {"N"},
              {{Cell{"a"}}, {Cell{"b"}}, {Cell{"long one"}}, {Cell{"c"}}, {Cell{"d"}}}, options);
    // The first batch fixes the header's width; a later, wider batch is aligned in itself.
    EXPECT_EQ(table, "N\n-\na\nb\nlong one\nc\nd\n(5 rows)\n");
    std::string right = print(dbsh::OutputFormat::Table, {"N", "M"},
                              {{Cell{"1", false, true}, Cell{"x"}},
                               {Cell{"2", false, true}, Cell{"y"}},
                               {Cell{"300", false, true}, Cell{"z"}},
                               {Cell{"4", false, true}, Cell{"w"}}},
                              options);
    EXPECT_EQ(right, "N | M\n--+--\n1 | x\n2 | y\n300 | z\n  4 | w\n(4 rows)\n");
}

TEST_F(Output, AFetchThatFailsPartWayLeavesWellFormedOutput) {
    auto abandoned = [](dbsh::OutputFormat format) {
        char* buffer = nullptr;
        std::size_t size = 0;
        std::FILE* out = open_memstream(&buffer, &size);
        {
            auto printer = dbsh::ResultPrinter::make(format, out);
            printer->begin({"A"});
            printer->row({Cell{"1", false, true}});
            printer->abandon();
        }
        std::fclose(out);
        std::string text(buffer, size);
        std::free(buffer);
        return text;
    };
    EXPECT_EQ(abandoned(dbsh::OutputFormat::Table), "A\n-\n1\n")
        << "the rows fetched are shown, without a count";
    EXPECT_EQ(abandoned(dbsh::OutputFormat::Json), "[\n{\"A\":1}\n]\n");
    EXPECT_EQ(abandoned(dbsh::OutputFormat::Csv), "A\n1\n");
}

TEST_F(Output, CancelledResultSaysSo) {
    EXPECT_EQ(print(dbsh::OutputFormat::Table, {"A"}, {{Cell{"x"}}, {Cell{"y"}}}, {}, true),
              "A\n-\nx\ny\n(cancelled after 2 rows)\n");
}

TEST_F(Output, HeadersCanBeLeftOut) {
    dbsh::PrintOptions options;
    options.headers = false;
    EXPECT_EQ(print(dbsh::OutputFormat::Table, {"A", "B"}, {{Cell{"x"}, Cell{"y"}}}, options),
              "x | y\n(1 row)\n");
    EXPECT_EQ(print(dbsh::OutputFormat::Csv, {"A", "B"}, {{Cell{"x"}, Cell{"y"}}}, options), "x,y\n");
}

TEST_F(Output, ExpandedShowsOneFieldPerLine) {
    dbsh::PrintOptions options;
    options.expanded = true;
    options.nullText = "-";
    EXPECT_EQ(print(dbsh::OutputFormat::Table, {"ID", "NAME", "NOTE"}, kRows, options), "-[ RECORD 1 ]-\n"
                                                                                        "ID   | 1\n"
                                                                                        "NAME | Widget\n"
                                                                                        "NOTE | -\n"
                                                                                        "-[ RECORD 2 ]-\n"
                                                                                        "ID   | 100\n"
                                                                                        "NAME |\n"
                                                                                        "NOTE | a\\nb\n"
                                                                                        "(2 rows)\n");
}

TEST_F(Output, JsonHasNullsNumbersAndEscapedText) {
    EXPECT_EQ(print(dbsh::OutputFormat::Json, {"ID", "NAME", "NOTE"}, kRows),
              "[\n"
              "{\"ID\":1,\"NAME\":\"Widget\",\"NOTE\":null},\n"
              "{\"ID\":100,\"NAME\":\"\",\"NOTE\":\"a\\nb\"}\n"
              "]\n");
    EXPECT_EQ(print(dbsh::OutputFormat::Json, {"A"}, {}), "[]\n");
    struct Case {
        Cell cell;
        const char* json;
    };
    const Case cases[] = {
        {Cell{"12.5", false, true}, "12.5"},
        {Cell{"NaN", false, true}, "\"NaN\""},
        {Cell{"Infinity", false, true}, "\"Infinity\""},
        {Cell{"12", false, false}, "\"12\""},
        {Cell{"say \"hi\" \\ \x01"}, "\"say \\\"hi\\\" \\\\ \\u0001\""},
        {Cell{"", true}, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dbsh::JsonValue(c.cell), c.json) << c.cell.text;
}

TEST_F(Output, CsvQuotesWhatWouldBeAmbiguous) {
    std::string expected = "ID,NAME,NOTE\n"
                           "1,Widget,\n"
                           "100,\"\",\"a\nb\"\n";
    EXPECT_EQ(print(dbsh::OutputFormat::Csv, {"ID", "NAME", "NOTE"}, kRows), expected);

    struct Case {
        Cell cell;
        const char* field;
    };
    const Case cases[] = {
        {Cell{"plain"}, "plain"},   {Cell{"", true}, ""},
        {Cell{""}, "\"\""},         {Cell{"NULL"}, "NULL"},
        {Cell{"a,b"}, "\"a,b\""},   {Cell{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {Cell{" pad"}, "\" pad\""}, {Cell{"line\r\n"}, "\"line\r\n\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dbsh::CsvField(c.cell), c.field) << "text [" << c.cell.text << "] null " << c.cell.isNull;
}

TEST_F(Output, FormatsValuesOfEveryKind) {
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
