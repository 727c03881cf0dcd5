#pragma once
// Small real documents for the context and its cache: layers by kind and
// name, scenes of a size, models of scenes and transitions, and navigators
// into a model that are found again in a newer one by layer identity (the
// settings keep the edited text as one).

#include "KesTestDocument.h"
#include "KesTestEvents.h"
#include "KesTestModelNavigators.h"

#include "editor/KesContext.h"
#include "model/KesLayer.h"
#include "model/KesModel.h"
#include "model/KesScene.h"
#include "model/KesSymbol.h"

#include <functional>

inline KesLayerPtr kesLayer(KesLayerKind kind, const char *name, KesLayerArray sublayers = {})
{
    return kes_test_document::layer(kind, name, std::move(sublayers));
}

// The same logical layer with another opacity provider.
inline KesLayerPtr kesWithOpacity(const KesLayerPtr &layer, const KesValueProviderPtr &opacity)
{
    KesLayer::Parts parts = layer->parts();
    parts.opacity = opacity;
    return KesLayer::layerWithParts(parts);
}

inline KesLayerPtr kesSymbolLayer(const char *name, const char *sceneName, KesSymbolContentMode mode = KesSymbolContentMode_AspectFit)
{
    const KesSymbolPtr symbol = KesSymbol::symbolWithSceneReference(
        KesSymbolSceneReference::symbolSceneReferenceWithSceneName(QString::fromUtf8(sceneName)), mode, {}, {});
    return kesLayer(KesLayerKind_Symbol, name)->replacingSymbol(symbol);
}

// Scenes here are small unless a test says otherwise.
inline KesScenePtr kesScene(const char *name, const KesLayerArray &layers = {}, cg::Size size = {100, 50})
{
    return kes_test_document::scene(name, layers, cg::Rect{{0, 0}, size});
}

inline KesModelPtr kesModel(const KesSceneArray &scenes, const KesModelEventSourceArray &events = {})
{
    return kes_test_document::model(scenes, events);
}

// The model with one scene replaced by another (the same scene, edited).
inline KesModelPtr kesReplacing(const KesModelPtr &model, const KesScenePtr &old, const KesScenePtr &scene)
{
    KesSceneArray scenes = model->scenes();
    for (KesScenePtr &s : scenes)
        if (s == old) s = scene;
    return model->replacingScenes(scenes);
}

// The model with the layer of that name in its first scene edited, the
// layer's ancestors made anew (the model as it was when no layer has the name).
inline KesModelPtr kesEditingLayerOfFirstScene(const KesModelPtr &model, const char *name, const std::function<KesLayerPtr(const KesLayerPtr &)> &edit)
{
    const QString wanted = QString::fromUtf8(name);
    const std::function<KesLayerPtr(const KesLayerPtr &)> replacing = [&](const KesLayerPtr &layer) -> KesLayerPtr {
        if (layer->name() == wanted) return edit(layer);
        KesLayerArray sublayers = layer->sublayers();
        bool found = false;
        for (KesLayerPtr &sublayer : sublayers) {
            KesLayerPtr next = replacing(sublayer);
            found = found || next != sublayer;
            sublayer = std::move(next);
        }
        return found ? layer->replacingSublayers(sublayers) : layer;
    };
    const KesScenePtr &scene = model->scenes()[0];
    return kesReplacing(model, scene, scene->replacingRootLayer(replacing(scene->rootLayer())));
}

inline KesInterfaceArrayPtr kesInterfaces(std::vector<KesInterfacePtr> interfaces)
{
    return std::make_shared<const std::vector<KesInterfacePtr>>(std::move(interfaces));
}
