// The SQL generator's builders on arbitrary names, clauses and column descriptions: they never
// crash or read past an array, whatever the sizes of the arrays they are given.
#include "OracleSQLGenerator.h"

#include "Quillon400/Assert.h"
#include "Quillon400/MBCSCodesetConverter.h"

#include <cstdint>

namespace {

// Hands out pieces of the input: texts, small numbers, flags.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    SWCharString text() {
        std::size_t length = byte() % 24;
        std::size_t start = m_pos;
        m_pos = std::min(m_size, m_pos + length);
        return MBCSCodesetConverter::ExplicitCodesetToT(m_data + start, m_pos - start, 1);
    }
    CSQLGenerator::Columns columns() {
        CSQLGenerator::Columns result;
        for (int n = byte() % 5; n > 0; --n)
            result.Append({text(), static_cast<ColumnType>(byte() % 12), byte(), (byte() & 1) != 0});
        return result;
    }
    CSQLGenerator::Values values() {
        CSQLGenerator::Values result;
        for (int n = byte() % 5; n > 0; --n)
            result.Append({text(), static_cast<ColumnType>(byte() % 12), (byte() & 1) != 0});
        return result;
    }
    CSQLGenerator::Texts texts() {
        CSQLGenerator::Texts result;
        for (int n = byte() % 5; n > 0; --n)
            result.Append(text());
        return result;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetAssertEnabled(false); // preconditions are expected to fail here
    Input in(data, size);
    COracleSQLGenerator* g = new COracleSQLGenerator();
    // Every piece is read into a named value first, in the order written: the order in which a
    // call's arguments are evaluated is unspecified, and a seed must mean the same to every compiler.
    {
        SWCharString columns = in.text(), from = in.text(), where = in.text();
        std::int32_t lockMode = in.byte() % 4; // 3 is no lock mode
        SWCharString orderBy = in.text(), groupBy = in.text(), having = in.text();
        bool distinct = in.byte() & 1;
        std::uint32_t maxRows = in.byte() % 3;
        g->GetSelect(columns, from, where, lockMode, orderBy, groupBy, having, distinct, maxRows);
    }
    {
        SWCharString alias = in.text(), operand = in.text();
        CSQLGenerator::Texts whens = in.texts(), thens = in.texts();
        SWCharString otherwise = in.text();
        g->GetCase(alias, operand, whens, thens, otherwise);
    }
    {
        SWCharString columns = in.text(), table = in.text();
        CSQLGenerator::Values values = in.values();
        g->GetInsert(columns, table, values);
    }
    {
        CSQLGenerator::Texts columns = in.texts();
        SWCharString table = in.text();
        CSQLGenerator::Values values = in.values();
        SWCharString where = in.text();
        g->GetUpdate(columns, table, values, where);
    }
    {
        CSQLGenerator::Columns columns = in.columns();
        SWCharString table = in.text();
        g->GetParameterizedInsert(columns, table);
    }
    {
        CSQLGenerator::Columns columns = in.columns();
        SWCharString table = in.text();
        CSQLGenerator::Columns keys = in.columns();
        g->GetParameterizedUpdate(columns, table, keys);
    }
    {
        SWCharString table = in.text();
        CSQLGenerator::Columns keys = in.columns();
        g->GetParameterizedDelete(table, keys);
    }
    {
        SWCharString table = in.text();
        CSQLGenerator::Columns columns = in.columns();
        g->GetCreateTable(table, columns);
    }
    {
        SWCharString table = in.text();
        CSQLGenerator::Columns columns = in.columns();
        g->GetCreateTemporaryTable(table, columns);
    }
    {
        SWCharString table = in.text();
        CSQLGenerator::Texts columns = in.texts();
        SWCharString index = in.text();
        bool unique = in.byte() & 1;
        g->GetCreateIndex(table, columns, index, unique);
    }
    {
        int joinType = in.byte() % 3;
        SWCharString left = in.text(), right = in.text(), leftColumn = in.text(), rightColumn = in.text();
        SWCharString from, condition;
        g->GetJoin(joinType, left, right, leftColumn, rightColumn, from, condition);
    }
    {
        ColumnType type = static_cast<ColumnType>(in.byte());
        std::uint32_t size = in.byte();
        g->GetColumnTypeName(type, size);
    }
    {
        SWCharString table = in.text(), where = in.text();
        g->GetDelete(table, where);
    }
    {
        SWCharString table = in.text();
        CSQLGenerator::Columns columns = in.columns();
        CSQLGenerator::Columns added = in.columns();
        SWCharString dropped = in.text();
        for (std::size_t i = 0; i < added.GetSize(); ++i)
            g->GetAddColumn(table, added[i]);
        if (columns.GetSize() > 0)
            g->GetParameterizedUpdate(added, table, columns[0]);
        g->GetDropColumn(table, dropped);
        g->GetDropTable(table);
        g->GetLockTableForUpdate(table);
    }
    {
        SWCharString table = in.text(), column = in.text(), index = in.text();
        bool unique = in.byte() & 1;
        g->GetCreateIndex(table, column, index, unique, 0);
        g->GetDropIndex(table, index);
    }
    {
        bool distinct = in.byte() & 1;
        SWCharString expression = in.text();
        std::int32_t first = in.byte(), second = in.byte();
        SWCharString name = in.text();
        ColumnType type = static_cast<ColumnType>(in.byte() % 12);
        g->GetUnion(distinct);
        g->AdaptExpression(expression);
        g->AdaptExpression(expression, first, second);
        g->GetParameterPlaceholder(name, type);
    }
    g->release();
    return 0;
}
