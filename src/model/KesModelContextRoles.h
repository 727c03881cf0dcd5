#pragma once
// What the libraries between the model and the editor ask of the evaluation
// context of a whole model besides evaluating in it: the editor's settings
// (click-through selection, the empty master hooks, the scenes' times), the
// same context for a model an edit has just made or with other settings, and
// the scenes that symbol layers show. The editing context (KesContext)
// implements every role here; a context without them selects through groups
// only, is taken to be valid for every model and reads a symbol's scene from
// the model. The transition model mixer, its snapshot transitions and the
// scene rasterizer take a KesModelEvaluationContext.

#include "model/KesSceneRenderContext.h"

#include <memory>

class KesLayer;
class KesModel;
class KesModelSettings;
class KesScene;
class KesSceneEvaluationContext;
struct KesSize2D;
using KesModelPtr = std::shared_ptr<const KesModel>;
using KesModelSettingsPtr = std::shared_ptr<const KesModelSettings>;
using KesScenePtr = std::shared_ptr<const KesScene>;

class KesModelSettingsContext {
public:
    virtual ~KesModelSettingsContext() = default;
    virtual const KesModelSettingsPtr &settings() const = 0;
};

class KesModelReplacingContext {
public:
    virtual ~KesModelReplacingContext() = default;
    virtual std::shared_ptr<const KesSceneEvaluationContext> navigatorContextReplacingModel(const KesModelPtr &model) const = 0;
};

class KesModelEvaluationContext;
using KesModelEvaluationContextPtr = std::shared_ptr<const KesModelEvaluationContext>;

// A model's evaluation context as a whole: its settings, the same context as
// scenes, layers and their value providers are evaluated in, and copies of it
// with other settings or for another model.
class KesModelEvaluationContext : public KesModelSettingsContext {
public:
    // The receiver seen as the context of its scenes (values, layouts, the
    // language, and what a renderer asks of them).
    virtual const KesSceneRenderContext &sceneContext() const = 0;
    // The receiver with other settings; everything else kept.
    virtual KesModelEvaluationContextPtr contextReplacingSettings(const KesModelSettingsPtr &settings) const = 0;
    // The receiver for another model; everything else kept as it is.
    virtual KesModelEvaluationContextPtr contextReplacingModel(const KesModelPtr &model) const = 0;
};

// The scenes that symbol layers show, as the context supplies them (its own
// model's scenes, or those of a supplier of symbol scenes).
class KesSymbolSceneContext {
public:
    virtual ~KesSymbolSceneContext() = default;
    // The scene the Symbol layer shows when drawn at the size; nil when it shows none.
    virtual KesScenePtr symbolSceneForLayer(const KesLayer &layer, KesSize2D layerSize) const = 0;
    // YES when the scene the layer's symbol shows already depends on the
    // scene that holds the layer.
    virtual bool isSymbolRecursiveForLayer(const KesLayer &layer) const = 0;
};
