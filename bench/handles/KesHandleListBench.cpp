// The handle lists of a document and the hit test the canvas runs on them:
// an edited scene of 1,000 selected rectangles (the shared resize, rotate
// and selection handles of a multiple selection) and further scenes holding
// the rest of the document's layers and 20 transition events, at zoom 1
// and 4. One step builds the list and hit-tests a resize corner and an
// empty point; the corner and the miss are also timed on a built list. The
// list grows with the document only by a plain outline per further layer,
// set against a walk that makes one layer navigator per layer of the
// further scenes.

#include "handles/KesGizmoFactory_Bezier.h"
#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesGizmo_LayerResize.h"
#include "handles/KesNavigator+Gizmos.h"
#include "interaction/KesCausePointer.h"
#include "interaction/KesEffectTransition.h"
#include "interaction/KesEvent.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/NSCollections.h"
#include "values/KesNumber.h"

#include <benchmark/benchmark.h>

namespace {

// Builds documents of many layers, makes their gizmo lists and asks the gizmos in list order
// whether they contain a point. kesBenchDocument makes and keeps one document per layer count,
// which the benchmarks share, and KesBenchTransformer supplies the zoom. The corner to hit is read
// from the first gizmo of a built list, so a list has to exist before the corner can be known. The
// benchmarks that build lists install the gizmo factories first; the navigator walk makes no
// gizmos and does without them.
constexpr int kesBenchSelectedLayers = 1000;
// Each of these scenes also gets one transition event, so this is the number of events too.
constexpr int kesBenchOtherScenes = 20;

// The canvas camera at a zoom, without a view.
class KesBenchTransformer final : public KesInteractionSpaceTransformer {
public:
    explicit KesBenchTransformer(double zoom) : m_zoom(zoom) {}
    // Scales x and y about the origin and leaves z alone: at zoom 4 the point (10, 20) becomes
    // (40, 80). The function below is the inverse and divides, so the zoom must not be 0.
    KesPoint3D viewPointForModelPoint(KesPoint3D m) const override { return {m.x * m_zoom, m.y * m_zoom, m.z}; }
    KesPoint3D modelPointForViewPoint(KesPoint3D v) const override { return {v.x / m_zoom, v.y / m_zoom, v.z}; }
    cg::PathRef viewPathForModelPath(const cg::PathRef &path) const override
    {
        // The same scale as for points, without translation, so paths and points stay aligned; a
        // null path stays null.
        return path ? path->copyByTransforming(cg::AffineTransform(m_zoom, 0, 0, m_zoom, 0, 0)) : nullptr;
    }
    cg::PathRef modelPathForViewPath(const cg::PathRef &path) const override
    {
        return path ? path->copyByTransforming(cg::AffineTransform(1 / m_zoom, 0, 0, 1 / m_zoom, 0, 0)) : nullptr;
    }
    cg::Rect interactionRect() const override { return cg::Rect(-100000, -100000, 200000, 200000); }
    KesDouble contentsScale() const override { return 2; }
    // Follows the zoom, while the contents scale stays 2. kesBenchCorner passes this value on, so
    // the corner is found at the scale the hit test uses.
    KesDouble flatnessScale() const override { return m_zoom; }

private:
    double m_zoom;
};

KesLayerPtr kesBenchRectangle(int index)
{
    auto changes = ns::MutableDictionary::dictionary();
    // A grid of 40 columns, 12 units apart with 10 unit squares, which leaves gaps of 2. Index 45
    // lies at left 60, top 12. Rows wrap after 40, so index 1600 would cover index 0; with at most
    // 1,000 rectangles in a scene here that does not happen.
    changes->setObject(KesNumber::numberWithValue(double(index % 40) * 12), QStringLiteral("left"));
    changes->setObject(KesNumber::numberWithValue(double(index / 40 % 40) * 12), QStringLiteral("top"));
    changes->setObject(KesNumber::numberWithValue(10), QStringLiteral("width"));
    changes->setObject(KesNumber::numberWithValue(10), QStringLiteral("height"));
    return KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("R%1").arg(index))->changingAttributes(changes);
}

// The three belong together: lists are built from the model and the settings, while hit tests take
// the context, which must be made from the same two.
struct KesBenchDocument {
    KesModelPtr model;
    KesContextPtr context;
    KesModelSettingsPtr settings = KesModelSettings::modelSettings();
};

// The edited scene "S" with its 1,000 rectangles selected, and the other layers in 20 scenes to its right.
KesBenchDocument kesBenchDocument(int layerCount)
{
    // The library may call a benchmark function several times to settle its iteration count, so
    // each document is built once and kept until the program ends. The map has no lock, so calls
    // must come from one thread.
    static std::map<int, KesBenchDocument> made;
    if (auto found = made.find(layerCount); found != made.end()) return found->second;
    KesLayerArray selected;
    for (int i = 0; i < kesBenchSelectedLayers; ++i) selected.push_back(kesBenchRectangle(i));
    KesSceneArray scenes = {KesScene::sceneWithName(QStringLiteral("S"), cg::Rect(0, 0, 600, 600), selected)};
    // 2,000 layers give 50 per scene and 20,000 give 950. The division drops a remainder, so a
    // count that is not 1,000 plus a multiple of 20 yields a slightly smaller document.
    const int perScene = (layerCount - kesBenchSelectedLayers) / kesBenchOtherScenes;
    KesModelEventSourceArray events;
    for (int k = 0; k < kesBenchOtherScenes; ++k) {
        KesLayerArray layers;
        for (int i = 0; i < perScene; ++i) layers.push_back(kesBenchRectangle(i));
        const QString name = QStringLiteral("O%1").arg(k);
        // Scenes 600 wide at steps of 700 leave gaps of 100, and the first starts at 1000, clear
        // of the edited scene, which ends at 600.
        scenes.push_back(KesScene::sceneWithName(name, cg::Rect(1000 + 700.0 * k, 0, 600, 600), layers));
        // The transitions form a ring: O0 leads to O1, and O19 back to O0. The cause names R0,
        // which exists in the scene once it has at least one layer.
        const QString target = QStringLiteral("O%1").arg((k + 1) % kesBenchOtherScenes);
        events.push_back(KesEvent::eventWithSceneName(name, KesCausePointerClick::causeWithLayerName(QStringLiteral("R0")),
                                                      KesEffectTransition_Snapshot::transitionWithSourceSceneName(name, target, KesTransitionSnapshotStyle_CrossFade, 0.3)));
    }
    KesModelPtr model = KesModel::modelWithScenes(scenes, events);
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
    model = std::dynamic_pointer_cast<const KesModel>(root->selectSublayers(root->layer()->sublayers()));
    // Read only after the selection, because selectSublayers answers a new model and the scene has
    // to be the one in that model.
    const KesScenePtr edited = model->scenes().front();
    model = model->replacingSelectedScenes({edited}, edited, {}, nullptr);
    KesBenchDocument document;
    document.model = model;
    document.context = std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->contextReplacingModel(model, document.settings, nullptr));
    return made[layerCount] = document;
}

// The first gizmo that contains the point wins, so list order is the priority. A miss answers null
// after asking every gizmo, which makes its cost grow with the list.
KesPointerTargetPtr kesBenchHit(const KesGizmoList &list, KesPoint3D point, const KesContext &context, const KesInteractionSpaceTransformer &t)
{
    for (const KesPointerTargetPtr &gizmo : list)
        if (gizmo->containsPoint(point, &context, &t)) return gizmo;
    return nullptr;
}

// The selection's top-left corner, where the first multiple resize handle lies.
KesPoint3D kesBenchCorner(const KesGizmoList &list, const KesContext &context, const KesInteractionSpaceTransformer &t)
{
    const auto corner = std::dynamic_pointer_cast<const KesGizmo_LayerResize_Multiple>(list.front());
    // When another gizmo leads the list there is no corner to ask for. The NaN point stands in for
    // it: ordered comparisons with NaN are false. The list itself must not be empty, since front()
    // is called on it unchecked.
    if (!corner) return {NAN, NAN, NAN};
    return corner->positionInRootParentSpaceInContext(context, t.flatnessScale());
}

// Far from every scene and cable.
constexpr KesPoint3D kesBenchEmptyPoint{-5000, -5000, 0};

// Holds both overrides for as long as the object lives. Declare it before any list, so that it is
// destroyed after the gizmos.
struct KesBenchFactories {
    const KesInstalled<KesGradientGizmoFactory>::Override gradients{std::make_shared<KesGizmoFactory_Gradient>()};
    const KesInstalled<KesBezierGizmoFactory>::Override beziers{std::make_shared<KesGizmoFactory_Bezier>()};
};

void BM_ListAndHitTest(benchmark::State &state)
{
    const KesBenchFactories factories;
    const KesBenchDocument document = kesBenchDocument(int(state.range(0)));
    const KesBenchTransformer t(double(state.range(1)));
    const KesModelNavigatorPtr navigator = KesModelNavigator::navigatorWithModel(document.model);
    // Found once, outside the timing; it stays valid for the lists built in the loop because they
    // come from the same model and settings.
    const KesPoint3D corner = kesBenchCorner(gizmosWithSettings(*navigator, *document.settings), *document.context, t);
    std::size_t listSize = 0;
    for (auto _ : state) {
        // The navigator is made anew in each round, so its cost is part of the step.
        const KesGizmoList list = gizmosWithSettings(*KesModelNavigator::navigatorWithModel(document.model), *document.settings);
        const KesPointerTargetPtr atCorner = kesBenchHit(list, corner, *document.context, t);
        const KesPointerTargetPtr atNothing = kesBenchHit(list, kesBenchEmptyPoint, *document.context, t);
        // Checked in every round, so a list that answers wrongly reports an error instead of a
        // time.
        if (!atCorner || atNothing) state.SkipWithError("the corner must hit and the empty point miss");
        listSize = list.size();
        benchmark::DoNotOptimize(atCorner.get());
    }
    state.counters["handles"] = double(listSize);
}
BENCHMARK(BM_ListAndHitTest)->ArgsProduct({{2000, 20000}, {1, 4}})->Unit(benchmark::kMicrosecond);

// The point comes from the first gizmo in the list, so if that gizmo contains it the search ends
// after one test, however long the list is. The result is not checked here; BM_ListAndHitTest does
// that for the same documents and zooms.
void BM_CornerHit(benchmark::State &state)
{
    const KesBenchFactories factories;
    const KesBenchDocument document = kesBenchDocument(int(state.range(0)));
    const KesBenchTransformer t(double(state.range(1)));
    const KesGizmoList list = gizmosWithSettings(*KesModelNavigator::navigatorWithModel(document.model), *document.settings);
    const KesPoint3D corner = kesBenchCorner(list, *document.context, t);
    for (auto _ : state) benchmark::DoNotOptimize(kesBenchHit(list, corner, *document.context, t).get());
}
BENCHMARK(BM_CornerHit)->ArgsProduct({{2000, 20000}, {1, 4}})->Unit(benchmark::kMicrosecond);

// The counterpart of the corner: a miss runs through the whole list, so this time should be read
// against the number of handles.
void BM_EmptyPointHit(benchmark::State &state)
{
    const KesBenchFactories factories;
    const KesBenchDocument document = kesBenchDocument(int(state.range(0)));
    const KesBenchTransformer t(double(state.range(1)));
    const KesGizmoList list = gizmosWithSettings(*KesModelNavigator::navigatorWithModel(document.model), *document.settings);
    for (auto _ : state) benchmark::DoNotOptimize(kesBenchHit(list, kesBenchEmptyPoint, *document.context, t).get());
}
BENCHMARK(BM_EmptyPointHit)->ArgsProduct({{2000, 20000}, {1, 4}})->Unit(benchmark::kMicrosecond);

// One layer navigator per layer of the further scenes: the floor of the list's growth.
void BM_NavigatorWalkOfFurtherScenes(benchmark::State &state)
{
    const KesBenchDocument document = kesBenchDocument(int(state.range(0)));
    for (auto _ : state) {
        const KesModelNavigatorPtr model = KesModelNavigator::navigatorWithModel(document.model);
        std::size_t made = 0;
        // Starts at 1 to leave out the edited scene. At 20,000 layers the walk makes 20 times 950,
        // that is 19,000 sublayer navigators.
        for (std::size_t k = 1; k < document.model->scenes().size(); ++k) {
            const KesLayerNavigatorPtr root = model->navigatorToSceneWithIndex(k)->navigatorToRootLayer();
            for (const KesLayerNavigatorPtr &layer : root->navigatorsToSublayers()) {
                benchmark::DoNotOptimize(layer.get());
                ++made;
            }
        }
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(BM_NavigatorWalkOfFurtherScenes)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
