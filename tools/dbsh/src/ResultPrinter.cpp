#include "ResultPrinter.h"

#include "Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dbsh {

namespace {

std::string hexEscape(const char* prefix, unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%s%0*x", prefix, digits, value);
    return text;
}

} // namespace

std::string TableText(const Cell& cell, const std::string& nullText) {
    if (cell.isNull)
        return nullText;
    std::string text;
    text.reserve(cell.text.size());
    for (char32_t point : CodePoints(cell.text)) {
        switch (point) {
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
            if (point < 0x20 || point == 0x7F)
                text += hexEscape("\\x", static_cast<unsigned>(point), 2);
            else if (point >= 0x80 && point < 0xA0)
                text += hexEscape("\\u", static_cast<unsigned>(point), 4);
            else
                text += Utf8Of(point);
        }
    }
    return text;
}

std::string CutToWidth(const std::string& text, std::size_t width) {
    if (width == 0 || DisplayWidth(text) <= width)
        return text;
    std::string cut;
    std::size_t used = 0;
    for (char32_t point : CodePoints(text)) {
        std::string piece = Utf8Of(point);
        std::size_t cells = DisplayWidth(piece);
        if (used + cells + 1 > width)
            break;
        cut += piece;
        used += cells;
    }
    return cut + u8"\u2026";
}

std::string CsvField(const Cell& cell) {
    if (cell.isNull)
        return "";
    const std::string& t = cell.text;
    bool quote =
        t.empty() || t.find_first_of(",\"\n\r") != std::string::npos || t.front() == ' ' || t.back() == ' ';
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

namespace {

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char32_t point : CodePoints(text)) {
        switch (point) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (point < 0x20 || point == 0x7F)
                out += hexEscape("\\u", static_cast<unsigned>(point), 4);
            else
                out += Utf8Of(point);
        }
    }
    return out + "\"";
}

// A number JSON can carry as it is (not NaN, not Infinity).
bool isJsonNumber(const std::string& text) {
    if (text.empty())
        return false;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value) &&
           text.find_first_not_of("0123456789.eE+-") == std::string::npos;
}

} // namespace

std::string JsonValue(const Cell& cell) {
    if (cell.isNull)
        return "null";
    if (cell.alignRight && isJsonNumber(cell.text))
        return cell.text;
    return jsonString(cell.text);
}

std::string RowCountText(std::size_t rows) {
    return "(" + std::to_string(rows) + (rows == 1 ? " row)" : " rows)");
}

std::string CancelledText(std::size_t rows) {
    return "(cancelled after " + std::to_string(rows) + (rows == 1 ? " row)" : " rows)");
}

namespace {

class TablePrinter : public ResultPrinter {
public:
    TablePrinter(std::FILE* out, const PrintOptions& options) : m_out(out), m_options(options) {}

    void begin(const std::vector<std::string>& headers) override {
        m_headers = headers;
        m_widths.assign(headers.size(), 0);
        if (m_options.headers)
            for (std::size_t c = 0; c < headers.size(); ++c)
                m_widths[c] = DisplayWidth(headers[c]);
    }
    void row(const std::vector<Cell>& cells) override {
        std::vector<std::string> texts;
        std::vector<bool> right;
        for (std::size_t c = 0; c < m_headers.size(); ++c) {
            const Cell* cell = c < cells.size() ? &cells[c] : nullptr;
            texts.push_back(cell ? CutToWidth(TableText(*cell, m_options.nullText), m_options.maxWidth)
                                 : std::string());
            right.push_back(cell && cell->alignRight && !cell->isNull);
        }
        m_batch.push_back({std::move(texts), std::move(right)});
        ++m_rows;
        if (m_batch.size() >= m_options.batchRows)
            flush();
    }
    void end(bool cancelled) override {
        flush();
        if (!m_headerShown)
            printHeader();
        std::fprintf(m_out, "%s\n", (cancelled ? CancelledText(m_rows) : RowCountText(m_rows)).c_str());
        std::fflush(m_out);
    }
    void abandon() override { flush(); }

private:
    struct Line {
        std::vector<std::string> texts;
        std::vector<bool> right;
    };

    void flush() {
        for (const Line& line : m_batch)
            for (std::size_t c = 0; c < line.texts.size(); ++c)
                m_widths[c] = std::max(m_widths[c], DisplayWidth(line.texts[c]));
        if (!m_headerShown)
            printHeader();
        for (const Line& line : m_batch) {
            std::string text;
            for (std::size_t c = 0; c < line.texts.size(); ++c) {
                text += pad(line.texts[c], m_widths[c], line.right[c], c + 1 == line.texts.size());
                if (c + 1 < line.texts.size())
                    text += " | ";
            }
            std::fprintf(m_out, "%s\n", text.c_str());
        }
        m_batch.clear();
        std::fflush(m_out);
    }

    void printHeader() {
        m_headerShown = true;
        if (!m_options.headers)
            return;
        std::string header, rule;
        std::size_t columns = m_headers.size();
        for (std::size_t c = 0; c < columns; ++c) {
            header += pad(m_headers[c], m_widths[c], false, c + 1 == columns);
            rule += std::string(m_widths[c], '-');
            if (c + 1 < columns) {
                header += " | ";
                rule += "-+-";
            }
        }
        std::fprintf(m_out, "%s\n%s\n", header.c_str(), rule.c_str());
    }

    static std::string pad(const std::string& text, std::size_t width, bool right, bool last) {
        std::size_t w = DisplayWidth(text);
        std::string fill(width > w ? width - w : 0, ' ');
        if (right)
            return fill + text;
        return last ? text : text + fill; // no blanks at the end of a line
    }

    std::FILE* m_out;
    PrintOptions m_options;
    std::vector<std::string> m_headers;
    std::vector<std::size_t> m_widths;
    std::vector<Line> m_batch;
    std::size_t m_rows = 0;
    bool m_headerShown = false;
};

// psql's expanded display: a record header, then one "NAME | value" line per column.
class ExpandedPrinter : public ResultPrinter {
public:
    ExpandedPrinter(std::FILE* out, const PrintOptions& options) : m_out(out), m_options(options) {}

    void begin(const std::vector<std::string>& headers) override {
        m_headers = headers;
        for (const std::string& h : headers)
            m_nameWidth = std::max(m_nameWidth, DisplayWidth(h));
    }
    void row(const std::vector<Cell>& cells) override {
        std::fprintf(m_out, "-[ RECORD %zu ]-\n", ++m_rows);
        for (std::size_t c = 0; c < m_headers.size(); ++c) {
            std::string value = c < cells.size()
                                    ? CutToWidth(TableText(cells[c], m_options.nullText), m_options.maxWidth)
                                    : "";
            std::string name = m_headers[c] + std::string(m_nameWidth - DisplayWidth(m_headers[c]), ' ');
            std::string line = name + " |" + (value.empty() ? "" : " " + value);
            std::fprintf(m_out, "%s\n", line.c_str());
        }
    }
    void end(bool cancelled) override {
        std::fprintf(m_out, "%s\n", (cancelled ? CancelledText(m_rows) : RowCountText(m_rows)).c_str());
        std::fflush(m_out);
    }
    void abandon() override { std::fflush(m_out); }

private:
    std::FILE* m_out;
    PrintOptions m_options;
    std::vector<std::string> m_headers;
    std::size_t m_nameWidth = 0;
    std::size_t m_rows = 0;
};

class CsvPrinter : public ResultPrinter {
public:
    CsvPrinter(std::FILE* out, const PrintOptions& options) : m_out(out), m_headers(options.headers) {}

    void begin(const std::vector<std::string>& headers) override {
        if (!m_headers)
            return;
        std::vector<Cell> cells;
        for (const std::string& h : headers)
            cells.push_back({h, false, false});
        write(cells);
    }
    void row(const std::vector<Cell>& cells) override { write(cells); }
    void end(bool) override { std::fflush(m_out); }
    void abandon() override { std::fflush(m_out); }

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
    bool m_headers;
};

// An array of objects, one per row, keyed by the column headings; one row per line.
class JsonPrinter : public ResultPrinter {
public:
    explicit JsonPrinter(std::FILE* out) : m_out(out) {}

    void begin(const std::vector<std::string>& headers) override {
        for (const std::string& h : headers)
            m_keys.push_back(JsonValue(Cell{h}));
        std::fputs("[", m_out);
    }
    void row(const std::vector<Cell>& cells) override {
        std::string line = m_rows++ == 0 ? "\n{" : ",\n{";
        for (std::size_t c = 0; c < cells.size() && c < m_keys.size(); ++c)
            line += (c ? "," : "") + m_keys[c] + ":" + JsonValue(cells[c]);
        line += "}";
        std::fwrite(line.data(), 1, line.size(), m_out);
    }
    void end(bool) override {
        std::fputs(m_rows ? "\n]\n" : "]\n", m_out);
        std::fflush(m_out);
    }
    void abandon() override { end(false); }

private:
    std::FILE* m_out;
    std::vector<std::string> m_keys;
    std::size_t m_rows = 0;
};

} // namespace

std::unique_ptr<ResultPrinter> ResultPrinter::make(OutputFormat format, std::FILE* out,
                                                   const PrintOptions& options) {
    switch (format) {
    case OutputFormat::Csv:
        return std::make_unique<CsvPrinter>(out, options);
    case OutputFormat::Json:
        return std::make_unique<JsonPrinter>(out);
    case OutputFormat::Table:
        break;
    }
    if (options.expanded)
        return std::make_unique<ExpandedPrinter>(out, options);
    return std::make_unique<TablePrinter>(out, options);
}

} // namespace dbsh
