// The generator's cost: GetParameterizedInsert and GetCreateTable of 20 columns through the
// module's generator, against a hand-written baseline that appends the same pieces to one string,
// with the heap allocations of each call counted.
#include "BenchHost.h"
#include "RatioTable.h"

#include "dbwrapper/CSQLGenerator.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<long> g_allocations{0};
} // namespace

// Kept out of line: inlined, the compiler would pair a new-expression with free() and warn.
__attribute__((noinline)) void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int Columns = 20;

CSQLGenerator::Columns twentyColumns() {
    static const ColumnType types[] = {CT_Integer, CT_NarrowString, CT_WideString, CT_DateTime, CT_Double};
    CSQLGenerator::Columns columns;
    for (int i = 0; i < Columns; ++i) {
        SWCharString name(u"COLUMN_");
        name << i;
        columns.Append({name, types[i % 5], 40, i % 3 == 0});
    }
    return columns;
}

CSQLGenerator* generator() {
    static CSQLGenerator* g = BenchHost::instance().CreateSQLGenerator();
    return g;
}

void countAllocations(benchmark::State& state, long before) {
    state.counters["allocs_per_call"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_ParameterizedInsertModule(benchmark::State& state) {
    CSQLGenerator::Columns columns = twentyColumns();
    SWCharString table(u"BENCH_TABLE");
    long before = g_allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(generator()->GetParameterizedInsert(columns, table));
    countAllocations(state, before);
}

void BM_ParameterizedInsertBaseline(benchmark::State& state) {
    CSQLGenerator::Columns columns = twentyColumns();
    SWCharString table(u"BENCH_TABLE");
    long before = g_allocations.load();
    for (auto _ : state) {
        std::u16string text(u"INSERT INTO ");
        text += table.str();
        text += u" (";
        for (int i = 0; i < Columns; ++i) {
            text += columns[i].m_name.str();
            if (i < Columns - 1)
                text += u", ";
        }
        text += u") VALUES(";
        for (int i = 0; i < Columns; ++i) {
            text += u":";
            std::string digits = std::to_string(i + 1);
            text.append(digits.begin(), digits.end());
            if (i < Columns - 1)
                text += u", ";
        }
        text += u") ";
        benchmark::DoNotOptimize(SWCharString(std::move(text)));
    }
    countAllocations(state, before);
}

void BM_CreateTableModule(benchmark::State& state) {
    CSQLGenerator::Columns columns = twentyColumns();
    SWCharString table(u"BENCH_TABLE");
    long before = g_allocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(generator()->GetCreateTable(table, columns));
    countAllocations(state, before);
}

void BM_CreateTableBaseline(benchmark::State& state) {
    CSQLGenerator::Columns columns = twentyColumns();
    SWCharString table(u"BENCH_TABLE");
    static const char16_t* typeNames[] = {u"NUMBER(38)", u"VARCHAR2(40 BYTE)", u"VARCHAR2(40 CHAR)", u"DATE",
                                          u"FLOAT"};
    long before = g_allocations.load();
    for (auto _ : state) {
        std::u16string text(u"CREATE TABLE ");
        text += table.str();
        text += u"(";
        for (int i = 0; i < Columns; ++i) {
            text += columns[i].m_name.str();
            text += u" ";
            text += typeNames[i % 5];
            if (columns[i].m_notNull)
                text += u" NOT NULL";
            if (i < Columns - 1)
                text += u", ";
        }
        text += u")";
        benchmark::DoNotOptimize(SWCharString(std::move(text)));
    }
    countAllocations(state, before);
}

} // namespace

BENCHMARK(BM_ParameterizedInsertModule);
BENCHMARK(BM_ParameterizedInsertBaseline);
BENCHMARK(BM_CreateTableModule);
BENCHMARK(BM_CreateTableBaseline);

int main(int argc, char** argv) {
    RatioTable table;
    table.add({"GetParameterizedInsert 20 columns: module / baseline", "BM_ParameterizedInsertModule",
               "BM_ParameterizedInsertBaseline", 1.3, false});
    table.add({"GetCreateTable 20 columns: module / baseline", "BM_CreateTableModule",
               "BM_CreateTableBaseline", 1.3, false});
    return table.runAndReport(argc, argv, "generator");
}
