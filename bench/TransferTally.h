#pragma once
// The sums of a transfer benchmark run beside bare round trips: each
// iteration adds its transfer and its baseline, and the report gives their
// means and the median ratio as counters.

#include "BenchApp.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

namespace bench {

struct TransferTally {
    // ms: the transfer; bare: the same requests as bare round trips; extra:
    // work the transfer also does that the baseline does not (a conversion).
    void Add(double ms, double bare, double extra = 0)
    {
        transfer += ms;
        baseline += bare;
        ratios.push_back(bare > 0 ? ms / (bare + extra) : 0);
    }
    void Report(benchmark::State& state) const
    {
        const auto n = static_cast<double>(state.iterations());
        state.counters["blocks"] = static_cast<double>(blocks);
        state.counters["transfer_ms"] = transfer / n;
        state.counters["bare_round_trips_ms"] = baseline / n;
        state.counters["ratio"] = MedianOf(ratios);
    }

    std::size_t blocks = 0;  // requests of the last transfer
    double transfer = 0;
    double baseline = 0;
    std::vector<double> ratios;
};

}  // namespace bench
