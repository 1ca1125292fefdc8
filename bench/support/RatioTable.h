// Benchmarks here are read as ratios between runs of the same binary, so that the figures hold
// on a noisy machine: a candidate's time per item over a baseline's. RatioTable collects the
// results of a run, prints the table of ratios against their goals, and writes it as a data file
// and a gnuplot script (rendered to PNG when gnuplot is installed) into the output folder.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

struct RatioGoal {
    std::string label;     // what the ratio measures, e.g. "fetch: module / direct client"
    std::string candidate; // benchmark name (with arguments), e.g. "BM_FetchModule/100000"
    std::string baseline;
    double goal;         // the ratio must stay at or below this
    bool higherIsBetter; // ratio of throughputs instead of times: must stay at or above goal
    // Items each run handles: the ratio compares times per item (1 compares whole runs).
    double candidateItems = 1;
    double baselineItems = 1;
    // When set, the ratio is this user counter of the candidate's run (a benchmark that times
    // candidate and baseline itself, interleaved, so that a change in the machine's speed during
    // the run falls on both alike); baseline is then unused.
    std::string counter = {};
};

class RatioTable {
public:
    void add(const RatioGoal& goal) { m_goals.push_back(goal); }
    // Runs every registered benchmark with the console output, then prints and writes the table
    // under name (name.txt, name.dat, name.gp, name.png in outputFolder). Answers 0 when every goal
    // is met, 1 otherwise (the run itself never fails on a missed goal unless strict).
    int runAndReport(int argc, char** argv, const std::string& name);

private:
    std::vector<RatioGoal> m_goals;
};
