#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Console output as usual, plus the time per iteration of each benchmark for the summary.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(OutputOptions opts)
        : ConsoleReporter(opts)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration || r.iterations <= 0)
                continue;
            perIteration[r.run_name.function_name] = {r.real_accumulated_time / double(r.iterations),
                                                      r.cpu_accumulated_time / double(r.iterations)};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    struct Times {
        double real, cpu; // seconds per iteration
    };
    std::map<std::string, Times> perIteration;
};
