// The inspector's update with 1,000 selected instances of a symbol whose six
// parameters are one of each value type, half of the instances on their defaults;
// beside it the floor: the same argument values gathered by hand, the own
// argument or the scene's default for each instance.

#include "KesBenchPublishingBridge.h"
#include "KesBenchWidgetMain.h"
#include "animation/KesAttribute.h"
#include "controls/containers/KesInspectorMetrics.h"
#include "editor/KesContext.h"
#include "editor/KesContextBridge.h"
#include "inspector/KesInspectorController.h"
#include "model/KesModel.h"
#include "model/KesParameter.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"
#include "navigators/KesLayerNavigator.h"
#include "navigators/KesModelNavigator.h"
#include "platform/core/NSCollections.h"
#include "platform/core/NSScalars.h"
#include "styles/KesFill.h"
#include "styles/KesPaintGradient.h"
#include "styles/KesPaintImage.h"
#include "values/KesImage.h"

#include <QtWidgets/QWidget>

namespace {

// The symbol scene: its layers' first attribute of each type becomes a
// parameter; a gradient fill and an image fill give the last two types.
KesScenePtr symbolScene()
{
    const KesPaintPtr gradient = KesPaintGradientAxial::defaultPaintWithAttributePrefix(KesAttributeFillPrefix);
    const KesPaintPtr image = KesPaintImage::defaultPaintWithAttributePrefix(KesAttributeFillPrefix)->replacingContent(KesImage::zero());
    // The search below goes through the layers in this order, so a type that several of them have
    // is taken from the earliest. Parameters refer to layers by name, so the names must differ.
    const KesLayerArray layers = {
        KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Dot")), KesLayer::layerForKind(KesLayerKind_Text, QStringLiteral("Label")),
        KesLayer::layerForKind(KesLayerKind_Rectangle, QStringLiteral("Shade"))->replacingFill(KesFill::fillWithPaint(gradient, true, KesAttributeFillPrefix)),
        KesLayer::layerForKind(KesLayerKind_Oval, QStringLiteral("Picture"))->replacingFill(KesFill::fillWithPaint(image, true, KesAttributeFillPrefix))};
    KesParameterArray parameters;
    // A type that none of the layers has adds no parameter and raises no error; the "parameters"
    // counter of the update benchmark shows how many there really are.
    for (long type = 1; type <= 6; ++type) {
        bool found = false;
        for (const KesLayerPtr &layer : layers) {
            for (const KesAttributePtr &attribute : layer->attributes())
                if (attribute->type() == type) {
                    parameters.push_back(KesParameter::parameterWithLayerName(layer->name(), attribute->name(), QStringLiteral("P%1").arg(type)));
                    found = true;
                    // Leaves the attribute loop only. The flag then ends the layer loop; without
                    // it, each further layer with this type would add another parameter of the
                    // same name, such as a second P1.
                    break;
                }
            if (found) break;
        }
    }
    // Placed at 400, to the right of the Home scene, which ends at 320.
    return KesScene::sceneWithName(QStringLiteral("Badge"), cg::Rect(400, 0, 60, 60), layers)->replacingParameters(parameters);
}

// Every call builds the whole document again, so two calls give equal documents that share none of
// the objects made here. The answered context has Home edited and its 1,000 instances selected.
KesContextPtr instancesSelected()
{
    const KesScenePtr badge = symbolScene();
    KesLayerArray instances;
    for (int i = 0; i < 1000; ++i) {
        KesLayerPtr instance = KesLayer::layerForKind(KesLayerKind_Symbol, QStringLiteral("I%1").arg(i));
        std::vector<KesAttributePtr> arguments, defaults;
        for (const KesParameterPtr &parameter : badge->parameters()) {
            // No context exists yet at this point, hence the null.
            KesAttributePtr argument = badge->defaultArgumentForParameter(parameter, nullptr);
            arguments.push_back(argument);
            // Even instances list the very same argument objects as defaults, which puts I0, I2
            // and so on, 500 in all, on their defaults. Odd ones hold equal values as arguments of
            // their own.
            if (i % 2 == 0) defaults.push_back(argument);
        }
        const KesSymbolPtr symbol = instance->symbol()->replacingSceneName(QStringLiteral("Badge"))->replacingArguments(arguments, defaults);
        instances.push_back(instance->replacingSymbol(symbol));
    }
    // The instances refer to the symbol by the name "Badge", so its scene has to be in the same
    // model.
    const KesModelPtr model =
        KesModel::modelWithScenes({KesScene::sceneWithName(QStringLiteral("Home"), cg::Rect(0, 0, 320, 480), instances), badge}, {});
    const KesModelPtr edited = KesModelNavigator::navigatorWithModel(model)->editScene(model->scenes().front());
    // Navigates the model that editScene answered, not the one passed to it, because the deepest
    // edited layer depends on the edit.
    const KesLayerNavigatorPtr root = KesModelNavigator::navigatorWithModel(edited)->navigatorToDeepestEditedLayer();
    return KesContext::emptyContext()->replacingModel(kes_cast<KesModel>(root->selectSublayers(root->layer()->sublayers())), KesModelSettings::modelSettings(),
                                                      KesEmptyInterfaceArray());
}

// Drives a real inspector in a shown window. Setup and one full update come before the loop, so
// the timed rounds measure the change from one document to the other and not the first building of
// the view.
void BM_ArgumentBoxesUpdate1000(benchmark::State &state)
{
    // Two documents alike: every round is a whole update of new objects.
    const KesContextPtr context = instancesSelected();
    const KesContextPtr other = instancesSelected();
    // Declared before the inspector, so the inspector is released before the window that holds its
    // view.
    QWidget window;
    window.resize(int(KesInspectorWidth()), 900);
    const auto inspector = std::make_shared<KesInspectorController>();
    inspector->view()->setParent(&window);
    window.show();
    const auto bridge = std::make_shared<KesBenchPublishingBridge>(context);
    inspector->setContextBridge(bridge);
    // Has to come after the bridge is set, and before the check below, which reads the selection
    // this update picked up.
    inspector->update();
    if (inspector->selectedObjects().size() != 1000) state.SkipWithError("the instances are not selected");
    state.counters["parameters"] = double(context->model()->sceneWithName(QStringLiteral("Badge"))->parameters().size());
    // The bridge already holds the first document, so the first round sets the other one and each
    // round after it swaps again. Setting the same context twice running would leave nothing
    // changed to update.
    bool odd = false;
    for (auto _ : state) {
        bridge->setContext(odd ? context : other);
        odd = !odd;
        inspector->update();
    }
}
BENCHMARK(BM_ArgumentBoxesUpdate1000)->Unit(benchmark::kMillisecond);

// Does the inspector's lookup without any controls: for each parameter and instance, it finds the
// argument by name and decides whether it or the scene's default is shown.
void BM_ArgumentValuesByHand1000(benchmark::State &state)
{
    const KesContextPtr context = instancesSelected();
    const KesScenePtr badge = context->model()->sceneWithName(QStringLiteral("Badge"));
    const KesLayerArray &instances = context->model()->scenes().front()->rootLayer()->sublayers();
    for (auto _ : state) {
        std::size_t values = 0;
        for (const KesParameterPtr &parameter : badge->parameters()) {
            // Dereferenced without a check, so each parameter must resolve to an argument name in
            // this scene.
            const QString name = *parameter->argumentNameInScene(*badge);
            for (const KesLayerPtr &instance : instances) {
                const KesAttributePtr own = instance->symbol()->argumentWithName(name);
                const auto &defaults = instance->symbol()->defaultArguments();
                // Compares pointers, not values: an argument counts as default when the same
                // object is in both lists, as the setup passes them for even instances. An equal
                // but separate object counts as the instance's own.
                const bool isDefault = std::find(defaults.begin(), defaults.end(), own) != defaults.end();
                // An instance without the argument falls back to the scene's default as well. The
                // default is asked for again for each such instance, so that cost is part of the
                // floor.
                const KesAttributePtr shown = isDefault || !own ? badge->defaultArgumentForParameter(parameter, context.get()) : own;
                // The count, at most 1,000 per parameter, gives the loop a result that the
                // compiler cannot discard.
                values += shown ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_ArgumentValuesByHand1000)->Unit(benchmark::kMillisecond);

} // namespace

// The program's main is the update bench's.
