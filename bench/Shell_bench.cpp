// The shell's table output over growing results: the dbsh program itself prints 1,000 to
// 1,000,000 rows of a cross join to /dev/null, and its peak resident memory (from wait4) and its
// time per row are compared between the largest and a small result. The table is printed in
// batches, so memory must stay flat and the time per row must not grow with the row count.
#include "RatioTable.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A database with the table D of the digits 0 to 9, made once by the shell itself.
class Workspace {
public:
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "dbsh-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_folder = pattern;
        std::ofstream(m_folder + "/password") << "bench-password\n";
        std::string script = "CREATE TABLE D (N NUMBER(9));\n";
        for (int n = 0; n < 10; ++n)
            script += "INSERT INTO D VALUES (" + std::to_string(n) + ");\n";
        std::ofstream(m_folder + "/make.sql") << script;
        run({"-f", m_folder + "/make.sql"});
    }
    ~Workspace() {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    struct Usage {
        double seconds = 0;
        double peakMiB = 0;
    };

    // The query of 10^tables rows, printed as a table to /dev/null.
    Usage printRows(int tables) {
        std::string sql = "SELECT A0.N";
        std::string from = " FROM D A0";
        for (int t = 1; t < tables; ++t) {
            sql += ", A" + std::to_string(t) + ".N";
            from += ", D A" + std::to_string(t);
        }
        return run({"-c", sql + from});
    }

private:
    Usage run(std::vector<std::string> arguments) {
        std::vector<std::string> all = {DBSH_PATH,
                                        "--user",
                                        "BENCH",
                                        "--password-file",
                                        m_folder + "/password",
                                        m_folder + "/bench.sqlite"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        auto started = std::chrono::steady_clock::now();
        pid_t child = fork();
        if (child == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
            std::vector<char*> argv;
            for (std::string& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("the shell failed");
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
        return {elapsed.count(), usage.ru_maxrss / 1024.0};
    }

    std::string m_folder;
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

void BM_ShellTable(benchmark::State& state) {
    int tables = static_cast<int>(state.range(0));
    Workspace::Usage usage;
    for (auto _ : state) {
        usage = workspace().printRows(tables);
        state.SetIterationTime(usage.seconds);
    }
    double rows = std::pow(10.0, tables);
    state.SetItemsProcessed(static_cast<std::int64_t>(rows) * state.iterations());
    state.counters["peak_MiB"] = usage.peakMiB;
}

// 1,000,000 rows against 1,000 (memory) and against 100,000 (time per row, past the fixed cost of
// starting the shell), run in turn in every iteration so that the machine's load falls on both.
void BM_ShellTablePaired(benchmark::State& state) {
    double memory = 0, time = 0;
    for (auto _ : state) {
        Workspace::Usage small = workspace().printRows(3);
        Workspace::Usage middle = workspace().printRows(5);
        Workspace::Usage large = workspace().printRows(6);
        memory = large.peakMiB / small.peakMiB;
        time = (large.seconds / 1e6) / (middle.seconds / 1e5);
    }
    state.counters["memory_ratio"] = memory;
    state.counters["time_per_row_ratio"] = time;
}

} // namespace

BENCHMARK(BM_ShellTable)->DenseRange(3, 6)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShellTablePaired)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    RatioTable table;
    table.add({"shell table, peak memory: 1000000 / 1000 rows", "BM_ShellTablePaired/iterations:1", "", 1.25,
               false, 1, 1, "memory_ratio"});
    table.add({"shell table, time per row: 1000000 / 100000 rows", "BM_ShellTablePaired/iterations:1", "",
               1.30, false, 1, 1, "time_per_row_ratio"});
    return table.runAndReport(argc, argv, "shell");
}
