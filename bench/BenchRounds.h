#pragma once
// The spread of timed rounds, for the benchmark programs that time rounds by the wall clock
// (they need not link Google Benchmark for it).

#include <algorithm>
#include <vector>

namespace bench_support {

// The median of a set of timed rounds with the fastest and slowest round.
struct Spread {
    double median;
    double low;
    double high;
};

inline Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

} // namespace bench_support
