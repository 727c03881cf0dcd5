// Building the menu of symbols of a document of 1,000 symbol scenes in 50
// folders ("Folder 07/Scene 0143"), each alone in its transition group, as
// the window controller builds it each time a symbol menu opens: the walk
// over the groups, the paths, the folder levels with their submenus and
// their sorting. Beside it, in the same run, the floor: a flat menu of the
// same 1,000 scene entries, made one after the other and added as they come.

#include "KesBenchWidgetMain.h"

#include "editor/KesContext.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "window/menus/KesSymbolMenus.h"
#include "window/menus/KesSymbolsMenu.h"

#include <benchmark/benchmark.h>

#include <QtGui/QAction>

#include <memory>

namespace {

constexpr int kesBenchSymbolFolders = 50;
constexpr int kesBenchSymbolScenes = 1000;

class KesBenchSymbolTarget final : public KesSymbolMenuItemDelegate {
public:
    void pickSymbolFromItem(QAction &) override {}
};

// The scenes in document order run across the folders, so every folder
// gathers its scenes from the whole list.
KesContextPtr kesBenchSymbolContext()
{
    KesSceneArray scenes;
    for (int i = 0; i < kesBenchSymbolScenes; ++i) {
        const QString name = QStringLiteral("Folder %1/Scene %2").arg(i % kesBenchSymbolFolders, 2, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'));
        scenes.push_back(KesScene::sceneWithName(name, cg::Rect(double(i) * 400, 0, 375, 667), {}));
    }
    return KesContext::emptyContext()->replacingModel(KesModel::modelWithScenes(scenes, {}));
}

void BM_SymbolsMenuOfThousandScenesInFiftyFolders(benchmark::State &state)
{
    const KesContextPtr context = kesBenchSymbolContext();
    const auto target = std::make_shared<KesBenchSymbolTarget>();
    long entries = 0;
    for (auto _ : state) {
        std::unique_ptr<KesSymbolsMenu> menu(KesSymbolMenus::menuOfSymbolsWithDefaultScene(nullptr, nullptr, false, target, nullptr, context));
        entries = long(menu->actions().size());
        benchmark::DoNotOptimize(menu.get());
    }
    state.counters["topLevelEntries"] = double(entries);
}
BENCHMARK(BM_SymbolsMenuOfThousandScenesInFiftyFolders)->Unit(benchmark::kMillisecond);

// The floor: one symbols menu holding the same 1,000 scene entries.
void BM_FlatSymbolsMenuFloor(benchmark::State &state)
{
    const KesContextPtr context = kesBenchSymbolContext();
    const auto target = std::make_shared<KesBenchSymbolTarget>();
    const KesSceneArray &scenes = context->model()->scenes();
    for (auto _ : state) {
        std::unique_ptr<KesSymbolsMenu> menu(KesSymbolsMenu::symbolsMenuWithSceneThumbnailProvider(nullptr, context));
        for (const KesScenePtr &scene : scenes) menu->addAction(KesSymbolMenus::symbolMenuItemWithScene(scene, scene->name(), target, menu.get()));
        benchmark::DoNotOptimize(menu.get());
    }
}
BENCHMARK(BM_FlatSymbolsMenuFloor)->Unit(benchmark::kMillisecond);

} // namespace

KES_BENCH_WIDGET_MAIN()
