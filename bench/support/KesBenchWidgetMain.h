/*
 * Packs a whole main function into one macro, which a benchmark program puts once at file scope
 * where it would otherwise have BENCHMARK_MAIN().
 */
#pragma once
// The main function of the benchmarks that need widgets: a QApplication,
// offscreen unless the environment asks for a platform.

#include <benchmark/benchmark.h>

#include <QtWidgets/QApplication>

// The platform variable must be set before the QApplication is constructed, since Qt loads its
// platform plugin there. The application stays on main's stack until after Shutdown, so widgets
// made inside a benchmark have it. Any argument left over after Qt and then the benchmark library
// have taken theirs ends the program with 1 before a benchmark runs.
#define KES_BENCH_WIDGET_MAIN()                                                                                                  \
    int main(int argc, char **argv)                                                                                              \
    {                                                                                                                            \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");                             \
        QApplication application(argc, argv);                                                                                    \
        benchmark::Initialize(&argc, argv);                                                                                      \
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                                                       \
        benchmark::RunSpecifiedBenchmarks();                                                                                     \
        benchmark::Shutdown();                                                                                                   \
        return 0;                                                                                                                \
    }
