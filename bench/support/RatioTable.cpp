#include "RatioTable.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

#include <unistd.h>

namespace {

// Console output as usual, and the CPU time per iteration of every run kept by name (the median
// when the run is repeated). CPU time rather than wall time: on a loaded machine a benchmark's
// wall time also counts the time other processes held its core.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(bool color) : ConsoleReporter(color ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                m_seconds[run.run_name.str()] = run.GetAdjustedCPUTime() / timeUnitDivisor(run.time_unit);
                for (const auto& [name, counter] : run.counters)
                    m_counters[run.run_name.str() + "#" + name] = counter.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<std::string, double>& seconds() const { return m_seconds; }
    const std::map<std::string, double>& counters() const { return m_counters; }

private:
    static double timeUnitDivisor(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e9;
        case benchmark::kMicrosecond:
            return 1e6;
        case benchmark::kMillisecond:
            return 1e3;
        default:
            return 1.0;
        }
    }
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_counters;
};

std::string outputFolder() {
    const char* folder = std::getenv("BENCH_OUTPUT_DIR");
    return folder && *folder ? folder : ".";
}

} // namespace

int RatioTable::runAndReport(int argc, char** argv, const std::string& name) {
    // A reporter of one's own does not read --benchmark_color: colour only on a terminal, unless refused.
    bool color = isatty(STDOUT_FILENO) != 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--benchmark_color=false" || arg == "--benchmark_color=no")
            color = false;
    }
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter(color);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::ostringstream table;
    table << std::left << std::setw(52) << "ratio" << std::right << std::setw(10) << "measured"
          << std::setw(10) << "goal"
          << "  verdict\n";
    std::ostringstream data;
    int missed = 0;
    int index = 0;
    for (const RatioGoal& g : m_goals) {
        double ratio = 0;
        if (!g.counter.empty()) {
            auto c = reporter.counters().find(g.candidate + "#" + g.counter);
            if (c == reporter.counters().end())
                continue; // filtered out of this run
            ratio = c->second;
        } else {
            auto c = reporter.seconds().find(g.candidate);
            auto b = reporter.seconds().find(g.baseline);
            if (c == reporter.seconds().end() || b == reporter.seconds().end() || b->second <= 0)
                continue; // filtered out of this run
            // Times per iteration: a throughput ratio is the inverse of the time ratio.
            double candidate = c->second / g.candidateItems;
            double baseline = b->second / g.baselineItems;
            ratio = g.higherIsBetter ? baseline / candidate : candidate / baseline;
        }
        bool met = g.higherIsBetter ? ratio >= g.goal : ratio <= g.goal;
        missed += met ? 0 : 1;
        table << std::left << std::setw(52) << g.label << std::right << std::fixed << std::setprecision(3)
              << std::setw(10) << ratio << std::setw(8) << (g.higherIsBetter ? ">=" : "<=")
              << std::setprecision(2) << g.goal << "  " << (met ? "met" : "MISSED") << "\n";
        data << index++ << " \"" << g.label << "\" " << ratio << " " << g.goal << "\n";
    }
    std::printf("\n%s", table.str().c_str());

    std::string base = outputFolder() + "/" + name;
    std::ofstream(base + ".txt") << table.str();
    std::ofstream(base + ".dat") << data.str();
    std::ofstream gp(base + ".gp");
    gp << "set terminal pngcairo noenhanced size 1100,600\nset output '" << base << ".png'\n"
       << "set style data histograms\nset style fill solid 0.6\nset boxwidth 0.8\nset xtics rotate by -30\n"
       << "set ylabel 'ratio'\nset title '" << name << ": measured ratio and goal'\n"
       << "plot '" << base
       << ".dat' using 3:xtic(2) title 'measured', '' using 4 title 'goal' with linespoints\n";
    gp.close();
    if (std::system("command -v gnuplot >/dev/null 2>&1") == 0)
        std::system(("gnuplot '" + base + ".gp'").c_str());
    return missed == 0 ? 0 : 1;
}
