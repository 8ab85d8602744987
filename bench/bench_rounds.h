#pragma once
// A measure taken in rounds: each round times the program's operation and
// its bare one right after the other, the first of the two alternating from
// round to round, so that both meet the same moment's load of a shared
// machine. Printed as the median times, the median of the rounds' ratios
// (program / bare) and their range.
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The milliseconds `f` takes.
template <class F>
double ms(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Rounds {
    std::vector<double> program, bare, ratio;

    // Times (in any one unit) both sides of round `round`: the bare first
    // in even rounds, the program first in odd ones.
    void measure(int round, const std::function<double()>& programTime, const std::function<double()>& bareTime)
    {
        double p = 0, b = 0;
        if (round % 2) {
            p = programTime();
            b = bareTime();
        } else {
            b = bareTime();
            p = programTime();
        }
        add(p, b);
    }
    void add(double p, double b)
    {
        program.push_back(p);
        bare.push_back(b);
        ratio.push_back(p / b);
    }
    // One line: `scale` turns the stored times into milliseconds; `side`
    // names the program's side.
    void print(const char* backend, const char* what, double scale = 1, const char* side = "") const
    {
        if (ratio.empty())
            return;
        const auto [lo, hi] = std::minmax_element(ratio.begin(), ratio.end());
        std::printf("%-10s %-44s %s %9.2f ms  bare %9.2f ms  ratio %5.2f  (%zu rounds, %.2f-%.2f)\n", backend, what, side,
                    median(program) * scale, median(bare) * scale, median(ratio), ratio.size(), *lo, *hi);
    }
};

} // namespace bench
