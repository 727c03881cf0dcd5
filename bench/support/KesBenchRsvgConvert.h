#pragma once
// rsvg-convert rendering the card scene's SVG twin to a PNG of 1920 × 1080:
// the peer the renderer and export benchmarks measure against in the same
// run (the process's start and the PNG's encoding are part of its figure).

#include "KesBenchCardSceneSVG.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <benchmark/benchmark.h>

// Times rsvg-convert on the scene of the benchmark's layer count (its first
// argument), the SVG written once into the folder beforehand.
inline void kesBenchRsvgConvertCardScene(benchmark::State &state, const QString &folderName)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (program.isEmpty()) return state.SkipWithError("rsvg-convert is not installed (librsvg2-bin)");
    const QString folder = QDir::temp().filePath(folderName);
    QDir().mkpath(folder);
    const QString input = folder + QStringLiteral("/scene-%1.svg").arg(state.range(0));
    const QString output = folder + QStringLiteral("/scene-%1.png").arg(state.range(0));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the SVG");
        file.write(kesBenchCardSceneSVG(int(state.range(0))).toUtf8());
    }
    for (auto _ : state) {
        QProcess rsvg;
        rsvg.start(program, {QStringLiteral("-w"), QStringLiteral("1920"), QStringLiteral("-h"), QStringLiteral("1080"), QStringLiteral("-o"), output, input});
        if (!rsvg.waitForFinished(-1) || rsvg.exitCode() != 0) return state.SkipWithError("rsvg-convert failed");
    }
    state.counters["layers"] = double(state.range(0));
}
