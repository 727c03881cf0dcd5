// One step of a hue-slider drag as the colour square lives it: the square's
// 256 × 256 picture refilled for the new hue, then the square drawn
// offscreen; beside the same draw with the picture kept (a redraw without a
// hue change), so that what the refill adds is measured in the same run.

#include "KesBenchWidgetMain.h"

#include "editors/KesBrightnessSaturationRampControl.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

namespace {

// The square as the picker has it: 256 × 256 inside the 12-point inset.
struct KesBenchSquare {
    KesBenchSquare()
    {
        square.setGeometry(0, 0, 280, 280);
        square.setSaturation(0.7);
        square.setBrightness(0.6);
        square.setHue(0.1);
    }
    void draw()
    {
        picture.fill(Qt::transparent);
        square.render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    KesBrightnessSaturationRampControl square;
    QImage picture{280, 280, QImage::Format_ARGB32_Premultiplied};
};

void BM_HueDragStep(benchmark::State &state)
{
    KesBenchSquare bench;
    double hue = 0.1;
    for (auto _ : state) {
        hue += 0.003;
        if (hue >= 1) hue -= 1;
        bench.square.setHue(hue);
        bench.draw();
    }
    state.counters["refills"] = double(bench.square.bitmap().fillCount());
}
BENCHMARK(BM_HueDragStep)->Unit(benchmark::kMicrosecond);

void BM_SquareRedrawCached(benchmark::State &state)
{
    KesBenchSquare bench;
    for (auto _ : state) {
        bench.square.setHue(0.1);
        bench.draw();
    }
}
BENCHMARK(BM_SquareRedrawCached)->Unit(benchmark::kMicrosecond);

} // namespace

KES_BENCH_WIDGET_MAIN()
