// One snapping step of a dragged rectangle against the edge and centre-line
// magnets of 1,000 (and 10,000) layers laid out on a grid (6 magnets each), at
// zoom 1, and the building of such a field; and the step among layers at
// random places in one area: real-valued places and sizes (20 to 120) over
// 3,880 × 2,075, so ten times the layers make it ten times as dense and
// hardly two lines coincide.

#include "geometry/KesMagneticField.h"

// The test suites' stand-ins for the layers magnets come from.
#include "../../tests/support/KesGeometryTestDoubles.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>

namespace {

class Transformer final : public KesInteractionSpaceTransformer {
public:
    KesPoint3D modelPointForViewPoint(KesPoint3D v) const override { return v; }
    KesPoint3D viewPointForModelPoint(KesPoint3D m) const override { return m; }
    cg::PathRef viewPathForModelPath(const cg::PathRef &p) const override { return p; }
    cg::PathRef modelPathForViewPath(const cg::PathRef &p) const override { return p; }
    cg::Rect interactionRect() const override { return cg::Rect(-10000, -10000, 20000, 20000); }
    double contentsScale() const override { return 2; }
    double flatnessScale() const override { return 1; }
};

// The layers on a grid, or at random real-valued places (with random sizes)
// in one 3,880 × 2,075 area, where ten times the layers make the area ten
// times as dense.
std::vector<KesMagnetPtr> makeMagnets(int layers, bool scattered = false)
{
    std::vector<KesMagnetPtr> magnets;
    std::mt19937 random(51);
    std::uniform_real_distribution<double> placeX(0, 3880), placeY(0, 2075), size(20, 120);
    for (int i = 0; i < layers; ++i) {
        const cg::Rect r = scattered ? cg::Rect(placeX(random), placeY(random), size(random), size(random))
                                     : cg::Rect((i % 40) * 97.0, (i / 40) * 83.0, 60, 40);
        KesTestAddFrameGuideLines(magnets, r, std::make_shared<KesTestMagnetOrigin>(QString::number(i), r));
    }
    return magnets;
}

KesMagneticFieldPtr makeField(int layers, bool scattered = false)
{
    return KesMagneticField::magneticFieldWithMagnets(makeMagnets(layers, scattered), KesMagnet_Grid::magnetWithSize({1, 1}, {0, 0}),
                                                      std::make_shared<Transformer>(), nullptr);
}

void BM_SnapRect(benchmark::State &state)
{
    const auto field = makeField(static_cast<int>(state.range(0)));
    double x = 0;
    for (auto _ : state) {
        KesVector2D offset;
        std::vector<KesInterfacePtr> interfaces;
        // A 50 × 30 selection dragged across the grid, near edges of several layers.
        field->getMagnetizedOffsetOfRect(&offset, &interfaces, cg::Rect(1001.3 + x, 502.7, 50, 30),
                                         KesMagnetSettings_Guides | KesMagnetSettings_Grid, 3);
        benchmark::DoNotOptimize(offset);
        benchmark::DoNotOptimize(interfaces.data());
        x = x > 90 ? 0 : x + 1.7;
    }
    state.SetLabel(std::to_string(field->magnets().size()) + " magnets");
}
BENCHMARK(BM_SnapRect)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same step among layers at random places: a rectangle dragged across
// the middle of the area, in reach of many layers' edges at once.
void BM_SnapRectScattered(benchmark::State &state)
{
    const auto field = makeField(static_cast<int>(state.range(0)), true);
    double x = 0;
    for (auto _ : state) {
        KesVector2D offset;
        std::vector<KesInterfacePtr> interfaces;
        field->getMagnetizedOffsetOfRect(&offset, &interfaces, cg::Rect(1601.3 + x, 1002.7, 50, 30),
                                         KesMagnetSettings_Guides | KesMagnetSettings_Grid, 3);
        benchmark::DoNotOptimize(offset);
        benchmark::DoNotOptimize(interfaces.data());
        x = x > 390 ? 0 : x + 1.7;
    }
    state.SetLabel(std::to_string(field->magnets().size()) + " magnets");
}
BENCHMARK(BM_SnapRectScattered)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SnapPointAgainst1000Layers(benchmark::State &state)
{
    const auto field = makeField(1000);
    double x = 0;
    for (auto _ : state) {
        KesVector2D offset;
        std::vector<KesInterfacePtr> interfaces;
        field->getMagnetizedOffsetOfPoint(&offset, &interfaces, {1001.3 + x, 502.7}, 63,
                                          KesMagnetSettings_Guides | KesMagnetSettings_Grid, 3);
        benchmark::DoNotOptimize(offset);
        x = x > 90 ? 0 : x + 1.7;
    }
}
BENCHMARK(BM_SnapPointAgainst1000Layers)->Unit(benchmark::kMicrosecond);

// Building the field of a drag (once per pointer event while layers move):
// the magnets are gathered first and handed over.
void BM_BuildField(benchmark::State &state)
{
    const std::vector<KesMagnetPtr> magnets = makeMagnets(static_cast<int>(state.range(0)));
    const auto transformer = std::make_shared<Transformer>();
    for (auto _ : state) {
        auto field = KesMagneticField::magneticFieldWithMagnets(magnets, nullptr, transformer, nullptr);
        benchmark::DoNotOptimize(field.get());
    }
}
BENCHMARK(BM_BuildField)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
