#pragma once
// A stand-in for a model's evaluation context as scenes see it: valid for
// every layer, valid for the scenes it is told of (all when none), one scene
// time, every layout at a given parent dimension, and one end time for the
// scenes that symbols show. Suites that need more of the context derive
// from it.

#include "KesTestEvaluationContext.h"
#include "geometry/KesLayoutContext.h"
#include "model/KesScene.h"

#include <set>

class KesTestSceneContext : public KesSceneEvaluationContext, public KesLayoutContext, public KesTestContext {
public:
    std::set<const KesScene *> scenes;
    double parent = 0;
    double symbolEndTime = 0;

    bool isValidForLayer(const KesLanguageLayer &) const override { return true; }
    bool isValidForScene(const KesScene &scene) const override { return scenes.empty() || scenes.count(&scene) > 0; }
    double symbolAnimationEndTimeForLayer(const KesLayer &) const override { return symbolEndTime; }
    const KesEvaluationContext *evaluationContext() const override { return this; }
    const KesLayoutContext &layoutContext() const override { return *this; }
    bool isValidForAxisLayout(const KesAxisLayout *) const override { return true; }
    double parentDimensionForAxisLayout(const KesAxisLayout *) const override { return parent; }
};
