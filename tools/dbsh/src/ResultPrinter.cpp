#include "ResultPrinter.h"

#include "Text.h"

#include <algorithm>

namespace dbsh {

std::string TableText(const Cell& cell) {
    if (cell.isNull)
        return "NULL";
    std::string text;
    text.reserve(cell.text.size());
    for (char c : cell.text) {
        switch (c) {
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        default:
            text += c;
        }
    }
    return text;
}

std::string CsvField(const Cell& cell) {
    if (cell.isNull)
        return "NULL";
    const std::string& t = cell.text;
    bool quote = t.empty() || t == "NULL" || t.find_first_of(",\"\n\r") != std::string::npos ||
                 t.front() == ' ' || t.back() == ' ';
    if (!quote)
        return t;
    std::string field = "\"";
    for (char c : t) {
        if (c == '"')
            field += '"';
        field += c;
    }
    field += '"';
    return field;
}

std::string RowCountText(std::size_t rows) {
    return "(" + std::to_string(rows) + (rows == 1 ? " row)" : " rows)");
}

namespace {

class TablePrinter : public ResultPrinter {
public:
    explicit TablePrinter(std::FILE* out) : m_out(out) {}

    void begin(const std::vector<std::string>& headers) override {
        m_headers = headers;
        m_rows.clear();
    }
    void row(const std::vector<Cell>& cells) override { m_rows.push_back(cells); }

    void end() override {
        std::size_t columns = m_headers.size();
        std::vector<std::size_t> widths(columns);
        for (std::size_t c = 0; c < columns; ++c)
            widths[c] = DisplayWidth(m_headers[c]);
        std::vector<std::vector<std::string>> texts;
        texts.reserve(m_rows.size());
        for (const auto& cells : m_rows) {
            std::vector<std::string> line;
            for (std::size_t c = 0; c < columns; ++c) {
                line.push_back(c < cells.size() ? TableText(cells[c]) : std::string());
                widths[c] = std::max(widths[c], DisplayWidth(line.back()));
            }
            texts.push_back(std::move(line));
        }

        std::string header, rule;
        for (std::size_t c = 0; c < columns; ++c) {
            header += pad(m_headers[c], widths[c], false, c + 1 == columns);
            rule += std::string(widths[c], '-');
            if (c + 1 < columns) {
                header += " | ";
                rule += "-+-";
            }
        }
        std::fprintf(m_out, "%s\n%s\n", header.c_str(), rule.c_str());
        for (std::size_t r = 0; r < texts.size(); ++r) {
            std::string line;
            for (std::size_t c = 0; c < columns; ++c) {
                bool right = c < m_rows[r].size() && m_rows[r][c].alignRight && !m_rows[r][c].isNull;
                line += pad(texts[r][c], widths[c], right, c + 1 == columns);
                if (c + 1 < columns)
                    line += " | ";
            }
            std::fprintf(m_out, "%s\n", line.c_str());
        }
        std::fprintf(m_out, "%s\n", RowCountText(m_rows.size()).c_str());
        std::fflush(m_out);
        m_rows.clear();
    }

private:
    static std::string pad(const std::string& text, std::size_t width, bool right, bool last) {
        std::size_t w = DisplayWidth(text);
        std::string fill(width > w ? width - w : 0, ' ');
        if (right)
            return fill + text;
        return last ? text : text + fill; // no blanks at the end of a line
    }

    std::FILE* m_out;
    std::vector<std::string> m_headers;
    std::vector<std::vector<Cell>> m_rows;
};

class CsvPrinter : public ResultPrinter {
public:
    explicit CsvPrinter(std::FILE* out) : m_out(out) {}

    void begin(const std::vector<std::string>& headers) override {
        std::vector<Cell> cells;
        for (const std::string& h : headers)
            cells.push_back({h, false, false});
        write(cells);
    }
    void row(const std::vector<Cell>& cells) override { write(cells); }
    void end() override { std::fflush(m_out); }

private:
    void write(const std::vector<Cell>& cells) {
        std::string line;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c)
                line += ',';
            line += CsvField(cells[c]);
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), m_out);
    }

    std::FILE* m_out;
};

} // namespace

std::unique_ptr<ResultPrinter> ResultPrinter::make(OutputFormat format, std::FILE* out) {
    if (format == OutputFormat::Csv)
        return std::make_unique<CsvPrinter>(out);
    return std::make_unique<TablePrinter>(out);
}

} // namespace dbsh
