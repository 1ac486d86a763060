// A benchmark paired with its anchor: each iteration runs the anchor (a good native
// implementation of the same work on the same data), then the program's own code, so that the
// load of a shared machine weighs on both alike. The iteration's time is the program's; the
// counters give the anchor's mean time and the ratio of the two (program over anchor, all
// iterations together). Register such benchmarks with UseManualTime().
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace zelk::bench {

template <typename F> double seconds_of(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <typename Anchor, typename Ours>
void paired(benchmark::State& state, Anchor&& anchor, Ours&& ours) {
    double anchor_total = 0, ours_total = 0;
    for (auto _ : state) {
        anchor_total += seconds_of(anchor);
        const double s = seconds_of(ours);
        ours_total += s;
        state.SetIterationTime(s);
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["anchor_ms"] = anchor_total / n * 1000.0;
    state.counters["ratio"] = anchor_total > 0 ? ours_total / anchor_total : 0.0;
}

} // namespace zelk::bench
