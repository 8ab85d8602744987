#pragma once
// The console reporter of the benchmarks that print ratios at the end: it
// keeps the adjusted real time of every run that ended without an error,
// by benchmark name, in the unit of the benchmark.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace bench {

class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    // Prints the ratio of the times of benchmarks a and b, when both ran.
    void printRatio(const char* a, const char* b) const
    {
        const auto x = times.find(a), y = times.find(b);
        if (x != times.end() && y != times.end() && y->second > 0)
            std::printf("%s / %s = %.2f\n", a, b, x->second / y->second);
    }
};

} // namespace bench
