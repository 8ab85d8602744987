#pragma once
// Measures taken in rounds: each round times the program's operation and its
// bare one right after the other (the caller alternates which goes first),
// so that both meet the same moment's load of a shared machine. Reported as
// the median times, the median of the rounds' ratios and their range.
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline double median(std::vector<double> v)
{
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

// One measure's rounds: the program's and the bare's times side by side.
struct Rounds {
    std::vector<double> program, bare, ratio;
    void add(double p, double b)
    {
        program.push_back(p);
        bare.push_back(b);
        ratio.push_back(p / b);
    }
    // The median times, the median ratio of the rounds and their range;
    // `side` names the program's side.
    void print(const char* backend, const char* what, const char* side) const
    {
        if (ratio.empty())
            return;
        const auto [lo, hi] = std::minmax_element(ratio.begin(), ratio.end());
        std::printf("%-8s %-18s %s %8.1f ms  bare %7.1f ms  ratio %5.2f  (%zu rounds, %.2f-%.2f)\n", backend, what, side,
                    median(program), median(bare), median(ratio), ratio.size(), *lo, *hi);
    }
};

} // namespace bench
