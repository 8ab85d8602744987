#pragma once
// A measure taken in rounds: in each round the program's operation and its
// bare twin run one right after the other (which goes first alternates), so
// both meet the same moment's load of a shared machine. Printed as the
// median times, the median of the rounds' ratios and the range of the ratios.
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

// One measure's rounds: the program's and the bare's times side by side.
struct Rounds {
    std::vector<double> program, bare, ratio;
    void add(double p, double b)
    {
        program.push_back(p);
        bare.push_back(b);
        ratio.push_back(p / b);
    }
    // The median times (ms), the median ratio of the rounds and their range;
    // `side` names the program's side, `width` the column of `what`.
    void print(const char* backend, const char* what, const char* side = "editor", int width = 18) const
    {
        const auto [lo, hi] = std::minmax_element(ratio.begin(), ratio.end());
        std::printf("%-8s %-*s %s %8.1f ms  bare %7.1f ms  ratio %5.2f  (%zu rounds, %.2f-%.2f)\n", backend, width, what, side,
                    median(program), median(bare), median(ratio), ratio.size(), *lo, *hi);
    }
};

} // namespace bench
