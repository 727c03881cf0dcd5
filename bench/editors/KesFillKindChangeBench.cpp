// The fill editor's kind change for 1,000 selected fills, as a click on the
// axial button lives it: every colour paint converted (a two-stop gradient
// of its colour and the partner colour) and the new fill list made; beside
// 1,000 replacingPaint calls with the paints made beforehand, the floor of
// making the new list, measured in the same run.

#include "editors/KesFillEditorController.h"

#include "editor/KesContext.h"
#include "styles/KesPaintColor.h"
#include "styles/KesPaintGradient.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kesFillCount = 1000;

std::vector<KesFillPtr> kesColourFills()
{
    std::vector<KesFillPtr> fills;
    for (int i = 0; i < kesFillCount; ++i)
        fills.push_back(KesFill::fillWithPaint(
            KesPaintColor::paintColorWithColor(KesColor::colorWithHue(double(i % 360) / 360, 0.5, 0.8, 1), QStringLiteral("fill_")), true,
            QStringLiteral("fill_")));
    return fills;
}

struct KesBenchFillReceiver final : KesFillEditorDelegate {
    void fillEditorDidChangeFills(KesFillEditorController &, const std::vector<KesFillPtr> &fills) override { last = fills.size(); }
    void didUpdateSelectedGradientStop(std::size_t) override {}
    std::size_t last = 0;
};

void BM_FillKindChange1000(benchmark::State &state)
{
    const auto editor = KesFillEditorController::make();
    const auto receiver = std::make_shared<KesBenchFillReceiver>();
    editor->setDelegate(receiver);
    editor->setFills(kesColourFills(), KesContext::emptyContext());
    KesPaintKindButton *axial = editor->paintEditor()->buttons()[KesPaintClass_GradientAxial];
    for (auto _ : state) {
        editor->paintEditor()->kindButtonDidChange(axial);
        benchmark::DoNotOptimize(receiver->last);
    }
    state.counters["fills"] = double(receiver->last);
}
BENCHMARK(BM_FillKindChange1000)->Unit(benchmark::kMillisecond);

void BM_ReplacePaints1000(benchmark::State &state)
{
    const std::vector<KesFillPtr> fills = kesColourFills();
    std::vector<KesPaintPtr> paints;
    for (int i = 0; i < kesFillCount; ++i) paints.push_back(KesPaintGradientAxial::defaultPaintWithAttributePrefix(QStringLiteral("fill_")));
    for (auto _ : state) {
        std::vector<KesFillPtr> result;
        result.reserve(fills.size());
        for (std::size_t i = 0; i < fills.size(); ++i) result.push_back(fills[i]->replacingPaint(paints[i]));
        benchmark::DoNotOptimize(result.data());
    }
}
BENCHMARK(BM_ReplacePaints1000)->Unit(benchmark::kMillisecond);

} // namespace
