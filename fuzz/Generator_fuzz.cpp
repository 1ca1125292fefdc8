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
    g->GetSelect(in.text(), in.text(), in.text(), in.byte() % 4, in.text(), in.text(), in.text(), in.byte() & 1,
                 in.byte() % 3);
    g->GetCase(in.text(), in.text(), in.texts(), in.texts(), in.text());
    g->GetInsert(in.text(), in.text(), in.values());
    g->GetUpdate(in.texts(), in.text(), in.values(), in.text());
    g->GetParameterizedInsert(in.columns(), in.text());
    g->GetParameterizedUpdate(in.columns(), in.text(), in.columns());
    g->GetParameterizedDelete(in.text(), in.columns());
    g->GetCreateTable(in.text(), in.columns());
    g->GetCreateTemporaryTable(in.text(), in.columns());
    g->GetCreateIndex(in.text(), in.texts(), in.text(), in.byte() & 1);
    SWCharString from, condition;
    g->GetJoin(in.byte() % 3, in.text(), in.text(), in.text(), in.text(), from, condition);
    g->GetColumnTypeName(static_cast<ColumnType>(in.byte()), in.byte());
    g->release();
    return 0;
}
