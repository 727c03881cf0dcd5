/*
 * Supplies a main function, as a macro, that keeps a Qt application object alive around the whole
 * Google Benchmark run.
 */
#pragma once
// The main function of the benchmarks that need an application object but
// no widgets: the document's services expect one, as in the application.

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>

// Expand it once per program, at file scope, in place of BENCHMARK_MAIN(). The application is a
// local built first, so it outlives the benchmarks. Initialize removes the flags it knows from
// argv, which is why the check for unrecognised arguments must follow it; a leftover argument ends
// the program with 1 before a benchmark runs.
#define KES_BENCH_CORE_MAIN()                                                                                                    \
    int main(int argc, char **argv)                                                                                              \
    {                                                                                                                            \
        QCoreApplication application(argc, argv);                                                                                \
        benchmark::Initialize(&argc, argv);                                                                                      \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                                                       \
        benchmark::RunSpecifiedBenchmarks();                                                                                     \
        benchmark::Shutdown();                                                                                                   \
        return 0;                                                                                                                \
    }
