// Validating the whole menu bar of a document window as each of its menus
// opens, with 10,000 selected layers in the edited scene: every entry asks
// the window controller (its partner or the default rules, which read the
// selection). Beside it, in the same run, the floor: building the same bar,
// which every window does once, without validating anything.
#include "KesBenchWidgetMain.h"
#include "KesTestRecordingBridge.h"

#include "canvas/KesTextEditorView.h"
#include "editor/KesAction_RepositoryFocusWithCommand.h"
#include "editor/KesCommandRegistry.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/ui/KesActionRoad.h"
#include "window/KesMenuBar.h"
#include "window/KesUIController.h"

#include <benchmark/benchmark.h>

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>

namespace {

// Times a recursive walk over a menu bar against the bare cost of making and deleting one. A
// window fixture puts a real KesUIController on top of stub parts, with a recording bridge
// supplying the context in which the layers are selected. KesActionRoad links that controller to
// the QMainWindow, and validation goes through KesActionRoad too. The fixture is set up before the
// timed loop, while the floor uses a plain window with no controller.
constexpr int kesBenchSelectedLayers = 10000;

// Gives constant answers, so every iteration validates against the same state: undo is available
// and named "Move", redo is unavailable and has an empty name. It shares ownership of the bridge
// with the window fixture.
class KesBenchDocumentPart final : public KesUIDocumentPart {
public:
    explicit KesBenchDocumentPart(std::shared_ptr<KesContextBridge> bridge) : m_bridge(std::move(bridge)) {}
    std::shared_ptr<KesContextBridge> contextBridge() const override { return m_bridge; }
    bool canUndo() const override { return true; }
    bool canRedo() const override { return false; }
    QString undoActionName() const override { return QStringLiteral("Move"); }
    QString redoActionName() const override { return QString(); }
    void undo() override {}
    void redo() override {}
    bool addNewVersionForCurrentModelWithInfo(const QString &) override { return true; }
    void importContentObjects(const std::vector<KesContentObjectPtr> &, const std::shared_ptr<const KesSceneNavigator> &, KesPoint3D) override {}
    QWidget *windowForSheet() const override { return nullptr; }

private:
    std::shared_ptr<KesContextBridge> m_bridge;
};

// Has a real editor view but no widget. The view, the frame and the superview all use 800 × 600
// and should be changed together.
class KesBenchCanvasPart final : public KesUICanvasPart {
public:
    KesEditorViewPtr editorView() const override { return m_view; }
    QWidget *widget() const override { return nullptr; }
    cg::Rect frame() const override { return cg::Rect(0, 0, 800, 600); }
    cg::Size superviewSize() const override { return {800, 600}; }
    double overlayScrollerWidth() const override { return 15; }
    void setSuperviewAppearanceLight() override {}
    void addScroller(const KesUIScrollerSetup &) override {}
    void addAboveCanvas(const std::shared_ptr<KesTransitionEditorPanel> &) override {}

private:
    KesEditorViewPtr m_view = KesEditorView::editorViewWithSize({800, 600});
};

class KesBenchBrowser final : public KesBrowserPanel {
public:
    void setDelegate(const std::shared_ptr<KesBrowserPanelDelegate> &) override {}
    void setContextBridge(const std::shared_ptr<KesContextBridge> &) override {}
};

class KesBenchInspector final : public KesInspectorPanel {
public:
    void setPlayableController(const std::shared_ptr<KesPlayable> &) override {}
    void setThumbnailProvider(const std::shared_ptr<KesSceneThumbnailSource> &) override {}
    void setEditor(const KesEditorViewPtr &) override {}
    void setContextBridge(const std::shared_ptr<KesContextBridge> &) override {}
    std::shared_ptr<const KesGrabsEvent> eventGrabbingOverlay() const override { return nullptr; }
};

// One scene edited, its layers all selected.
KesContextPtr kesBenchSelectionContext()
{
    KesLayerArray layers;
    layers.reserve(kesBenchSelectedLayers);
    // Names count from 1, so i = 0 gives "Rectangle 1" and the last layer is "Rectangle 10000".
    for (int i = 0; i < kesBenchSelectedLayers; ++i)
        layers.push_back(KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Rectangle %1").arg(i + 1), {}, nullptr));
    const KesModelPtr model = KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect(0, 0, 320, 480), layers)}, {});
    // The scene must be under edit before the next step, which asks a new navigator on the
    // resulting model for its deepest edited layer.
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(model)->editScene(model->scenes().front());
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer();
    // The sublayers come from the navigator's own layer, so the selection covers all that this
    // layer holds, whatever the count above.
    const KesModelPtr selected = kes_cast<KesModel>(root->selectSublayers(root->layer()->sublayers()));
    return KesContext::emptyContext()->replacingModel(selected, KesModelSettings::modelSettings(), KesEmptyInterfaceArray());
}

struct KesBenchWindow {
    // Google Benchmark can call a benchmark function several times while settling on an iteration
    // count, and each call makes a new window; the check leaves classes that are already
    // registered in place.
    KesBenchWindow()
    {
        // The transition container runs a processor on the registry; one class is enough here.
        if (!KesCommandRegistry::hasApplicationClasses())
            KesCommandRegistry::setApplicationClasses({&KesActionClassOf<KesAction_RepositoryFocusWithCommand>()});
        bridge = std::make_shared<KesTestRecordingBridge>(kesBenchSelectionContext());
        KesUIControllerParts parts;
        parts.document = std::make_shared<KesBenchDocumentPart>(bridge);
        parts.editorView = std::make_shared<KesBenchCanvasPart>();
        parts.browserController = std::make_shared<KesBenchBrowser>();
        parts.inspectorController = std::make_shared<KesBenchInspector>();
        // Passed by plain address. The container is declared before the controller member, so it
        // is destroyed after that member lets go of the controller.
        parts.textEditorContainer = &container;
        controller = std::make_shared<KesUIController>(parts);
        controller->initialize();
        KesActionRoad::setWindowController(&window, controller.get());
        bar = new KesMenuBar(&window);
        // The window takes ownership of the bar here, which is why the destructor does not delete
        // it.
        window.setMenuBar(bar);
    }
    // This body runs before any member is destroyed, so the link is cleared while window and
    // controller both still exist. The controller member goes first, and the window would
    // otherwise stay linked to it by a raw pointer.
    ~KesBenchWindow() { KesActionRoad::setWindowController(&window, nullptr); }
    std::shared_ptr<KesTestRecordingBridge> bridge;
    KesTextEditorContainer container;
    QMainWindow window;
    KesMenuBar *bar = nullptr;
    std::shared_ptr<KesUIController> controller;
};

void kesBenchValidateMenu(QMenu &menu)
{
    KesActionRoad::validateMenu(menu);
    // The actions are listed after the menu's own validation, so the walk follows the entries as
    // validation left them. Entries without a submenu end the recursion.
    for (QAction *item : menu.actions())
        if (item->menu()) kesBenchValidateMenu(*item->menu());
}

void BM_ValidateMenuBarWithTenThousandSelectedLayers(benchmark::State &state)
{
    KesBenchWindow shown;
    // Each top-level action of the bar must carry a menu, as the pointer is dereferenced
    // unchecked.
    for (auto _ : state)
        for (QAction *menu : shown.bar->actions()) kesBenchValidateMenu(*menu->menu());
    state.counters["entries"] = double(shown.bar->allItems().size());
}
BENCHMARK(BM_ValidateMenuBarWithTenThousandSelectedLayers)->Unit(benchmark::kMillisecond);

// The floor: the same bar built, not validated.
void BM_BuildMenuBarFloor(benchmark::State &state)
{
    QMainWindow window;
    for (auto _ : state) {
        auto *bar = new KesMenuBar(&window);
        benchmark::DoNotOptimize(bar);
        // Deleting inside the loop keeps bars from piling up as children of the window, and makes
        // destruction part of the measured time.
        delete bar;
    }
}
BENCHMARK(BM_BuildMenuBarFloor)->Unit(benchmark::kMillisecond);

} // namespace

KES_BENCH_WIDGET_MAIN()
