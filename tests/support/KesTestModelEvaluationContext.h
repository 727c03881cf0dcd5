#pragma once
// A stand-in for a model's evaluation context that is not the editor's: its
// scene context is valid for every layer and scene, lays every layout out at
// a parent dimension of 0, has no render keys, no text being edited and no
// symbol scenes, and the model's settings are the defaults. Code that only
// hands a context on (the snapshot transitions, a renderer's rasterizer)
// is tested with it to show that any context will do.

#include "KesTestEvaluationContext.h"
#include "geometry/KesLayoutContext.h"
#include "model/KesModelContextRoles.h"
#include "model/KesModelSettings.h"
#include "model/KesSceneRenderContext.h"

class KesTestSceneRenderContext final : public KesSceneRenderContext, public KesLayoutContext, public KesTestContext {
public:
    bool isValidForLayer(const KesLanguageLayer &) const override { return true; }
    bool isValidForScene(const KesScene &) const override { return true; }
    double symbolAnimationEndTimeForLayer(const KesLayer &) const override { return 0; }
    const KesEvaluationContext *evaluationContext() const override { return this; }
    const KesLayoutContext &layoutContext() const override { return *this; }
    bool isValidForAxisLayout(const KesAxisLayout *) const override { return true; }
    double parentDimensionForAxisLayout(const KesAxisLayout *) const override { return 0; }
    KesVisualIDPtr visualIDForLayer(const KesObject *) const override { return nullptr; }
    KesPathIDPtr pathIDForLayer(const KesObject *) const override { return nullptr; }
    KesGeometryIDPtr geometryIDForLayer(const KesObject *) const override { return nullptr; }
    bool isEditingTextOfLayer(const KesLayer *) const override { return false; }
    bool getSymbolSceneToRender(KesScenePtr *, KesSceneRenderContextPtr *, const KesLayer &, KesSize2D) const override { return false; }
};

class KesTestModelEvaluationContext final : public KesModelEvaluationContext {
public:
    KesTestSceneRenderContext scene;
    KesModelSettingsPtr modelSettings = KesModelSettings::modelSettings();

    const KesModelSettingsPtr &settings() const override { return modelSettings; }
    const KesSceneRenderContext &sceneContext() const override { return scene; }
    KesModelEvaluationContextPtr contextReplacingSettings(const KesModelSettingsPtr &) const override { return nullptr; }
    KesModelEvaluationContextPtr contextReplacingModel(const KesModelPtr &) const override { return nullptr; }
};
