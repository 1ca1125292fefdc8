// Instructions of one pass, for callgrind: `fetch_instructions fetch|insert module|direct ROWS`
// runs one pass of ROWS rows uncounted to warm up, then one pass with callgrind collecting
// (started with --collect-atstart=no). bench/callgrind.sh runs it at two row counts and reports
// the difference per row, which leaves out the fixed costs of log-on, prepare and execute.
#include "FetchWork.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

template <class Pass> std::int64_t countSecondPass(Pass pass) {
    std::int64_t sum = pass();
    CALLGRIND_TOGGLE_COLLECT;
    sum += pass();
    CALLGRIND_TOGGLE_COLLECT;
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    const bool fetch = argc == 4 && std::strcmp(argv[1], "fetch") == 0;
    const bool insert = argc == 4 && std::strcmp(argv[1], "insert") == 0;
    const bool module = argc == 4 && std::strcmp(argv[2], "module") == 0;
    const bool direct = argc == 4 && std::strcmp(argv[2], "direct") == 0;
    if (!(fetch || insert) || !(module || direct)) {
        std::fprintf(stderr, "usage: %s fetch|insert module|direct ROWS\n", argv[0]);
        return 2;
    }
    const int rows = std::atoi(argv[3]);
    std::int64_t sum = 0;
    if (fetch) {
        EnsureFetchTable(rows);
        if (module) {
            BenchDatabase db(ConnectBenchDatabase());
            const SWCharString sql = Wide(FetchSql(rows));
            sum = countSecondPass([&] { return FetchThroughModule(*db, sql); });
        } else {
            DirectSession session;
            const std::string sql = FetchSql(rows);
            sum = countSecondPass([&] { return FetchDirect(session, sql, true); });
        }
    } else {
        BenchDatabase db(ConnectBenchDatabase());
        const std::vector<SWCharString> names = InsertNames(rows);
        std::unique_ptr<DirectSession> session(direct ? new DirectSession : nullptr);
        const std::string table = module ? "BENCH_INSERT_MODULE" : "BENCH_INSERT_DIRECT";
        auto pass = [&] {
            if (module)
                InsertThroughModule(*db, table, names);
            else
                InsertDirect(*session, table, names);
        };
        // The table is made afresh outside the counted part.
        MakeInsertTable(*db, table);
        pass();
        MakeInsertTable(*db, table);
        CALLGRIND_TOGGLE_COLLECT;
        pass();
        CALLGRIND_TOGGLE_COLLECT;
    }
    std::printf("%s %s %d rows: checksum %lld\n", argv[1], argv[2], rows, static_cast<long long>(sum));
    return 0;
}
