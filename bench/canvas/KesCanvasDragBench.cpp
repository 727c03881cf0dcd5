// One drag step on the canvas: a dragged-pointer event becomes a stream, the
// bridge publishes the context the step made (a moved rubber band and a
// hint), the canvas rebuilds its overlay of 1,000 handles and 2 interfaces,
// and the whole layer tree is painted. The same step runs on the real
// handle lists of a scene of 1,000 rectangles with one selected.

#include "canvas/KesEditorView.h"
#include "editor/KesGizmoListSource.h"
#include "editor/KesInterface_Hint.h"
#include "editor/KesInterface_Overlays.h"
#include "editor/KesSystemEvent.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "handles/KesGizmoFactory_Bezier.h"
#include "handles/KesGizmoFactory_Gradient.h"
#include "handles/KesNavigator+Gizmos.h"
#include "model/KesScene.h"
#include "navigators/KesModelNavigator.h"
#include "platform/layers/CALayerPainting.h"
#include "platform/runloop/KesRunLoop.h"

#include "platform/ui/KesInputState.h"
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <benchmark/benchmark.h>

namespace {

// A square handle that keeps its layer between updates.
class Handle final : public KesPointerTarget, public KesInterfaceInSceneEditor, public KesInterfaceRecyclable {
public:
    // The index alone decides the handle's place, its hash and its equality, so two handles made
    // with the same index can stand in for each other when layers are reused.
    explicit Handle(int index) : m_index(index) {}
    bool containsPoint(KesPoint3D, const KesContext *, const KesInteractionSpaceTransformer *) const override { return false; }
    // A recycled layer is taken over when there is one, and every property is set again, so
    // nothing is left from its former use. Places form a grid of 40 columns, 12 model units apart.
    ca::LayerRef layerInContext(const KesEvaluationContext *, const KesInteractionSpaceTransformer *transformer,
                                const ca::LayerRef &recycled) const override
    {
        ca::LayerRef layer = recycled ? recycled : ca::Layer::make();
        // The second division is between integers and drops the remainder before the conversion.
        // Index 85 gives column 5 and row 2, the point (60, 24); index 999 gives (468, 288), still
        // inside the scene of 480 × 300.
        const KesPoint2D p = transformer->viewPoint2DForModelPoint({double(m_index % 40) * 12, double(m_index / 40) * 12});
        layer->setPosition(cg::Point(p.x, p.y));
        layer->setBounds(cg::Rect(0, 0, 7, 7));
        layer->setBackgroundColor(ca::ColorMakeSRGB(0.4, 0.75, 1));
        return layer;
    }
    bool isValidForModel(const KesModel *) const override { return true; }
    // Nothing in a handle depends on the model, so the same object serves for every model.
    KesInterfacePtr equivalentInterfaceForModel(const KesModel *) const override { return std::static_pointer_cast<const KesInterface>(self()); }
    // Must agree with the hash below: equal handles have equal indexes and therefore equal hashes.
    // A null pointer or an interface of another type fails the cast and compares unequal.
    bool isEqualForLayerRecyclation(const KesInterface *other) const override
    {
        const auto *h = dynamic_cast<const Handle *>(other);
        return h && h->m_index == m_index;
    }
    KesHashValue hashForLayerRecyclation() const override { return static_cast<KesHashValue>(m_index); }
    QString className() const override { return QStringLiteral("Handle"); }

private:
    int m_index;
};

// Each stream moves the rubber band to the pointer and publishes the result.
class DragBridge final : public KesContextBridge {
public:
    // Keeps the model and settings and replaces only the interfaces, so a step costs no model
    // edit. The new context is stored before the notification goes out, because whoever answers it
    // reads the context through context().
    void processEventStream(const KesSystemEventStreamPtr &stream) override
    {
        const KesPoint3D p = stream->currentEvent()->pointerPosition();
        // A new list is made for each step, as contexts already published may still share the old
        // one. The rectangle spans from the origin to the pointer, while the hint is the same
        // object every time.
        auto interfaces = std::make_shared<const std::vector<KesInterfacePtr>>(std::vector<KesInterfacePtr>{
            KesInterface_SelectionRectangle::selectionRectangleWithRect(cg::Rect(0, 0, p.x, p.y)), hint});
        current = std::dynamic_pointer_cast<const KesContext>(current->replacingModel(current->model(), current->settings(), interfaces));
        KesContextBridgePostChangeNotification(this);
    }
    KesProcessingContextPtr context() const override { return current; }
    // Has to be set before the bridge is given to a view and before the first stream, which builds
    // the next context from this one.
    KesContextPtr current;
    KesInterfacePtr hint = KesInterface_Hint::hintForMoveLayerWithSnapSettings(3, 0);
};

// A null `handles` leaves the view without a source of its own. Otherwise the list is copied into
// the view's source, so the view does not rely on the caller's vector.
void runDragSteps(benchmark::State &state, const KesModelPtr &model, const std::vector<KesPointerTargetPtr> *handles)
{
    // Modifiers and pointer from a state of our own: no window system needed.
    const KesInstalled<KesInputStateSource>::Override manual(std::make_shared<KesManualInputState>());

    auto bridge = std::make_shared<DragBridge>();
    // The context and the handle source are in place before the bridge is attached, so the view
    // finds both from the start.
    bridge->current = std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->replacingModel(model));
    const KesEditorViewPtr view = KesEditorView::editorViewWithSize({1000, 800});
    // Without a source of its own the view asks the installed handle lists.
    if (handles) view->setGizmoSource([list = *handles](const KesModelPtr &, const KesModelSettingsPtr &) { return list; });
    view->setContextBridge(bridge);
    view->setIsActive(true);
    QImage image(1000, 800, QImage::Format_ARGB32_Premultiplied);

    double x = 10;
    for (auto _ : state) {
        KesPlatformEvent drag;
        drag.type = KesPlatformEventType_LeftMouseDragged;
        drag.locationOnScreen = cg::Point(x, 200);
        // The pointer moves one point to the right per step, from 10 up to 901, and then starts
        // again at 10, so consecutive steps never publish the same rectangle.
        x = x > 900 ? 10 : x + 1;
        bridge->processEventStream(view->eventStreamWithNSEvent(drag));
        // The image is reused, so without clearing it each step would be painted over the last
        // one.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        ca::LayerRenderInPainter(*view->layer(), painter);
        // Painting ends before the pixels are read.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
void BM_DragStepWithThousandHandles(benchmark::State &state)
{
    std::vector<KesPointerTargetPtr> handles;
    for (int i = 0; i < 1000; ++i) handles.push_back(std::make_shared<const Handle>(i));
    runDragSteps(state, KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("A"), cg::Rect(0, 0, 480, 300), {})}, {}), &handles);
}
BENCHMARK(BM_DragStepWithThousandHandles)->Unit(benchmark::kMillisecond);

// The three overrides are locals of this function, so they stay installed for the whole run below,
// which passes no handles and relies on them.
void BM_DragStepWithTheRealHandleList(benchmark::State &state)
{
    const KesInstalled<KesGizmoListSource>::Override lists(std::make_shared<KesNavigatorGizmoLists>());
    const KesInstalled<KesGradientGizmoFactory>::Override gradients(std::make_shared<KesGizmoFactory_Gradient>());
    const KesInstalled<KesBezierGizmoFactory>::Override beziers(std::make_shared<KesGizmoFactory_Bezier>());
    KesLayerArray layers;
    for (int i = 0; i < 1000; ++i)
        layers.push_back(KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("R%1").arg(i)));
    KesModelPtr model = KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("A"), cg::Rect(0, 0, 480, 300), layers)}, {});
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(model)->navigatorToSceneWithIndex(0)->navigatorToRootLayer();
    // Selecting returns a new model and leaves the old one as it was. The scene is therefore read
    // from the result afterwards; one taken earlier would lack the selection.
    model = std::dynamic_pointer_cast<const KesModel>(root->selectSublayers({root->layer()->sublayers().front()}));
    const KesScenePtr scene = model->scenes().front();
    runDragSteps(state, model->replacingSelectedScenes({scene}, scene, {}, nullptr), nullptr);
}
BENCHMARK(BM_DragStepWithTheRealHandleList)->Unit(benchmark::kMillisecond);

// Times the overlay update alone: no event, no published context and no painting. The bridge never
// receives a stream here, so its rubber band and hint are not in the context, and every iteration
// updates from the same handles and model.
void BM_OverlayUpdateWithThousandHandles(benchmark::State &state)
{
    std::vector<KesPointerTargetPtr> handles;
    for (int i = 0; i < 1000; ++i) handles.push_back(std::make_shared<const Handle>(i));
    const KesModelPtr model = KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("A"), cg::Rect(0, 0, 480, 300), {})}, {});
    auto bridge = std::make_shared<DragBridge>();
    bridge->current = std::dynamic_pointer_cast<const KesContext>(KesContext::emptyContext()->replacingModel(model));
    const KesEditorViewPtr view = KesEditorView::editorViewWithSize({1000, 800});
    view->setGizmoSource([handles](const KesModelPtr &, const KesModelSettingsPtr &) { return handles; });
    view->setContextBridge(bridge);
    for (auto _ : state) view->interfacesManager()->update();
}
BENCHMARK(BM_OverlayUpdateWithThousandHandles)->Unit(benchmark::kMicrosecond);

} // namespace

// Defines the program's main function, which runs every benchmark registered in it, so no other
// source linked into the same program may define one.
BENCHMARK_MAIN();
