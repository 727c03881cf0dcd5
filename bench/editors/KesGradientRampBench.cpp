// One step of a stop drag on a 16-stop ramp as the gradient editor lives
// it: the selected stop moved through the ramp controller (the gradient
// re-sorted, the stop views refreshed and restacked), then the ramp drawn
// offscreen with its stops; beside the same draw without the move, so that
// what the move adds is measured in the same run.

#include "editors/KesGradientRampController.h"

#include "values/KesGradient.h"

#include <QtGui/QImage>

#include <benchmark/benchmark.h>

namespace {

struct KesBenchRamp {
    KesBenchRamp() : ramp(KesGradientRampController::make())
    {
        KesColorArray colors;
        std::vector<double> locations;
        for (int i = 0; i < 16; ++i) {
            colors.push_back(KesColor::colorWithHue(i / 16.0, 0.8, 0.9, i % 3 ? 1 : 0.5));
            locations.push_back(i / 15.0);
        }
        ramp->setOriginalGradient(KesGradient::gradientWithColors(colors, locations), 7);
        ramp->view()->resize(int(KesGradientRampController::kViewWidth), int(KesGradientRampController::kViewHeight));
    }
    void draw()
    {
        picture.fill(Qt::transparent);
        ramp->view()->render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    std::shared_ptr<KesGradientRampController> ramp;
    QImage picture{int(KesGradientRampController::kViewWidth), int(KesGradientRampController::kViewHeight), QImage::Format_ARGB32_Premultiplied};
};

void BM_GradientStopDragStep(benchmark::State &state)
{
    KesBenchRamp bench;
    double location = bench.ramp->editedGradient()->locationAtIndex(7);
    double step = 0.003;
    for (auto _ : state) {
        location += step;
        // Back and forth across the middle, passing neighbours on the way.
        if (location > 0.9 || location < 0.1) step = -step;
        bench.ramp->moveSelectedStopTo(location);
        bench.draw();
    }
}
BENCHMARK(BM_GradientStopDragStep)->Unit(benchmark::kMicrosecond);

void BM_GradientRampDraw(benchmark::State &state)
{
    KesBenchRamp bench;
    for (auto _ : state) bench.draw();
}
BENCHMARK(BM_GradientRampDraw)->Unit(benchmark::kMicrosecond);

} // namespace
