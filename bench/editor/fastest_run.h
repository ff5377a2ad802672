/// @file How the editor's Google benchmarks report their times.
#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace korvel::bench {

/// Milliseconds; with --benchmark_repetitions, the fastest run beside the mean: other work on
/// the machine only ever adds time.
inline void measure(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        });
}

/// measure, three runs each: for steps that take a good part of a second or more.
inline void measureThrice(benchmark::internal::Benchmark* benchmark) {
    measure(benchmark);
    benchmark->Iterations(3);
}

} // namespace korvel::bench
