#pragma once
// The card scene of KesBenchCardScene.h written as SVG (the same cards,
// children, gradient, stroke, drop shadows and text), and rsvg-convert
// rendering it to a PNG of 1920 × 1080: the peer the renderer and export
// benchmarks measure against in the same run (the process's start and the
// PNG's encoding are part of its figure).

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QString>
#include <QtCore/QTextStream>
#include <benchmark/benchmark.h>

inline QString kesBenchCardSceneSVG(int layers)
{
    QString svg;
    QTextStream out(&svg);
    out << "<svg xmlns='http://www.w3.org/2000/svg' width='1920' height='1080' viewBox='0 0 1920 1080'>\n"
        << "<defs><linearGradient id='g' x1='0' y1='0' x2='1' y2='1'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>"
        << "</linearGradient><filter id='s' x='-20%' y='-20%' width='140%' height='140%'>"
        // The shadow as a chain of the basic filters (the peer draws no element of a drop-shadow filter).
        << "<feGaussianBlur in='SourceAlpha' stdDeviation='2'/><feOffset dy='2' result='b'/><feFlood flood-opacity='0.5'/>"
        << "<feComposite in2='b' operator='in'/><feMerge><feMergeNode/><feMergeNode in='SourceGraphic'/></feMerge></filter></defs>\n"
        << "<rect width='1920' height='1080' fill='white'/>\n";
    constexpr int perRow = 1920 / 64;
    for (int card = 0; card < layers / 6; ++card) {
        const double x = 2 + 64 * (card % perRow) * 0.999, y = 2 + 60 * (card / perRow);
        out << "<g transform='translate(" << x << ' ' << y << ")'>"
            << "<rect width='60' height='56' fill='#d8d8d8' stroke='#979797' stroke-width='2' filter='url(#s)'/>"
            << "<ellipse cx='13' cy='13' rx='9' ry='9' fill='red'/>"
            << "<polygon points='35,4 37.1,10.1 43.6,10.2 38.4,14.1 40.3,20.3 35,16.6 29.7,20.3 31.6,14.1 26.4,10.2 32.9,10.1' fill='#d8d8d8' stroke='#979797'/>"
            << "<rect x='46' y='4' width='14' height='18' fill='url(#g)'/>"
            << "<polygon points='13,26 22,40 4,40' fill='#d8d8d8' stroke='#979797'/>"
            << "<text x='4' y='54' font-family='Inter' font-size='12' fill='black'>Text " << card << "</text></g>\n";
    }
    out << "</svg>\n";
    return svg;
}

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
