#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The console's options from the command line; call before benchmark::Initialize, which
// applies --benchmark_color only to the library's own reporter.
inline benchmark::ConsoleReporter::OutputOptions consoleOptions(int argc, char **argv)
{
    bool color = isatty(fileno(stdout));
    for (int i = 1; i < argc; ++i)
        for (const char *off : {"--benchmark_color=false", "--benchmark_color=no", "--benchmark_color=0"})
            if (std::strcmp(argv[i], off) == 0)
                color = false;
    return color ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

// The start every benchmark program shares: the console's options, then the library's own
// flags; nothing when an argument is not known (the library has said which).
inline std::optional<benchmark::ConsoleReporter::OutputOptions> startBenchmarks(int &argc, char **argv)
{
    const auto options = consoleOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return std::nullopt;
    return options;
}

// Console output as usual, plus the time per iteration of each benchmark for the summary: the
// median of its repetitions where it was repeated.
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
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.error_occurred || (r.run_type != Run::RT_Iteration && !median) || r.iterations <= 0)
                continue;
            // "BM_X", or "BM_X/8000" for a benchmark run over arguments.
            const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            perIteration[name] = {r.real_accumulated_time / double(r.iterations),
                                                      r.cpu_accumulated_time / double(r.iterations)};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    struct Times {
        double real, cpu; // seconds per iteration
    };
    std::map<std::string, Times> perIteration;
};

// "label = ratio (a / b; cpu ratio)note": real time as the user sees it, CPU time beside it,
// steadier when the machine is busy. Times in ms, or in us for short operations.
inline void printRatio(const RatioReporter &rep, const char *label, const char *num, const char *den,
                       const char *note, bool micros = false)
{
    const auto a = rep.perIteration.find(num);
    const auto b = rep.perIteration.find(den);
    if (a == rep.perIteration.end() || b == rep.perIteration.end() || b->second.real <= 0 || b->second.cpu <= 0)
        return;
    const double scale = micros ? 1e6 : 1e3;
    const char *unit = micros ? "us" : "ms";
    std::printf("%-40s = %5.2f  (%.2f %s / %.2f %s; cpu %.2f)%s\n", label, a->second.real / b->second.real,
                a->second.real * scale, unit, b->second.real * scale, unit, a->second.cpu / b->second.cpu, note);
}
