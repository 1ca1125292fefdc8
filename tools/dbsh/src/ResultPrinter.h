// ResultPrinter: writes a result (a query's rows, or a catalogue listing) in one of the output
// formats: an aligned table with a row count, the expanded form (one field per line), CSV or
// JSON. Every format streams: the table takes its widths from the first batch of rows (widths
// only grow with later batches), so memory stays flat whatever the number of rows.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace dbsh {

struct Cell {
    std::string text; // UTF-8; ignored for NULL
    bool isNull = false;
    bool alignRight = false; // a number: right-aligned in the table, bare in JSON
};

enum class OutputFormat { Table, Csv, Json };

struct PrintOptions {
    std::string nullText;        // how the table and the expanded form show NULL
    bool headers = true;         // the header line of the table and of CSV
    bool expanded = false;       // the table format, one field per line
    std::size_t maxWidth = 0;    // table cells longer than this are cut, marked with "…" (0: no limit)
    std::size_t batchRows = 500; // rows the table measures before it prints them
};

class ResultPrinter {
public:
    virtual ~ResultPrinter() = default;
    virtual void begin(const std::vector<std::string>& headers) = 0;
    virtual void row(const std::vector<Cell>& cells) = 0;
    // The result is complete (its row count follows), or was cancelled after the rows given.
    virtual void end(bool cancelled = false) = 0;
    // The fetch failed part-way: the rows received are shown (no count follows) and the format is
    // closed (a JSON array ends), so that the error stands after well-formed output.
    virtual void abandon() = 0;

    static std::unique_ptr<ResultPrinter> make(OutputFormat format, std::FILE* out,
                                               const PrintOptions& options = {});
};

// The table form of one cell: NULL as nullText; line ends and tabs as \n, \r and \t, other
// control characters as \xhh (C0 and DEL) or \u00hh (C1), so that none reaches the terminal raw.
std::string TableText(const Cell& cell, const std::string& nullText = "");
// Cuts text to at most width terminal cells, the last of them "…" when something was cut.
std::string CutToWidth(const std::string& text, std::size_t width);
// The CSV form of one field: NULL as an empty field; text quoted when it holds a comma, a quote,
// a line end or outer blanks, or is empty, so that empty text stays apart from NULL.
std::string CsvField(const Cell& cell);
// The JSON form of one value: null, a bare number, or a string.
std::string JsonValue(const Cell& cell);
std::string RowCountText(std::size_t rows);
std::string CancelledText(std::size_t rows);

} // namespace dbsh
