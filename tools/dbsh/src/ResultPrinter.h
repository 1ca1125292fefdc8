// ResultPrinter: writes a result (a query's rows, or a catalogue listing) either as an aligned
// table with a row count, or as CSV. The table has to know every width before its first line,
// so it keeps the rows until the end; CSV writes each row as it comes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace dbsh {

struct Cell {
    std::string text; // UTF-8; ignored for NULL
    bool isNull = false;
    bool alignRight = false;
};

enum class OutputFormat { Table, Csv };

class ResultPrinter {
public:
    virtual ~ResultPrinter() = default;
    virtual void begin(const std::vector<std::string>& headers) = 0;
    virtual void row(const std::vector<Cell>& cells) = 0;
    virtual void end() = 0;

    static std::unique_ptr<ResultPrinter> make(OutputFormat format, std::FILE* out);
};

// The table form of one cell: NULL as the word NULL, line ends and tabs as \n, \r and \t.
std::string TableText(const Cell& cell);
// The CSV form of one field: NULL as the bare word NULL; text quoted when it holds a comma, a
// quote, a line end or outer blanks, is empty, or reads NULL, so that the two stay apart.
std::string CsvField(const Cell& cell);
std::string RowCountText(std::size_t rows);

} // namespace dbsh
