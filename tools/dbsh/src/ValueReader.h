// ValueReader: reads the columns of the current row of a query without a describe. The
// statement interface only offers typed getters, each of which fits one kind of result buffer,
// so the first value of a column that is not NULL is probed with the getters in an order that
// cannot misreport: the 32-bit integer, the double, the text (a text column must never be read
// as a date, though the date getter also parses a text form), the date, the CLOB, the BLOB. The
// kind found is kept for the column's later rows. Probing getters that do not fit report
// assertions, which the AssertionGate keeps from the user; they also tell an empty LOB from a
// NULL one, which the LOB getters alone cannot.
#pragma once

#include "dbwrapper/CStatement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dbsh {

enum class ColumnKind { Unknown, Integer, Double, Text, DateTime, Clob, Blob, Unreadable };

struct Value {
    ColumnKind kind = ColumnKind::Unknown;
    bool isNull = false;
    std::int32_t integer = 0;
    double real = 0;
    SWCharString text; // Text and Clob
    SDateTime dateTime;
    SSimpleBuffer bytes; // Blob
};

class ValueReader {
public:
    ValueReader(CStatement& statement, std::size_t columnCount);

    // Column counts from 1, as in the statement.
    Value read(std::uint16_t column);
    ColumnKind kind(std::uint16_t column) const { return m_kinds.at(column - 1); }

private:
    Value probe(std::uint16_t column);
    Value readKnown(std::uint16_t column, ColumnKind kind);
    // A LOB getter answered false: NULL, or an empty LOB of that kind.
    Value emptyOrNullLob(std::uint16_t column, ColumnKind kind);

    CStatement& m_statement;
    std::vector<ColumnKind> m_kinds;
};

// The display text of a value: integers and doubles as numbers, date-times as
// YYYY-MM-DD HH:MM:SS (with .mmm when there are milliseconds), text and CLOBs as they are,
// BLOBs by their size ("<N bytes>"), a value no getter could read as "?". NULL is not handled
// here: the caller shows it.
std::string FormatValue(const Value& value);
std::string FormatDateTime(const SDateTime& value);
std::string FormatDouble(double value);
// True for the kinds shown right-aligned.
bool IsNumericKind(ColumnKind kind);

} // namespace dbsh
