#pragma once

#include <benchmark/benchmark.h>

// How every screen figure runs: over `rows` rows, in milliseconds, seven repetitions reported
// only as their aggregates; `minTime` short where each iteration does untimed work of its own.
inline void runScreenBench(benchmark::internal::Benchmark *benchmark, int rows, double minTime)
{
    benchmark->Arg(rows)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true)
        ->MinTime(minTime);
}
