// The spread of a repeated benchmark: its fastest and slowest repetition beside the mean,
// median and deviation that Google Benchmark reports by itself, for every figure and counter.
// The benchmark programs that repeat apply it (`->Repetitions(N)->Apply(AddMinMax)`).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

inline void AddMinMax(benchmark::internal::Benchmark* bench) {
  bench
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
      });
}
